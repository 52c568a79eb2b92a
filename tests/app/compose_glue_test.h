// Support for the tests of the compose widgets' glue (draft, spelling,
// nicknames): the three compose widgets in a window of their own, in a fresh
// working folder where the program's files are found.
#pragma once

#include "gui_test.h"

#include "widgets/line_field.h"
#include "widgets/message_edit.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace morvane::test {

// Recipients, subject and message as the main window holds them; a new set
// stands for the window of the next start.
struct ComposeWidgets {
    ComposeWidgets() {
        auto* layout = new QVBoxLayout(&window);
        recipients = new LineField(&window, LineField::Cp1252Only);
        subject = new LineField(&window);
        message = new MessageEdit(&window);
        layout->addWidget(recipients);
        layout->addWidget(subject);
        layout->addWidget(message);
        window.resize(400, 300);
        window.show();
    }

    QWidget window;
    LineField* recipients;
    LineField* subject;
    MessageEdit* message;
};

class ComposeGlueTest : public GuiTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path().toStdString());
        widgets = std::make_unique<ComposeWidgets>();
    }

    void TearDown() override {
        widgets.reset();
        GuiTest::TearDown();
        if (!previous_.empty()) // not when the test was skipped before SetUp
            std::filesystem::current_path(previous_);
    }

    std::unique_ptr<ComposeWidgets> widgets;

  private:
    QTemporaryDir folder_;
    std::filesystem::path previous_;
};

} // namespace morvane::test
