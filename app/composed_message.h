// What is composed in the main window, as one value in the widgets' terms:
// every character as typed, also what cp1252 cannot hold. The program's
// cp1252 texts are made of it at the one edge (widgets/widget_text.h).
#pragma once

#include <QString>

namespace morvane {

struct ComposedMessage {
    QString recipients; // as the field shows it, ";" between names
    QString subject;
    QString message; // each line break as LF

    friend bool operator==(const ComposedMessage&, const ComposedMessage&) = default;
};

} // namespace morvane
