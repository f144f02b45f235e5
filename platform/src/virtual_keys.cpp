#include "platform/src/virtual_keys.h"

#include <QtCore/qnamespace.h>

namespace platform::detail {

namespace {

struct KeyPair {
    int key;
    UINT vk;
};

constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Escape, 27},   {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},      {Qt::Key_Home, 36},  {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40},  {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
};
constexpr UINT kVkF1 = 112;
constexpr int kFunctionKeys = 24;

}  // namespace

UINT VirtualKeyOf(int key) {
    if (key == Qt::Key_Backtab) return 9;
    for (const KeyPair& k : kKeys)
        if (k.key == key) return k.vk;
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys) return kVkF1 + UINT(key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return UINT('0' + (key - Qt::Key_0));
    return 0;
}

int ToolkitKeyOf(UINT vk, bool shift) {
    if (vk == 9 && shift) return Qt::Key_Backtab;
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.key;  // the first of a code's keys: Return for 13
    if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeys) return Qt::Key_F1 + int(vk - kVkF1);
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + int(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + int(vk - '0');
    return Qt::Key_unknown;
}

}  // namespace platform::detail
