#pragma once
// How a host turns window input into the editing layer's events: keys and mouse buttons become an
// event code, input flags and a device point. Shift constrains (and adds to the selection), Control
// copies (and nudges by one pixel), Alt inverts grid snapping.
#include <cstdint>
#include <optional>

#include "types/wintypes.h"

namespace editing {

struct Modifiers {
    bool shift = false, control = false, alt = false;
};

struct MappedInput {
    uint16_t code = 0;
    uint32_t flags = 0;
    POINT point{};
};

uint32_t InputFlags(const Modifiers& m);
// Delete, Escape and the arrow keys (virtual-key codes); nothing for other keys.
std::optional<MappedInput> MapKey(uint32_t virtualKey, const Modifiers& m);
// Button 1 left, 2 right.
MappedInput MapButton(int button, bool down, POINT devicePoint, const Modifiers& m);
MappedInput MapMove(POINT devicePoint, const Modifiers& m);

}  // namespace editing
