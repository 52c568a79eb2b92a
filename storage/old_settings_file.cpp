#include "storage/old_settings_file.h"

#include <QFileInfo>
#include <QSettings>

namespace morvane {
namespace {

// The sizes, each with where it goes.
struct ExtentKey {
    const char* key;
    int OldSettings::*extent;
};
constexpr ExtentKey kExtentKeys[] = {
    {"window_width", &OldSettings::windowWidth},
    {"window_height", &OldSettings::windowHeight},
    {"mail_group_width", &OldSettings::mailGroupDialogWidth},
    {"mail_group_height", &OldSettings::mailGroupDialogHeight},
    {"sent_messages_width", &OldSettings::sentMessagesDialogWidth},
    {"sent_messages_height", &OldSettings::sentMessagesDialogHeight},
};

// False when the value is there but no size; a missing one leaves `extent`.
bool ReadExtent(const QVariant& value, int& extent) {
    if (!value.isValid())
        return true;
    bool number = false;
    const int read = value.typeId() == QMetaType::QString ? value.toString().toInt(&number) : 0;
    if (!number || read < 1 || read > kMaxWindowExtent)
        return false;
    extent = read;
    return true;
}

bool ReadSwitch(const QVariant& value, bool& on) {
    if (!value.isValid())
        return true;
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (text != QLatin1String("0") && text != QLatin1String("1"))
        return false;
    on = text == QLatin1String("1");
    return true;
}

} // namespace

OldSettingsLoad LoadOldSettings() {
    const QFileInfo file(QLatin1String(kOldSettingsFileName.data(), qsizetype(kOldSettingsFileName.size())));
    if (!file.exists())
        return {};
    if (!file.isFile() || file.size() > kMaxOldSettingsFileBytes)
        return {std::nullopt, true};
    // Lines without sections read as keys of QSettings' [General] group.
    const QSettings values(file.absoluteFilePath(), QSettings::IniFormat);
    OldSettings old;
    bool ok = ReadSwitch(values.value(QStringLiteral("window_maximized")), old.windowMaximized) &&
              ReadSwitch(values.value(QStringLiteral("spell_checking")), old.spellChecking);
    for (const ExtentKey& entry : kExtentKeys)
        ok = ok && ReadExtent(values.value(QLatin1String(entry.key)), old.*(entry.extent));
    // A line without "=" shows as a damaged file, once the values are read.
    if (!ok || values.status() != QSettings::NoError)
        return {std::nullopt, true};
    return {old, false};
}

} // namespace morvane
