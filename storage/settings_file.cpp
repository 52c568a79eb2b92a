#include "storage/settings_file.h"

#include "storage/data_folder.h"
#include "storage/save_file.h"
#include "storage/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace morvane {
namespace {

const QString kMainWindowKey = QStringLiteral("MainWindow/geometry");
const QString kMailGroupDialogKey = QStringLiteral("MailGroupDialog/geometry");
const QString kSentMessagesDialogKey = QStringLiteral("SentMessagesDialog/geometry");
const QString kSpellCheckingKey = QStringLiteral("spellChecking");
const QString kPreviewKey = QStringLiteral("MainWindow/preview");

// The geometries, each with where it goes.
struct GeometryKey {
    const QString& key;
    QByteArray ProgramSettings::*geometry;
};
const GeometryKey kGeometryKeys[] = {
    {kMainWindowKey, &ProgramSettings::mainWindowGeometry},
    {kMailGroupDialogKey, &ProgramSettings::mailGroupDialogGeometry},
    {kSentMessagesDialogKey, &ProgramSettings::sentMessagesDialogGeometry},
};

// The switches, each with where it goes.
struct SwitchKey {
    const QString& key;
    bool ProgramSettings::*on;
};
const SwitchKey kSwitchKeys[] = {
    {kSpellCheckingKey, &ProgramSettings::spellChecking},
    {kPreviewKey, &ProgramSettings::preview},
};

QString LocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The settings the file at `path` holds, missing ones at their defaults;
// none when QSettings finds it damaged or a value is of the wrong kind.
std::optional<ProgramSettings> ReadSettings(const QString& path) {
    const QSettings file(path, QSettings::IniFormat);
    ProgramSettings settings;
    bool ok = true;
    for (const GeometryKey& entry : kGeometryKeys) {
        const QVariant value = file.value(entry.key);
        if (value.typeId() == QMetaType::QByteArray)
            settings.*(entry.geometry) = value.toByteArray();
        else
            ok = ok && !value.isValid();
    }
    for (const SwitchKey& entry : kSwitchKeys) {
        const QVariant value = file.value(entry.key);
        if (!value.isValid())
            continue;
        // As QSettings writes a bool.
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
        ok = ok && (text == QLatin1String("true") || text == QLatin1String("false"));
        settings.*(entry.on) = text == QLatin1String("true");
    }
    if (!ok || file.status() != QSettings::NoError)
        return std::nullopt;
    return settings;
}

SaveResult CutOff() {
    return {false, "Die Datei lie\xDF sich nicht vollst\xE4ndig schreiben."};
}

// Into `merged`, what QSettings makes of the file's `bytes` with `settings`
// set: written and read back in a scratch folder beside the file, so that
// the file itself is only ever replaced by SaveFileImage. QSettings writes
// through a buffered QSaveFile, and in Qt 6.4 a write that fails when
// commit() flushes it still puts the cut-off file in place and leaves the
// status at NoError.
SaveResult Merge(const Text& bytes, const ProgramSettings& settings, Text& merged) {
    QTemporaryDir scratch(LocalPath(PathInWorkingFolder(kSettingsFileName)) + QStringLiteral(".XXXXXX"));
    if (!scratch.isValid())
        return {false, scratch.errorString().toLatin1().toStdString()};
    const QString written = scratch.filePath(QStringLiteral("written.ini"));
    FileImage copy;
    copy.bytes = bytes;
    if (SaveResult copied = SaveFileImage(QFile::encodeName(written).toStdString(), copy, false); !copied.ok)
        return copied;
    {
        QSettings file(written, QSettings::IniFormat);
        for (const GeometryKey& entry : kGeometryKeys) {
            if ((settings.*(entry.geometry)).isEmpty())
                file.remove(entry.key);
            else
                file.setValue(entry.key, settings.*(entry.geometry));
        }
        for (const SwitchKey& entry : kSwitchKeys)
            file.setValue(entry.key, settings.*(entry.on));
        file.sync();
        // A FormatError is the old bytes' (lines QSettings drops), not the
        // write's.
        if (file.status() == QSettings::AccessError)
            return CutOff();
    }
    // Read back under a new name, which QSettings has not cached.
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    if (!QFile::rename(written, check) || ReadSettings(check) != settings)
        return CutOff();
    FileContent read = ReadWholeFile(QFile::encodeName(check).toStdString(), kMaxSettingsFileBytes);
    if (read.status != FileReadStatus::Read)
        return CutOff();
    merged = std::move(read.bytes);
    return {};
}

} // namespace

SettingsLoad LoadSettings() {
    const QFileInfo file(QLatin1String(kSettingsFileName.data(), qsizetype(kSettingsFileName.size())));
    // A link that leads nowhere is there all the same: refused below.
    if (!file.exists() && !file.isSymLink()) {
        OldSettingsLoad old = LoadOldSettings();
        SettingsLoad loaded;
        if (old.refused)
            loaded.refused = SettingsRefusal::OldSettingsFile;
        if (old.settings)
            loaded.settings.spellChecking = old.settings->spellChecking;
        loaded.takenOver = old.settings;
        return loaded;
    }
    std::optional<ProgramSettings> settings;
    if (file.isFile() && file.size() <= kMaxSettingsFileBytes)
        settings = ReadSettings(file.absoluteFilePath());
    if (!settings)
        return {{}, SettingsRefusal::SettingsFile, std::nullopt};
    return {*settings, SettingsRefusal::None, std::nullopt};
}

SaveResult SaveSettings(const ProgramSettings& settings) {
    const std::string path = PathInWorkingFolder(kSettingsFileName);
    // The keys of a later version are kept; a file that has grown too large
    // since it was read is not replaced.
    const FileContent old = ReadWholeFile(path, kMaxSettingsFileBytes);
    if (old.status == FileReadStatus::TooLarge)
        return {false, "Die Datei ist zu gro\xDF."};
    FileImage image;
    image.check = Merge(old.bytes, settings, image.bytes);
    return SaveFileImage(path, image, /*ownerOnly=*/false);
}

} // namespace morvane
