/*
 * Runs a callback in a throwaway working folder and returns 2 for wrong usage, 1 for failure, 0
 * for success.
 */
#include "picture_tool.h"

#include "widgets/application_setup.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>

namespace morvane::pictures {

int RunPictureTool(int argc, char** argv, const char* tool, std::string_view addressBook,
                   const std::function<bool(const QString& picture)>& take) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s picture.png\n", tool);
        return 2;
    }
    QApplication app(argc, argv);
    SetUpApplication({});
    // Resolved before the working folder changes, so a relative argument still starts from the
    // caller's folder.
    const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    // The temporary stream closes with this statement, so the bytes are written out before `take`
    // runs.
    std::ofstream("mailgroup.cfg", std::ios::binary) << addressBook;
    const bool saved = take(picture);
    // Step out before `folder` is destroyed: Windows cannot remove a current directory.
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(picture));
    return saved ? 0 : 1;
}

} // namespace morvane::pictures
