/*
 * Builds the buttons beside the message from one constant table and inserts their texts at the
 * caret. The constructor turns each row into an action and a button; triggering the action runs
 * insertEmoticon or insertTag, which edit through a copy of the message's cursor and hand it back.
 * Whether a tag is open is stored nowhere but in its action's check mark. ComposeInsertions walks
 * the same table, so a new row reaches the buttons and that list together.
 */
#include "app/compose_toolbar.h"

#include "app/icons/icon_data.h"
#include "widgets/ico_image.h"
#include "widgets/message_edit.h"

#include <QAction>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QTextCursor>
#include <QToolButton>

#include <array>

namespace morvane {
namespace {

// Either an emoticon or a tag pair: with a null emoticon both tags must be set, since they are
// then read without a check.
struct ToolbarButtonRow {
    const char* objectName;
    int image;
    const char* accessibleName; // UTF-8
    const char* emoticon;       // null for a tag button
    const char* opening;
    const char* closing;
};

// In order of placement; the images follow it, but for the speech bubble.
constexpr std::array<ToolbarButtonRow, 12> kButtons{{
    {"smileAction", 0, "Lächeln", " :-) ", nullptr, nullptr},
    {"sadAction", 1, "Traurig", " :-( ", nullptr, nullptr},
    {"angryAction", 2, "Wütend", " >:-O ", nullptr, nullptr},
    {"neutralAction", 3, "Neutral", " :-| ", nullptr, nullptr},
    {"amazedAction", 4, "Erstaunt", " :-O ", nullptr, nullptr},
    {"laughAction", 5, "Lachen", " XD ", nullptr, nullptr},
    {"winkAction", 6, "Zwinkern", " ;-) ", nullptr, nullptr},
    {"doubtAction", 7, "Zweifelnd", " :-? ", nullptr, nullptr},
    {"quoteAction", 11, "Zitat", nullptr, "[quote]", "[/quote]"},
    {"boldAction", 8, "Fett", nullptr, "[b]", "[/b]"},
    {"italicAction", 9, "Kursiv", nullptr, "[i]", "[/i]"},
    {"underlineAction", 10, "Unterstrichen", nullptr, "[u]", "[/u]"},
}};

// Two buttons a row: the strip beside the message stays narrow.
constexpr int kButtonsPerRow = 2;

QIcon ToolbarIcon(int image) {
    // QPixmap needs the application object, so no icon can be made before that exists.
    return QIcon(QPixmap::fromImage(ImageFromIco(ToolbarIconData(image))));
}

} // namespace

ComposeToolbar::ComposeToolbar(MessageEdit& message, QWidget* parent) : QWidget(parent), message_(message) {
    setObjectName(QStringLiteral("composeToolbar"));
    setAccessibleName(QStringLiteral("Werkzeugleiste"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    int place = 0;
    for (const ToolbarButtonRow& row : kButtons) {
        const QString name = QString::fromUtf8(row.accessibleName);
        auto* action = new QAction(ToolbarIcon(row.image), name, this);
        action->setObjectName(QString::fromLatin1(row.objectName));
        // The picture says it; a tooltip would only cover the message.
        action->setToolTip(QString());
        if (row.emoticon != nullptr) {
            const QString emoticon = QString::fromLatin1(row.emoticon);
            connect(action, &QAction::triggered, this, [this, emoticon] { insertEmoticon(emoticon); });
        } else {
            // Makes a click flip the check before triggered arrives, which insertTag counts on.
            action->setCheckable(true);
            const QString opening = QString::fromLatin1(row.opening);
            const QString closing = QString::fromLatin1(row.closing);
            // Bound to triggered, not toggled: insertTag calls setChecked, which could otherwise
            // start it again.
            connect(action, &QAction::triggered, this,
                    [this, action, opening, closing] { insertTag(action, opening, closing); });
        }
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        button->setAccessibleName(name);
        button->setToolTip(QString());
        button->setAutoRaise(true);
        // Clicking leaves the focus in the field being typed in.
        button->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(button, place / kButtonsPerRow, place % kButtonsPerRow);
        addAction(action);
        actions_.push_back(action);
        ++place;
    }
    // Twelve buttons fill rows 0 to 5, so the empty row 6 takes the spare height and the buttons
    // stay together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

namespace {

// An edit block of its own, so that the insertion neither merges into the
// typing before it nor the typing after into it.
void InsertAsOneStep(QTextCursor& cursor, const QString& text) {
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
}

} // namespace

// textCursor gives a copy, whose insertText replaces any selection; setTextCursor then puts the
// widget's caret where the copy ended, behind the emoticon.
void ComposeToolbar::insertEmoticon(const QString& emoticon) {
    QTextCursor cursor = message_.textCursor();
    InsertAsOneStep(cursor, emoticon);
    message_.setTextCursor(cursor);
}

void ComposeToolbar::insertTag(QAction* action, const QString& opening, const QString& closing) {
    // The click has toggled the check already; the tag's own state decides.
    const bool wasOpen = !action->isChecked();
    QTextCursor cursor = message_.textCursor();
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        cursor.beginEditBlock();
        // The closing tag goes in first: text inserted at the end leaves start valid, while the
        // opening tag would shift end. setPosition also drops the selection, which insertText
        // would replace.
        cursor.setPosition(end);
        cursor.insertText(closing);
        cursor.setPosition(start);
        cursor.insertText(opening);
        cursor.endEditBlock();
        // Wrapping positions 2 to 5 in [b] and [/b] puts the caret at 5 + 3 + 4 = 12, right behind
        // the closing tag.
        cursor.setPosition(end + opening.size() + closing.size());
        message_.setTextCursor(cursor);
        // Takes back the click's toggle: wrapping inserts a complete pair, so a tag opened earlier
        // stays open.
        action->setChecked(wasOpen);
        return;
    }
    InsertAsOneStep(cursor, wasOpen ? closing : opening);
    message_.setTextCursor(cursor);
    action->setChecked(!wasOpen);
}

// Eight emoticons and four tag pairs give 16 texts, in table order.
std::vector<Text> ComposeInsertions() {
    std::vector<Text> insertions;
    for (const ToolbarButtonRow& row : kButtons) {
        if (row.emoticon != nullptr) {
            insertions.emplace_back(row.emoticon);
        } else {
            insertions.emplace_back(row.opening);
            insertions.emplace_back(row.closing);
        }
    }
    return insertions;
}

} // namespace morvane
