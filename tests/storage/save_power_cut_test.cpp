// A file saved whole stays saved: once the save has returned, a power cut
// brings back neither the old file nor nothing. The saving program runs
// over tests/support/power_cut_disk.cpp, which keeps only what was synced.
#include "tests/support/power_cut.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace morvane {
namespace {

namespace power_cut = test_support::power_cut;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SavePowerCutTest, ASavedFileKeepsItsNewBytesThroughAPowerCut) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::filesystem::path folder = scratch.filePath("daten").toStdString();
    const std::filesystem::path image = scratch.filePath("abbild").toStdString();
    std::filesystem::create_directory(folder);
    for (const char* bytes : {"erste Fassung", "zweite Fassung"}) {
        SCOPED_TRACE(bytes);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const std::string& variable : power_cut::Environment(folder, image, POWER_CUT_DISK)) {
            const QString pair = QString::fromStdString(variable);
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        }
        QProcess save;
        save.setProcessEnvironment(environment);
        save.setWorkingDirectory(QString::fromStdString(folder.string()));
        save.start(QStringLiteral(SAVE_PROBE), {QStringLiteral("qev_config.cfg"), QString::fromUtf8(bytes)});
        ASSERT_TRUE(save.waitForFinished(20'000));
        ASSERT_EQ(save.readAllStandardOutput().trimmed(), "gespeichert");
        ASSERT_TRUE(power_cut::Strike(folder, image));
        EXPECT_EQ(Read(folder / "qev_config.cfg"), bytes);
        // Nothing but the file: no temporary file of the save came back.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }
}

} // namespace
} // namespace morvane
