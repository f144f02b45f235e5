#include "platform/edit_input.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

namespace {

QString Text(const std::u16string& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

Qt::KeyboardModifiers QtModifiers(UINT m) {
    Qt::KeyboardModifiers out;
    if (m & kEditShift) out |= Qt::ShiftModifier;
    if (m & kEditControl) out |= Qt::ControlModifier;
    if (m & kEditAlt) out |= Qt::AltModifier;
    return out;
}

int QtKey(UINT vk, bool shift) {
    switch (vk) {
        case 8: return Qt::Key_Backspace;
        case 9: return shift ? Qt::Key_Backtab : Qt::Key_Tab;
        case 13: return Qt::Key_Return;
        case 27: return Qt::Key_Escape;
        case 33: return Qt::Key_PageUp;
        case 34: return Qt::Key_PageDown;
        case 35: return Qt::Key_End;
        case 36: return Qt::Key_Home;
        case 37: return Qt::Key_Left;
        case 38: return Qt::Key_Up;
        case 39: return Qt::Key_Right;
        case 40: return Qt::Key_Down;
        case 46: return Qt::Key_Delete;
        case 113: return Qt::Key_F2;
        default:
            if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + int(vk - 'A');
            if (vk >= '0' && vk <= '9') return Qt::Key_0 + int(vk - '0');
            return Qt::Key_unknown;
    }
}

}  // namespace

void SendEditKey(EditWindow& window, UINT vk, UINT modifiers, const std::u16string& text) {
    QWidget* w = window.Widget();
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, QtKey(vk, modifiers & kEditShift), QtModifiers(modifiers), Text(text));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKey(vk, modifiers & kEditShift), QtModifiers(modifiers), Text(text));
    QCoreApplication::sendEvent(w, &release);
}

void SendEditText(EditWindow& window, const std::u16string& text) {
    for (char16_t c : text) SendEditKey(window, 0, 0, std::u16string(1, c));
}

void SendEditMouse(EditWindow& window, EditMouse what, POINT at, UINT modifiers) {
    QWidget* w = window.Widget();
    if (!w) return;
    const QPointF local(at.x, at.y);
    const QPointF global = w->mapToGlobal(local);
    const bool right = what == EditMouse::RightUp;
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    QEvent::Type type = QEvent::MouseButtonPress;
    Qt::MouseButtons held = button;
    switch (what) {
        case EditMouse::Down: break;
        case EditMouse::DoubleClick: type = QEvent::MouseButtonDblClick; break;
        case EditMouse::Move: type = QEvent::MouseMove; break;
        case EditMouse::Up:
        case EditMouse::RightUp: type = QEvent::MouseButtonRelease, held = Qt::NoButton; break;
    }
    QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  QtModifiers(modifiers));
    QCoreApplication::sendEvent(w, &e);
}

void SendEditInputMethod(EditWindow& window, const std::u16string& preedit, const std::u16string& commit) {
    QWidget* w = window.Widget();
    if (!w) return;
    QInputMethodEvent e(Text(preedit), {});
    if (!commit.empty()) e.setCommitString(Text(commit));
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace platform
