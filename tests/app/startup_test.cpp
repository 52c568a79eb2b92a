// Start-up makes only what the first window needs: once the main window is
// drawn, neither libcurl nor any image format plugin is in memory; and the
// window looks exactly as it does under the platform's own style.
#include "app/main_window.h"
#include "app/program.h"
#include "app_test.h"
#include "tests/support/fresh_process.h"
#include "widgets/deferred_style_icons.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace morvane {
namespace {

using test_support::ExpectInFreshProcess;

// Whether a file whose path contains `part` is mapped into this process.
bool Mapped(const char* part) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return true; // unknown: count it as mapped, so the test fails
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps))
        found = std::strstr(line, part) != nullptr;
    std::fclose(maps);
    return found;
}

TEST(StartUp, DrawsTheMainWindowWithoutLibcurlOrImagePlugins) {
    ExpectInFreshProcess([] {
        QTemporaryDir folder;
        REQUIRE(folder.isValid());
        QDir::setCurrent(folder.path());
        Program program(test::NowhereServer());
        program.start();
        MainWindow* window = program.mainWindow();
        REQUIRE(window != nullptr);
        REQUIRE(!window->grab().isNull());
        REQUIRE(!Mapped("/imageformats/"));
        REQUIRE(!Mapped("libcurl"));
        REQUIRE(!Mapped("morvane-transport"));
        return true;
    });
}

class StartUpLook : public test::AppTest {};

TEST_F(StartUpLook, MainWindowLooksAsUnderThePlatformStyle) {
    // A blinking caret would differ between the two pictures.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const auto* deferred = dynamic_cast<const DeferredStyleIcons*>(QApplication::style());
    ASSERT_NE(deferred, nullptr);
    const QString platformStyle = deferred->baseStyle()->name();
    const QImage withDeferredIcons = window->grab().toImage();

    QApplication::setStyle(QStyleFactory::create(platformStyle));
    const QImage underPlatformStyle = window->grab().toImage();
    QApplication::setStyle(new DeferredStyleIcons);

    ASSERT_FALSE(withDeferredIcons.isNull());
    EXPECT_EQ(withDeferredIcons, underPlatformStyle);
}

} // namespace
} // namespace morvane
