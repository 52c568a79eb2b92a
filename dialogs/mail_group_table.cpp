/*
 * Shows the rows through whatever proxies lie above them, but measures and copies from the
 * underlying model itself. Row numbers therefore come in two kinds: those of the view, and those
 * of the model, reached by walking down the proxies. Changes in the model start a zero-length
 * timer that measures the cells and fits the columns again, while a resize fits them with the
 * widths already known. Copying and sorting are actions of the widget, from which Qt builds the
 * context menu.
 */
#include "dialogs/mail_group_table.h"

#include "dialogs/mail_group_model.h"
#include "widgets/widget_text.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace morvane {
namespace {

// The columns' widths in average characters when the table asks for room:
// a nickname, a tribe, a note.
constexpr int kColumnCharacters[] = {14, 14, 42};
constexpr int kRowsWanted = 15;
constexpr int kRowsAtLeast = 8;
// The longest cells by characters, of which the widest is found: measuring
// every cell of 100,000 rows would hold up the opening.
constexpr std::size_t kCellsMeasured = 32;

// Gives a reference into the entry, since contentWidth keeps the addresses of the cells. The note
// is not measured: as the last column it stretches over what is left.
const Text& CellOf(const MailGroupEntry& entry, int column) {
    return column == MailGroupModel::TribeColumn ? entry.tribe : entry.nickname;
}

// A tab or line break left inside a cell would split it in the copied text and shift the cells
// after it.
QString OneLine(QString cell) {
    cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
    cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return cell;
}

} // namespace

// The model is held by reference and must outlive the table. The shown model has to lead down to
// it, or the row numbers would belong to other rows.
MailGroupTable::MailGroupTable(const MailGroupModel& rows, QAbstractItemModel* shown, QWidget* parent)
    : QTreeView(parent), rows_(rows) {
    setObjectName(QStringLiteral("groupTable"));
    setAccessibleName(QStringLiteral("Mailgruppen"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view place 100,000 rows without measuring each.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setModel(shown);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    // No column is marked before the first click, and turning sorting on
    // must not sort by one.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);

    auto* copy = new QAction(QStringLiteral("&Kopieren"), this);
    copy->setObjectName(QStringLiteral("copyRowsAction"));
    copy->setShortcut(QKeySequence::Copy);
    // Limits Ctrl+C to the moments when the table itself has the focus, so that it does not
    // compete with copying in a text field.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(selectedRowsText()); });
    addAction(copy);
    addSortMenu();
    // The menu lists the widget's actions in the order they were added: copy, a separator, then
    // the sort submenu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    refit_.setSingleShot(true);
    // An interval of 0 fires when the event loop is next free, and starting a running timer just
    // restarts it, so a hundred changes in a row lead to one measurement.
    refit_.setInterval(0);
    connect(&refit_, &QTimer::timeout, this, [this] {
        widthsKnown_ = false;
        fitColumns();
    });
    // The signals are those of the underlying model, as the widths cover all its rows; sorting or
    // filtering above it needs no new fit. These two share one signature and can share a loop,
    // unlike the two below.
    for (auto changed : {&MailGroupModel::rowsInserted, &MailGroupModel::rowsRemoved})
        connect(&rows_, changed, &refit_, qOverload<>(&QTimer::start));
    connect(&rows_, &MailGroupModel::dataChanged, &refit_, qOverload<>(&QTimer::start));
    connect(&rows_, &MailGroupModel::modelReset, &refit_, qOverload<>(&QTimer::start));
}

void MailGroupTable::addSortMenu() {
    auto* menu = new QMenu(this);
    // In the order of the model's columns, as the loop uses the column number as index; a new
    // column needs a title here.
    const QString titles[] = {QStringLiteral("&Nickname"), QStringLiteral("&Stamm"),
                              QStringLiteral("&Vermerk")};
    for (int column = 0; column < MailGroupModel::ColumnCount; ++column) {
        QAction* action = menu->addAction(titles[column]);
        // The column is captured by value, because the loop variable is gone when the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, column] { sortBy(column); });
    }
    auto* sort = new QAction(QStringLiteral("Sortieren &nach"), this);
    sort->setObjectName(QStringLiteral("sortAction"));
    sort->setMenu(menu);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    addAction(sort);
}

// The header's sort indicator serves as the memory, so clicks on a title and menu choices continue
// each other. Choosing the same column three times gives ascending, descending, ascending.
void MailGroupTable::sortBy(int column) {
    // As the column title does: once more, the other way round.
    const bool again =
        header()->sortIndicatorSection() == column && header()->sortIndicatorOrder() == Qt::AscendingOrder;
    sortByColumn(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int MailGroupTable::rowHeightHint() const {
    // What the item delegate asks for a row of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The style leaves the text out of the size when this flag is not set.
    option.features |= QStyleOptionViewItem::HasDisplay;
    // A sample with a mark above and a descender below, so the height is known even when the table
    // has no rows.
    option.text = QStringLiteral("Äg");
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

// The columns ask for 14 + 14 + 42 = 70 average characters, 490 pixels at 7 pixels each. The
// scroll bar's width is added whether or not it is visible, so that its appearance takes nothing
// from the columns.
QSize MailGroupTable::sizeForRows(int rows) const {
    const int character = fontMetrics().averageCharWidth();
    int columns = 0;
    for (int characters : kColumnCharacters)
        columns += characters * character;
    const int frame = 2 * frameWidth();
    return {columns + frame + verticalScrollBar()->sizeHint().width(),
            header()->sizeHint().height() + frame + rows * rowHeightHint()};
}

QSize MailGroupTable::sizeHint() const {
    return sizeForRows(kRowsWanted);
}

QSize MailGroupTable::minimumSizeHint() const {
    return sizeForRows(kRowsAtLeast);
}

// More characters do not have to mean more pixels, as a row of i is narrower than fewer W, so the
// longest cells are candidates and the font decides among them. Without rows just the margins
// remain, and fitColumns falls back on the title's width.
int MailGroupTable::contentWidth(int column) const {
    const std::vector<MailGroupEntry>& entries = rows_.entries();
    std::vector<const Text*> cells;
    cells.reserve(entries.size());
    for (const MailGroupEntry& entry : entries)
        cells.push_back(&CellOf(entry, column));
    // Bounded by the number of cells, as a table of 5 rows has no 32 to pick from.
    const auto longest = cells.begin() + static_cast<std::ptrdiff_t>(std::min(kCellsMeasured, cells.size()));
    std::partial_sort(cells.begin(), longest, cells.end(),
                      [](const Text* a, const Text* b) { return a->size() > b->size(); });
    int widest = 0;
    for (auto cell = cells.begin(); cell != longest; ++cell)
        widest = std::max(widest, fontMetrics().horizontalAdvance(ToWidgetText(**cell)));
    // The margins the item delegate leaves on either side of the text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return widest + 2 * margin + 2;
}

void MailGroupTable::fitColumns() {
    if (!widthsKnown_) {
        nicknameWidth_ = contentWidth(MailGroupModel::NicknameColumn);
        tribeWidth_ = contentWidth(MailGroupModel::TribeColumn);
        widthsKnown_ = true;
    }
    // The viewport's width leaves out the frame and a visible scroll bar, so the shares are of the
    // room the cells really have.
    const int width = viewport()->width();
    const auto fit = [this](int column, int content, int most) {
        const int title = header()->sectionSizeHint(column);
        // The title's width wins over the limit, so a heading stays readable in a narrow table. At
        // 800 pixels a nickname content of 500 is cut to 400; a tribe content of 60 under a title
        // of 80 gets 80.
        header()->resizeSection(column, std::max(title, std::min(content, most)));
    };
    fit(MailGroupModel::NicknameColumn, nicknameWidth_, width / 2);
    fit(MailGroupModel::TribeColumn, tribeWidth_, width / 4);
}

void MailGroupTable::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitColumns();
}

// Each step maps through one proxy until the index belongs to a model that is no proxy. An invalid
// index has no model, which ends the loop and gives -1.
int MailGroupTable::modelRow(const QModelIndex& shown) const {
    QModelIndex index = shown;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    return index.isValid() ? index.row() : -1;
}

std::vector<int> MailGroupTable::selectedModelRows() const {
    QModelIndexList selected = selectionModel()->selectedRows();
    // Qt gives the selection in no promised order. The sort uses the view's row numbers and so has
    // to come before the mapping; afterwards the numbers would follow the file's order instead of
    // the shown one.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected)
        rows.push_back(modelRow(index));
    return rows;
}

std::vector<int> MailGroupTable::shownModelRows() const {
    std::vector<int> rows;
    const int count = model()->rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(modelRow(model()->index(row, 0)));
    return rows;
}

QString MailGroupTable::selectedRowsText() const {
    QString text;
    for (int row : selectedModelRows()) {
        const MailGroupEntry* entry = rows_.entry(row);
        if (!entry)
            continue;
        // Nickname Anna, tribe Nord and a note of two lines, x and y, become one line: Anna, tab,
        // Nord, tab, "x y". Each copied row thus has exactly two tabs and ends with a line break,
        // the last one too.
        text += OneLine(ToWidgetText(entry->nickname)) + QLatin1Char('\t') +
                OneLine(ToWidgetText(entry->tribe)) + QLatin1Char('\t') + OneLine(ToWidgetText(entry->note)) +
                QLatin1Char('\n');
    }
    return text;
}

} // namespace morvane
