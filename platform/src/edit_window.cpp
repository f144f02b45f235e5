#include "platform/edit_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QBasicTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/clock.h"
#include "platform/src/qtbridge.h"
#include "platform/src/text_input_dispatch.h"
#include "platform/src/virtual_keys.h"
#include "platform/src/window_timers.h"
#include "platform/window.h"
#include "types/rects.h"

namespace platform {

namespace {

UINT Modifiers(Qt::KeyboardModifiers m) {
    UINT flags = 0;
    if (m & Qt::ShiftModifier) flags |= kEditShift;
    if (m & Qt::ControlModifier) flags |= kEditControl;
    if (m & Qt::AltModifier) flags |= kEditAlt;
    return flags;
}

class QtEditWindow;
QtEditWindow* g_focused = nullptr;

class EditWidget final : public QWidget {
  public:
    EditWidget(QtEditWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        if (!parent) setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    // Tab and Shift+Tab go to the editor, not to the focus chain.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    QtEditWindow* owner_;
    TextInputState input_;
};

class QtEditWindow final : public EditWindow {
  public:
    QtEditWindow(EditWindowHandler* handler, QWidget* parent, const RECT& rect)
        : handler_(handler), parentWidget_(parent != nullptr) {
        EnsureGuiApplication();
        // Without a widget application the window lives on its backing image alone.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            widget_ = std::make_unique<EditWidget>(this, parent);
            widget_->hide();
        }
        rect_ = rect;
        Place();
    }
    ~QtEditWindow() override {
        *alive_ = false;
        if (g_focused == this) g_focused = nullptr;
        timers_.StopAll();
        widget_.reset();
    }

    void SetNotifySink(EditNotifySink sink) override { sink_ = std::move(sink); }
    bool HasParent() const override { return parentWidget_ || static_cast<bool>(sink_); }
    LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam) override {
        return sink_ ? sink_(message, wParam, lParam) : 0;
    }

    RECT WindowRect() const override { return rect_; }
    SIZE ClientSize() const override { return {rect_.right - rect_.left, rect_.bottom - rect_.top}; }
    void Move(const RECT& rect, bool repaint) override {
        const SIZE before = ClientSize();
        rect_ = rect;
        const SIZE after = ClientSize();
        Place();
        if (after.cx != before.cx || after.cy != before.cy) {
            backing_ = Bitmap();  // made again at the new size when it is drawn on
            update_ = {};
            handler_->OnSize(after.cx, after.cy);
        }
        if (repaint) Invalidate(nullptr, true);
    }
    bool IsVisible() const override { return visible_; }
    void Show(bool visible) override {
        visible_ = visible;
        if (widget_) widget_->setVisible(visible);
        if (!visible && HasFocus()) KillFocus();
    }

    void Invalidate(const RECT* rect, bool) override {
        const SIZE sz = ClientSize();
        RECT r = rect ? *rect : RECT{0, 0, sz.cx, sz.cy};
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, sz.cx);
        r.bottom = std::min<LONG>(r.bottom, sz.cy);
        if (RectIsEmpty(r)) return;
        update_ = RectUnion(update_, r);
        if (visible_ && widget_) widget_->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    bool HasUpdate() const override { return !RectIsEmpty(update_); }
    RECT UpdateRect() const override { return update_; }
    void UpdateNow() override {
        // A paint may invalidate again (a caret cut by the area); that goes to the next paint.
        if (!visible_ || RectIsEmpty(update_)) return;
        const RECT area = update_;
        update_ = {};
        DeviceContext dc(Surface());
        handler_->OnPaint(dc, area);
    }
    std::unique_ptr<DeviceContext> ClientDC() override {
        // A hidden window shows nothing: its DC serves measuring, and needs no raster of its size.
        if (!visible_) return std::make_unique<DeviceContext>(Bitmap(1, 1));
        return std::make_unique<DeviceContext>(Surface());
    }
    void Refresh(const RECT* rect) override {
        if (!visible_ || !widget_) return;
        if (rect)
            widget_->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
        else
            widget_->update();
    }
    Bitmap Backing() const override { return Surface(); }

    UINT SetTimer(UINT id, UINT periodMs) override { return timers_.Set(id, periodMs, clock_, widget_.get()); }
    void KillTimer(UINT id) override { timers_.Kill(id); }
    bool HasTimer(UINT id) const override { return timers_.Has(id); }
    void UseManualTimers(FakeClock* clock) override {
        clock_ = clock;
        if (clock) timers_.MoveToClock(*clock);
    }
    void RunTimers(int ms) override {
        if (!clock_) {
            RunEventLoopFor(ms);
            return;
        }
        timers_.RunOnClock(*clock_, ms, [this, alive = alive_](UINT id) {
            handler_->OnTimer(id);
            if (!*alive) return false;
            UpdateNow();
            return true;
        });
    }

    void SetFocus() override {
        if (g_focused == this) return;
        if (QtEditWindow* before = g_focused) before->KillFocus();
        g_focused = this;
        if (visible_ && widget_) widget_->setFocus();
        handler_->OnSetFocus();
    }
    void KillFocus() override {
        if (g_focused != this) return;
        g_focused = nullptr;
        handler_->OnKillFocus();
    }
    bool HasFocus() const override { return g_focused == this; }
    QWidget* Widget() override { return widget_.get(); }
    bool HasWidget() const { return widget_ != nullptr; }

    // From the widget.
    void Paint(QPainter& p, const QRect& area) {
        UpdateNow();
        p.drawImage(area.topLeft(), Surface().Impl()->Pixels(), area);
    }
    void TimerFired(int qtId) {
        if (const auto id = timers_.IdOf(qtId)) handler_->OnTimer(*id);
    }
    EditWindowHandler* handler() { return handler_; }

  private:
    // The window's pixels, made on first use at the client size: a window that is only laid out (as
    // printing lays texts out at the printer's resolution) never holds a raster of that size.
    const Bitmap& Surface() const {
        if (backing_.IsNull()) {
            const SIZE size = ClientSize();
            backing_ = Bitmap(std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy));
        }
        return backing_;
    }
    void Place() {
        if (widget_)
            widget_->setGeometry(rect_.left, rect_.top, std::max<LONG>(0, rect_.right - rect_.left),
                                 std::max<LONG>(0, rect_.bottom - rect_.top));
    }

    EditWindowHandler* handler_;
    bool parentWidget_;
    std::unique_ptr<EditWidget> widget_;
    EditNotifySink sink_;
    RECT rect_{};
    mutable Bitmap backing_;
    RECT update_{};
    bool visible_ = false;
    detail::WindowTimers timers_;
    FakeClock* clock_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void EditWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    owner_->Paint(p, e->rect());
}
void EditWidget::timerEvent(QTimerEvent* e) { owner_->TimerFired(e->timerId()); }
void EditWidget::keyPressEvent(QKeyEvent* e) {
    const UINT mods = Modifiers(e->modifiers());
    if (const UINT vk = detail::VirtualKeyOf(e->key())) owner_->handler()->OnKeyDown(vk, mods);
    const QString text = e->text();
    for (QChar c : text) owner_->handler()->OnChar(static_cast<char16_t>(c.unicode()));
}
void EditWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        owner_->handler()->OnMouseDown(POINT{pt.x(), pt.y()}, Modifiers(e->modifiers()), false);
}
void EditWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        owner_->handler()->OnMouseDown(POINT{pt.x(), pt.y()}, Modifiers(e->modifiers()), true);
}
void EditWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    owner_->handler()->OnMouseMove(POINT{pt.x(), pt.y()}, Modifiers(e->modifiers()),
                                   (e->buttons() & Qt::LeftButton) != 0);
}
void EditWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        owner_->handler()->OnMouseUp(POINT{pt.x(), pt.y()}, Modifiers(e->modifiers()));
    else if (e->button() == Qt::RightButton)
        owner_->handler()->OnRightUp(POINT{pt.x(), pt.y()});
}
void EditWidget::inputMethodEvent(QInputMethodEvent* e) {
    if (auto* input = dynamic_cast<TextInputHandler*>(owner_->handler())) input_.Dispatch(*input, *e);
    e->accept();
}
QVariant EditWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (auto* input = dynamic_cast<const TextInputHandler*>(owner_->handler())) {
        QVariant v = TextInputState::Query(*input, query);
        if (v.isValid()) return v;
    }
    return QWidget::inputMethodQuery(query);
}
void EditWidget::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    owner_->SetFocus();
}

}  // namespace

std::unique_ptr<EditWindow> EditWindow::Create(EditWindowHandler* handler, QWidget* parent, const RECT& rect) {
    return std::make_unique<QtEditWindow>(handler, parent, rect);
}

}  // namespace platform
