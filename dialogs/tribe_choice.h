// The choice of a tribe above the mail group table: "Alle Stämme", then each
// tribe with its number of rows ("Wölfe (16)") in German order, and
// "Ohne Stamm (3)" when some rows have none.
#pragma once

#include "dialogs/tribe_filter.h"

#include <QComboBox>

#include <optional>
#include <vector>

namespace morvane {

class TribeChoice : public QComboBox {
    Q_OBJECT

  public:
    explicit TribeChoice(QWidget* parent);

    // Replaces the tribes offered (as CountTribes gives them). The tribe
    // chosen stays chosen while it is among them; when it is gone, "Alle
    // Stämme" is chosen and tribeChosen() says so.
    void setTribes(const std::vector<TribeCount>& tribes);

    // nullopt: "Alle Stämme"; an empty tribe: "Ohne Stamm".
    std::optional<Text> tribe() const;
    // Chooses the tribe when it is offered, "Alle Stämme" otherwise.
    void choose(const std::optional<Text>& tribe);

  signals:
    // Another tribe was chosen, by the user or by setTribes().
    void tribeChosen();

  private:
    int indexOf(const std::optional<Text>& tribe) const;
};

} // namespace morvane
