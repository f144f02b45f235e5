#include "platform/edit_input.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/src/virtual_keys.h"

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

}  // namespace

void SendEditKey(EditWindow& window, UINT vk, UINT modifiers, const std::u16string& text) {
    QWidget* w = window.Widget();
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, detail::ToolkitKeyOf(vk, modifiers & kEditShift),
                    QtModifiers(modifiers), Text(text));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, detail::ToolkitKeyOf(vk, modifiers & kEditShift),
                      QtModifiers(modifiers), Text(text));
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
