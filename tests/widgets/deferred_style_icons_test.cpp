// The style's standard icons, made when first drawn: each draws exactly as
// the platform style's own icon, at every size, and claims to be no null
// icon before it is made.
#include "widgets/deferred_style_icons.h"

#include <gtest/gtest.h>

#include <QIcon>

namespace morvane {
namespace {

TEST(DeferredStyleIcons, DrawAsThePlatformStylesOwn) {
    DeferredStyleIcons style;
    ASSERT_NE(style.baseStyle(), nullptr);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton,
                                            QStyle::SP_ArrowDown, QStyle::SP_TitleBarCloseButton};
    for (const QStyle::StandardPixmap which : icons) {
        SCOPED_TRACE(testing::Message() << "standard pixmap " << static_cast<int>(which));
        const QIcon deferred = style.standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        const QIcon own = style.baseStyle()->standardIcon(which);
        EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        for (const int side : {8, 16, 24, 32}) {
            const QImage drawn = deferred.pixmap(side).toImage();
            EXPECT_FALSE(drawn.isNull());
            EXPECT_EQ(drawn, own.pixmap(side).toImage()) << side << " pixels";
            EXPECT_EQ(deferred.pixmap(side, QIcon::Disabled).toImage(),
                      own.pixmap(side, QIcon::Disabled).toImage())
                << side << " pixels, disabled";
        }
    }
}

} // namespace
} // namespace morvane
