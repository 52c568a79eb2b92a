// What the dialogs' picture tools share: the application set up as the
// program sets it up, a temporary working folder holding the address book,
// and the wait for a dialog to show.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>

#include <functional>
#include <string_view>

namespace morvane::pictures {

// Takes the picture named by the one argument: in a temporary folder whose
// mail group file holds `addressBook`, `take` runs with the picture's
// absolute path and says whether it wrote it. Returns the tool's exit code.
int RunPictureTool(int argc, char** argv, const char* tool, std::string_view addressBook,
                   const std::function<bool(const QString& picture)>& take);

// Runs `step` from the event loop once a dialog of type T is the visible
// modal window.
template <typename T> void WhenShown(std::function<void(T*)> step) {
    QTimer::singleShot(10, qApp, [step = std::move(step)] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            step(dialog);
        else
            WhenShown<T>(step);
    });
}

} // namespace morvane::pictures
