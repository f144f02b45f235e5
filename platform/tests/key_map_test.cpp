// The show window and the edit window turn the toolkit's keys into the same virtual keys.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

#include "platform/edit_input.h"
#include "platform/edit_window.h"
#include "platform/window.h"

namespace {

struct KeyRecorder final : platform::WindowHandler {
    std::vector<UINT> keys;
    void OnPaint(platform::DeviceContext&, const RECT&) override {}
    void OnTimer(UINT) override {}
    void OnKeyDown(const platform::KeyInput& key) override { keys.push_back(key.vk); }
    void OnMouseButton(platform::MouseEvent, int, int, UINT) override {}
    void OnMouseMove(int, int) override {}
    void OnMouseWheel(int) override {}
    void OnContextMenuKey() override {}
    void OnCommand(UINT) override {}
    void OnDestroy() override {}
};

struct EditKeyRecorder final : platform::EditWindowHandler {
    std::vector<UINT> keys;
    void OnPaint(platform::DeviceContext&, const RECT&) override {}
    void OnSize(int, int) override {}
    void OnTimer(UINT) override {}
    void OnSetFocus() override {}
    void OnKillFocus() override {}
    void OnKeyDown(UINT vk, UINT) override { keys.push_back(vk); }
};

void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
}

// Each key as both windows report it; 0 where a window reports no key. Shift+Tab, Space, Insert and
// the function keys other than F2 were once known to one window only.
TEST(KeyMap, BothWindowsGiveTheSameVirtualKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Tab, Qt::NoModifier, 9},     {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Space, Qt::NoModifier, 32},  {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_Enter, Qt::NoModifier, 13},
        {Qt::Key_F1, Qt::NoModifier, 112},    {Qt::Key_F2, Qt::NoModifier, 113},
        {Qt::Key_F5, Qt::NoModifier, 116},    {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_F24, Qt::NoModifier, 135},   {Qt::Key_Q, Qt::NoModifier, 'Q'},
        {Qt::Key_F25, Qt::NoModifier, 0},     {Qt::Key_CapsLock, Qt::NoModifier, 0},
    };
    KeyRecorder show;
    auto window = platform::Window::CreateShowWindow(&show, u"keys", SIZE{64, 48});
    EditKeyRecorder edit;
    auto editor = platform::EditWindow::Create(&edit, nullptr, RECT{0, 0, 64, 24});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        show.keys.clear();
        edit.keys.clear();
        Press(window->Widget(), c.key, c.mods);
        Press(editor->Widget(), c.key, c.mods);
        const std::vector<UINT> expected = c.vk ? std::vector<UINT>{c.vk} : std::vector<UINT>{};
        EXPECT_EQ(show.keys, expected);
        EXPECT_EQ(edit.keys, expected);
    }
}

// Synthetic edit keys go through the same map backwards: what is sent is what arrives.
TEST(KeyMap, SyntheticEditKeysArriveAsSent) {
    EditKeyRecorder edit;
    auto editor = platform::EditWindow::Create(&edit, nullptr, RECT{0, 0, 64, 24});
    for (UINT vk : {9u, 13u, 32u, 45u, 112u, 113u, 135u, UINT('A'), UINT('7')}) {
        for (UINT mods : {0u, platform::kEditShift}) {
            edit.keys.clear();
            platform::SendEditKey(*editor, vk, mods);
            EXPECT_EQ(edit.keys, std::vector<UINT>{vk}) << vk << " " << mods;
        }
    }
}

}  // namespace
