#include "widgets/application_setup.h"

#include "widgets/deferred_style_icons.h"
#include "widgets/ico_image.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

namespace morvane {

void SetUpApplication(std::span<const unsigned char> programIconIco) {
    QApplication::setStyle(new DeferredStyleIcons);
    // Qt's own texts ("Details einblenden...", "Rückgängig" in a context
    // menu) in German, as the rest of the program.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    if (!programIconIco.empty()) {
        const QPixmap icon = QPixmap::fromImage(ImageFromIco(programIconIco));
        if (!icon.isNull())
            QApplication::setWindowIcon(QIcon(icon));
    }
}

} // namespace morvane
