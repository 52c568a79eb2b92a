// The checked widgets behind SpellChecker: a highlighter over a multi-line
// edit's document, and formats laid over a one-line field. Private to
// widgets/.
#pragma once

#include <utility>
#include <vector>

class QDeadlineTimer;
class QLineEdit;
class QObject;
class QPlainTextEdit;

namespace morvane {

class SpellChecker;

// A checked widget, told when what it shows may have changed.
class SpellClient {
  public:
    virtual ~SpellClient() = default;
    // The widget it checks.
    virtual const QObject* widget() const = 0;
    // Every word again: checking turned on or off, a dictionary arrived,
    // other names accepted.
    virtual void recheckAll() = 0;
    // Where a word is underlined now: a word became correct.
    virtual void recheckFlagged() = 0;
    // Where words waited for idle time; false when the deadline came first.
    virtual bool recheckPending(const QDeadlineTimer& deadline) = 0;
    // Where a misspelt word is shown: (start, length) in the widget's text.
    virtual std::vector<std::pair<int, int>> misspeltRanges() const = 0;
};

// The client lives as long as the widget (or its document) and leaves the
// checker when it goes; deleting it takes the underlines away.
SpellClient* AttachSpellClient(SpellChecker& checker, QLineEdit* field);
SpellClient* AttachSpellClient(SpellChecker& checker, QPlainTextEdit* edit);

} // namespace morvane
