// The Qt widgets behind the toolkit's windows and controls. Private to
// platform/: each widget reports what the user does through a callback, and
// the toolkit turns those reports into queued events.
#pragma once

#include "platform/toolkit.h"
#include "platform/toolkit_table_model.h"

#include <QLineEdit>

#include <QPlainTextEdit>
#include <QTreeView>
#include <QValidator>
#include <QWidget>
#include <optional>

#include <functional>

class QMenuBar;

namespace morvane {

using EventSink = std::function<void(Event)>;

// A top-level window whose close box only asks: the program decides.
class ToolkitWindow : public QWidget {
  public:
    ToolkitWindow(int number, QWidget* owner, EventSink sink);

    int number() const { return number_; }
    // Controls live here, below the menu bar if there is one.
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    void attachMenuBar(QMenuBar* bar);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A window that grows keeps its menu bar across the top and its client
    // area below it.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeClientArea();

    int number_;
    EventSink sink_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
};

// A single-line field that keeps its selection while another control has the
// focus, so that an insertion from elsewhere replaces what the user selected.
class TextField : public QLineEdit {
  public:
    TextField(QWidget* parent, EventSink sink, Event base);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // The selection as the focus left, with the end the caret was at.
    struct KeptSelection {
        int start = 0;
        int length = 0;
        bool caretAtStart = false;
    };
    void RestoreKeptSelection();

    EventSink sink_;
    Event base_;
    std::optional<KeptSelection> kept_;
};

// What a single-line field lets in, wherever the text comes from (typed,
// pasted, dropped or set by the program). A line break (CR LF, a lone CR or
// LF) becomes one space and a NUL is dropped, as desktop programs do with a
// pasted line break, so a field never holds more than one line. After that an
// edit is refused whole, and the field keeps its text from before it, when it
// leaves a non-digit in a numeric-only field or a character cp1252 cannot
// hold in a cp1252-only one. Text set by the program is never refused.
class LineFieldValidator : public QValidator {
  public:
    LineFieldValidator(bool numericOnly, bool cp1252Only, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    bool numericOnly_;
    bool cp1252Only_;
};

// A multi-line area: Tab is typed into the text, Shift+Tab leaves.
class TextArea : public QPlainTextEdit {
  public:
    TextArea(QWidget* parent, EventSink sink, Event base);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    EventSink sink_;
    Event base_;
};

// A report list: rows of cells under a header, held by a TableModel that the
// view owns. One row is selected at a time unless the program allows several.
// A double-click anywhere in it is reported, on a row or not.
class Table : public QTreeView {
  public:
    Table(QWidget* parent, EventSink sink, Event base);

    TableModel* rows() const { return rows_; }

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    TableModel* rows_;
    EventSink sink_;
    Event base_;
};

// Image buttons laid out left to right, wrapping into a new row whenever the
// next one would not fit the width.
class Toolbar : public QWidget {
  public:
    explicit Toolbar(QWidget* panel);
    void addButton(QWidget* button);

  private:
    int nextX_ = 0;
    int nextY_ = 0;
    int rowHeight_ = 0;
};

} // namespace morvane
