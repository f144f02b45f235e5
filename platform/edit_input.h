#pragma once
// Synthetic input delivered to an edit window as the toolkit's own events (tests and the probe):
// keys by virtual-key code with their text, mouse buttons and moves, and input-method states.
#include <string>

#include "platform/edit_window.h"

namespace platform {

// `vk` as EditWindowHandler::OnKeyDown receives it (8 Backspace ... 46 Delete, 112..135 F1..F24,
// 'A'..'Z', '0'..'9'), or 0 for a key that only types `text`.
void SendEditKey(EditWindow& window, UINT vk, UINT modifiers, const std::u16string& text = {});
// Types each character as a key of its own.
void SendEditText(EditWindow& window, const std::u16string& text);
enum class EditMouse { Down, Move, Up, DoubleClick, RightUp };
void SendEditMouse(EditWindow& window, EditMouse what, POINT at, UINT modifiers = 0);
// One input-method event: the composition's state, or the committed text.
void SendEditInputMethod(EditWindow& window, const std::u16string& preedit, const std::u16string& commit);

}  // namespace platform
