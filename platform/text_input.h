#pragma once
// What a text-editing window takes from the system's input method: a composition (the syllable being
// put together, shown in the text and replaced by each new state) and its result (the committed
// text). The input method asks the window where the caret is, to place its candidate list.
#include <string>

#include "types/wintypes.h"

namespace platform {

class TextInputHandler {
  public:
    virtual ~TextInputHandler() = default;
    // A composition begins (before its first string).
    virtual void OnImeStartComposition() = 0;
    // The composition's current string; empty when the user erased it.
    virtual void OnImeComposition(const std::u16string& text) = 0;
    // The committed text; the composition ends.
    virtual void OnImeResult(const std::u16string& text) = 0;
    // The caret's rectangle in client pixels.
    virtual RECT ImeCaretRect() const = 0;
};

}  // namespace platform
