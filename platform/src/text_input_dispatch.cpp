#include "platform/src/text_input_dispatch.h"

namespace platform {

namespace {

std::u16string Utf16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

}  // namespace

void TextInputState::Dispatch(TextInputHandler& handler, const QInputMethodEvent& event) {
    const QString commit = event.commitString();
    const QString preedit = event.preeditString();
    if (!commit.isEmpty()) {
        if (!composing_) handler.OnImeStartComposition();
        handler.OnImeResult(Utf16(commit));
        composing_ = false;
    }
    if (!preedit.isEmpty()) {
        if (!composing_) {
            handler.OnImeStartComposition();
            composing_ = true;
        }
        handler.OnImeComposition(Utf16(preedit));
    } else if (composing_) {
        // The user erased the composition.
        handler.OnImeComposition(std::u16string());
        handler.OnImeResult(std::u16string());
        composing_ = false;
    }
}

QVariant TextInputState::Query(const TextInputHandler& handler, Qt::InputMethodQuery query) {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle: {
            const RECT r = handler.ImeCaretRect();
            return QRect(r.left, r.top, std::max(1, int(r.right - r.left)), std::max(1, int(r.bottom - r.top)));
        }
        default:
            return {};
    }
}

}  // namespace platform
