// Menus fit the screen: a submenu of colour fields is a grid whose height stays on a small screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/window.h"

namespace {

std::vector<platform::MenuItem> MenuWithColours(size_t count) {
    platform::MenuItem colours;
    colours.text = u"펜 색(&L)";
    colours.submenu = true;
    for (size_t i = 0; i < count; ++i) {
        platform::MenuItem m;
        m.id = static_cast<UINT>(100 + i);
        m.swatch = RGB(static_cast<int>(i * 10 % 256), 0, 0);
        colours.items.push_back(m);
    }
    platform::MenuItem next;
    next.id = 1;
    next.text = u"다음(&N)";
    return {next, colours};
}

TEST(Menus, ColourFieldsFitTheScreenInColumns) {
    platform::EnsureWidgetApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The smallest screen the viewer is used on is 800 pixels high; the test screen is no higher.
    const int height = std::min(screen->availableGeometry().height(), 800);
    for (size_t count : {24u, 64u}) {
        const SIZE size = platform::MenuSizeOnScreen(MenuWithColours(count), 1);
        EXPECT_GT(size.cy, 0) << count;
        EXPECT_LE(size.cy, height / 2) << count;  // room to spare wherever the submenu opens
        EXPECT_LE(size.cx, screen->availableGeometry().width()) << count;
    }
}

}  // namespace
