#include "dialogs/tribe_choice.h"

#include "widgets/widget_text.h"

#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>

namespace morvane {
namespace {

QByteArray Key(const Text& tribe) {
    return QByteArray(tribe.data(), static_cast<qsizetype>(tribe.size()));
}

} // namespace

TribeChoice::TribeChoice(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("tribeChoice"));
    // Long tribe names must not stretch the dialog.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    addItem(QStringLiteral("Alle Stämme"));
    connect(this, &QComboBox::currentIndexChanged, this, &TribeChoice::tribeChosen);
}

void TribeChoice::setTribes(const std::vector<TribeCount>& tribes) {
    const std::optional<Text> chosen = tribe();
    {
        const QSignalBlocker quiet(this);
        clear();
        const QLocale german(QLocale::German, QLocale::Germany);
        addItem(QStringLiteral("Alle Stämme"));
        for (const TribeCount& count : tribes) {
            const QString name =
                count.tribe.empty() ? QStringLiteral("Ohne Stamm") : ToWidgetText(count.tribe);
            addItem(QStringLiteral("%1 (%2)").arg(name, german.toString(count.rows)), Key(count.tribe));
        }
        setCurrentIndex(std::max(0, indexOf(chosen)));
    }
    if (tribe() != chosen)
        emit tribeChosen();
}

std::optional<Text> TribeChoice::tribe() const {
    const QVariant key = currentData();
    if (!key.isValid())
        return std::nullopt;
    const QByteArray bytes = key.toByteArray();
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void TribeChoice::choose(const std::optional<Text>& tribe) {
    setCurrentIndex(std::max(0, indexOf(tribe)));
}

int TribeChoice::indexOf(const std::optional<Text>& tribe) const {
    return tribe ? findData(Key(*tribe)) : 0;
}

} // namespace morvane
