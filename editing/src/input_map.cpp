/*
 * Translates keys, buttons and pointer moves into event records, holding no state between calls.
 * Each mapping takes its flags from InputFlags, so a modifier means the same for all of them.
 */
#include "editing/src/input_map.h"

#include "editing/events.h"

namespace editing {

namespace {

enum VirtualKey : uint32_t {
    kVkEscape = 0x1B,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkDelete = 0x2E,
};

}  // namespace

uint32_t InputFlags(const Modifiers& m) {
    return (m.shift ? kConstrain : 0u) | (m.control ? kCopyOrSymmetric : 0u) | (m.alt ? kInvertSnap : 0u);
}

std::optional<MappedInput> MapKey(uint32_t vk, const Modifiers& m) {
    MappedInput in;
    in.flags = InputFlags(m);
    switch (vk) {
        case kVkDelete: in.code = kEvDelete; break;
        case kVkEscape: in.code = kEvCancel; break;
        case kVkLeft: in.code = kEvNudgeLeft; break;
        case kVkRight: in.code = kEvNudgeRight; break;
        case kVkUp: in.code = kEvNudgeUp; break;
        case kVkDown: in.code = kEvNudgeDown; break;
        // An unmapped key yields no record at all, so the caller can tell it from an event.
        default: return std::nullopt;
    }
    return in;
}

MappedInput MapButton(int button, bool down, POINT p, const Modifiers& m) {
    // Any button number other than 2 is treated as the left one.
    const bool right = button == 2;
    return {static_cast<uint16_t>(down ? (right ? kEvPressRight : kEvPress) : (right ? kEvReleaseRight : kEvRelease)),
            InputFlags(m), p};
}

MappedInput MapMove(POINT p, const Modifiers& m) {
    return {kEvMove, InputFlags(m), p};
}

}  // namespace editing
