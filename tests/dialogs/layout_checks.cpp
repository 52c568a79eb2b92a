/*
 * Finds what a user would trip over in a window's layout and gives it back as text. The two checks
 * go through the window's child widgets, pass over the hidden ones and add a line for each fault,
 * so a test can compare the result with an empty list and see the culprits when it fails. Beside
 * them stand the walk along the Tab order, the reading of a size from saved geometry, and a font
 * change that undoes itself.
 */
#include "layout_checks.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "widgets/mnemonic.h"

#include <map>

namespace morvane::test {
namespace {

QString NameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString::fromLatin1(widget->metaObject()->className());
}

bool Fits(const QSize& needed, const QSize& has) {
    return needed.width() <= has.width() && needed.height() <= has.height();
}

} // namespace

std::vector<std::string> ClippedTexts(const QWidget* window) {
    std::vector<std::string> clipped;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)) {
            if (!Fits(widget->sizeHint(), widget->size()))
                clipped.push_back(NameOf(widget).toStdString());
        } else if (qobject_cast<const QLineEdit*>(widget)) {
            // A one-line field scrolls its text, so only its minimum hint has to fit; long
            // contents are not a fault.
            if (!Fits(widget->minimumSizeHint(), widget->size()))
                clipped.push_back(NameOf(widget).toStdString());
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            // Header titles are sections, not widgets, so each is measured by itself and reported
            // with its table, such as "groupTable/Stamm".
            for (int section = 0; section < header->count(); ++section) {
                if (header->sectionSizeHint(section) > header->sectionSize(section))
                    clipped.push_back((NameOf(header->parentWidget()) + QLatin1Char('/') +
                                       header->model()->headerData(section, header->orientation()).toString())
                                          .toStdString());
            }
        }
    }
    return clipped;
}

std::vector<std::string> MnemonicFaults(const QWidget* window) {
    std::vector<std::string> faults;
    std::map<QChar, QString> taken;
    const auto check = [&](const QWidget* widget, const QString& text) {
        const QString name = NameOf(widget);
        const QString plain = morvane::WithoutMnemonic(text);
        const qsizetype marker = text.indexOf(QLatin1Char('&'));
        if (marker < 0 || marker + 1 >= text.size()) {
            faults.push_back(
                (name + QStringLiteral(": no mnemonic in \"") + text + QLatin1Char('"')).toStdString());
            return;
        }
        const QChar letter = text.at(marker + 1).toLower();
        // emplace() leaves an existing entry alone, so a third widget with the same letter is
        // reported against the first one too.
        if (const auto [held, added] = taken.emplace(letter, name); !added)
            faults.push_back((name + QStringLiteral(" and ") + held->second + QStringLiteral(" share '") +
                              letter + QLatin1Char('\''))
                                 .toStdString());
    };
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            check(button, button->text());
            if (button->accessibleName() != morvane::WithoutMnemonic(button->text()))
                faults.push_back((NameOf(button) + QStringLiteral(": accessible name \"") +
                                  button->accessibleName() + QLatin1Char('"'))
                                     .toStdString());
        } else if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy()) {
            // Reached only by labels with a buddy; a mnemonic on another label has no field to go
            // to.
            check(label, label->text());
        }
    }
    return faults;
}

std::vector<std::string> TabOrder(const QWidget* first) {
    std::vector<std::string> order;
    const QWidget* window = first->window();
    const QWidget* widget = first;
    // The focus chain is a ring that also holds widgets Tab passes over, hence the filter. The
    // condition stands at the end since the walk starts on the very widget that ends it.
    do {
        const bool visited = (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window) &&
                             widget->isEnabled() && widget->window() == window;
        if (visited)
            order.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
    } while (widget && widget != first);
    return order;
}

QSize SizeIn(const QByteArray& geometry) {
    // A plain widget that is never shown has no layout to raise the size; bytes that are no
    // geometry leave it at its default size.
    QWidget window;
    window.restoreGeometry(geometry);
    return window.size();
}

ScaledApplicationFont::ScaledApplicationFont(double factor) : previous_(QApplication::font()) {
    QFont scaled = previous_;
    // pointSizeF() is -1 for a font set in pixels, so that one is scaled in whole pixels: 13 px
    // times 1.5 gives 20.
    if (scaled.pointSizeF() > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * factor);
    else
        scaled.setPixelSize(qRound(scaled.pixelSize() * factor));
    QApplication::setFont(scaled);
}

ScaledApplicationFont::~ScaledApplicationFont() {
    QApplication::setFont(previous_);
}

} // namespace morvane::test
