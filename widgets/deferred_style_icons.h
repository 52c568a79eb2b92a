// The widget style of the program: the platform's own, except that the
// style's standard icons are made when first drawn rather than when a widget
// asks for them. Private to platform/.
//
// A menu bar asks for the icon of its overflow button ("more titles") when it
// is created, and the style reads it from an image file; reading any image
// file makes Qt load every image format plugin installed (with libjpeg and
// the rest behind them), about 0.5 MiB and some milliseconds at every start,
// for a button that shows only when the titles do not fit the window. With
// this style the icon, and the plugins, come only if it is ever drawn. What
// the user sees does not change: every drawing, size and palette is the
// platform style's own.
#pragma once

#include <QProxyStyle>

namespace morvane {

class DeferredStyleIcons : public QProxyStyle {
  public:
    // Wraps the style Qt would have chosen for the application.
    DeferredStyleIcons() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace morvane
