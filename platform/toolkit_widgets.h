// The Qt widgets behind the toolkit's windows and controls. Private to
// platform/: each widget reports what the user does through a callback, and
// the toolkit turns those reports into queued events.
#pragma once

#include "platform/toolkit.h"
#include "platform/toolkit_table_model.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QWidget>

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

  private:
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
    EventSink sink_;
    Event base_;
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
