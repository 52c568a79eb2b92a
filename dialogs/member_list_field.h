// The "Liste:" field of "Mitglieder einfügen": a multi-line field that
// takes a pasted list only as far as the dialog can read it at once without
// holding up the window. What goes beyond is cut off at the paste (or drop),
// and the field says so, so that no paste of megabytes, of binary junk or
// of one endless line freezes the window.
#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace morvane {

// The most the field holds: more lines than a tribe, or a world's ranking,
// ever has; far longer lines than a table row copied from a browser.
inline constexpr int kMaxListLines = 20'000;
inline constexpr int kMaxListLineCharacters = 1'000;
inline constexpr int kMaxListCharacters = 1'000'000;

struct ListCut {
    QString text;            // what is taken
    bool lines = false;      // lines beyond the room were left out
    bool lineEnds = false;   // lines longer than kMaxListLineCharacters were cut
    bool characters = false; // characters beyond the room were left out
};

// The part of `pasted` taken into a field that has room for `linesLeft`
// more line breaks and `charactersLeft` more characters: at most that many
// of each, every line cut after kMaxListLineCharacters characters. CR LF,
// LF and a lone CR each count as one line break.
ListCut CutPastedList(const QString& pasted, int linesLeft, int charactersLeft);

// What the dialog says of a cut, empty when nothing was cut.
QString CutNotice(const ListCut& cut);

class MemberListField : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit MemberListField(QWidget* parent);

  signals:
    // A paste or drop was taken, `notice` saying what was cut off (empty
    // when nothing was).
    void pasted(const QString& notice);

  protected:
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace morvane
