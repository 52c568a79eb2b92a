/*
 * Keeps icons by number in the shared toolkit state and puts them on toolbars laid over panels. An
 * image has to be made before the button that shows it, because its icon is looked up once, when
 * the button is added. A click is not acted on here: it is queued as a Command event that names
 * the toolbar's window.
 */
#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

namespace morvane {

// --- Images and toolbar --------------------------------------------------------

bool MakeImage(int image, std::span<const unsigned char> icoData) {
    const QPixmap pixmap = PixmapFromIco(icoData);
    if (pixmap.isNull())
        return false;
    State().images[image] = QIcon(pixmap);
    return true;
}

void FreeImages() {
    // A button holds its own QIcon, so icons already on a toolbar outlast this.
    State().images.clear();
}

bool CreateToolbar(int panel, int toolbar) {
    const Control* entry = FindControl(panel);
    if (!entry || entry->kind != ControlKind::Panel || State().toolbars.contains(toolbar))
        return false;
    auto* widget = new Toolbar(entry->widget);
    widget->setGeometry(0, 0, entry->widget->width(), 0);
    widget->show();
    State().toolbars[toolbar] = {widget, entry->window};
    return true;
}

bool AddToolbarButton(int toolbar, int command, int image, const Text& accessibleName) {
    const auto it = State().toolbars.find(toolbar);
    if (it == State().toolbars.end() || !it->second.widget)
        return false;
    const int window = it->second.window;
    auto* button = new QToolButton(it->second.widget);
    // An image number without an icon still gives a working button, just a bare one.
    const auto icon = State().images.find(image);
    if (icon != State().images.end())
        button->setIcon(icon->second);
    button->setIconSize(QSize(16, 16));
    // The platform's standard size for a button with a 16 x 16 image.
    button->setFixedSize(23, 22);
    // Pressing a button leaves the focus where the user was typing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(FromCp1252(accessibleName));
    // Both numbers are captured by value, as the iterator is gone by the time of a click.
    QObject::connect(button, &QToolButton::clicked, button, [window, command] {
        Push({EventKind::Command, window, command, EventSubtype::None});
    });
    it->second.widget->addButton(button);
    button->show();
    State().toolbarButtons[command] = button;
    return true;
}

} // namespace morvane
