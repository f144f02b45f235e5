#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWidgetAction>
#include <algorithm>
#include <map>
#include <cctype>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/src/qtbridge.h"
#include "platform/src/virtual_keys.h"
#include "platform/src/window_timers.h"

namespace platform {
namespace {

QString ToQ(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Scan codes of the numeric pad by the digit it types.
constexpr UINT kPadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// The pad's cursor keys share the scan codes of its digits.
UINT PadScanOfNavigation(UINT vk) {
    switch (vk) {
        case 36: return 0x47;
        case 38: return 0x48;
        case 33: return 0x49;
        case 37: return 0x4B;
        case 39: return 0x4D;
        case 35: return 0x4F;
        case 40: return 0x50;
        case 34: return 0x51;
        case 45: return 0x52;
        case 46: return 0x53;
        default: return 0;
    }
}

KeyInput TranslateKey(const QKeyEvent& e) {
    KeyInput k;
    const int key = e.key();
    const bool pad = (e.modifiers() & Qt::KeypadModifier) != 0;
    k.spaceDown = key == Qt::Key_Space;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        if (pad) {
            // Qt reports pad digits only while NumLock is on.
            k.vk = static_cast<UINT>(0x60 + digit);
            k.scan = kPadScan[digit];
            k.numLock = true;
            return k;
        }
        k.vk = static_cast<UINT>('0' + digit);
        k.scan = digit == 0 ? 11 : static_cast<UINT>(digit + 1);
        return k;
    }
    k.vk = detail::VirtualKeyOf(key);
    if (pad) k.scan = PadScanOfNavigation(k.vk);
    // The digit row by position whatever the shift state, where the system gives the scan code (an X11
    // key code is the scan code plus 8).
    const quint32 native = e.nativeScanCode();
    if (!pad && native >= 10 && native <= 19) k.scan = native - 8;
    return k;
}

class ShowWidget;

class QtWindow final : public Window {
  public:
    QtWindow(WindowHandler* handler, const std::u16string& title, SIZE size);
    ~QtWindow() override;

    SIZE ClientSize() const override { return {backing_.Width(), backing_.Height()}; }
    Bitmap Backing() override {
        UpdateNow();
        backing_.Impl()->Pixels();
        return backing_;
    }
    void Invalidate(const RECT* rect, bool erase) override;
    void UpdateNow() override;
    void Show() override;
    void Activate() override;
    UINT SetTimer(UINT id, UINT periodMs) override;
    void KillTimer(UINT id) override;
    bool HasTimer(UINT id) const override { return timers_.Has(id); }
    UINT TimerPeriod(UINT id) const override { return timers_.Period(id); }
    void SetCursor(CursorKind kind) override;
    CursorKind Cursor() const override { return cursor_; }
    POINT CursorPos() const override;
    UINT TrackMenu(const std::vector<MenuItem>& items, POINT client) override;
    void ShowToolTip(const std::u16string& text, POINT client) override;
    void HideToolTip() override { QToolTip::hideText(); }
    void PostCommand(UINT id) override;
    void DeleteLater(std::function<void()> fn) override;
    void Destroy() override;
    bool IsDestroyed() const override { return destroyed_; }
    QWidget* Widget() override;
    void UseManualTimers(FakeClock* clock) override;
    void RunTimers(int ms) override;

    // From the widget.
    void Paint(QPainter& p, const QRect& area);
    void TimerFired(int qtId);
    void Resized(int w, int h);
    WindowHandler* Handler() { return destroyed_ ? nullptr : handler_; }

  private:
    void FlushPaint();

    WindowHandler* handler_;
    std::unique_ptr<ShowWidget> widget_;
    Bitmap backing_;
    RECT dirty_{};
    detail::WindowTimers timers_;
    FakeClock* manualClock_ = nullptr;
    CursorKind cursor_ = CursorKind::Arrow;
    bool destroyed_ = false;
    bool fixedSize_ = false;
    // Cleared when the window is deleted: a queued call may delete it while RunTimers is on the stack.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ShowWidget final : public QWidget {
  public:
    explicit ShowWidget(QtWindow* owner) : owner_(owner) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        owner_->Paint(p, e->rect());
    }
    void resizeEvent(QResizeEvent*) override { owner_->Resized(width(), height()); }
    void timerEvent(QTimerEvent* e) override { owner_->TimerFired(e->timerId()); }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Menu) {
            if (auto* h = owner_->Handler()) h->OnContextMenuKey();
            return;
        }
        const KeyInput k = TranslateKey(*e);
        if (auto* h = owner_->Handler(); h && (k.vk != 0 || k.scan != 0)) h->OnKeyDown(k);
    }
    void mousePressEvent(QMouseEvent* e) override { Button(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override { Button(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        if (auto* h = owner_->Handler()) h->OnMouseMove(pt.x(), pt.y());
    }
    void wheelEvent(QWheelEvent* e) override {
        const int delta = e->angleDelta().y();
        if (delta == 0) return;
        if (auto* h = owner_->Handler()) h->OnMouseWheel(delta);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // The mouse's own menu request comes with the right release; only the key opens it here.
        if (e->reason() == QContextMenuEvent::Keyboard)
            if (auto* h = owner_->Handler()) h->OnContextMenuKey();
    }

  private:
    void Button(QMouseEvent* e, bool down) {
        auto* h = owner_->Handler();
        if (!h) return;
        UINT flags = 0;
        if (e->buttons() & Qt::LeftButton) flags |= kMouseLeft;
        if (e->buttons() & Qt::RightButton) flags |= kMouseRight;
        if (e->modifiers() & Qt::ShiftModifier) flags |= kMouseShift;
        if (e->modifiers() & Qt::ControlModifier) flags |= kMouseControl;
        const QPoint pt = e->position().toPoint();
        if (e->button() == Qt::LeftButton)
            h->OnMouseButton(down ? MouseEvent::LeftDown : MouseEvent::LeftUp, pt.x(), pt.y(), flags);
        else if (e->button() == Qt::RightButton)
            h->OnMouseButton(down ? MouseEvent::RightDown : MouseEvent::RightUp, pt.x(), pt.y(), flags);
    }

    QtWindow* owner_;
};

QtWindow::QtWindow(WindowHandler* handler, const std::u16string& title, SIZE size)
    : handler_(handler), widget_(std::make_unique<ShowWidget>(this)) {
    widget_->setWindowTitle(ToQ(title));
    QRect area(0, 0, size.cx, size.cy);
    if (size.cx <= 0 || size.cy <= 0) {
        QScreen* screen = QGuiApplication::primaryScreen();
        area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    } else {
        fixedSize_ = true;
    }
    backing_ = Bitmap(std::max(1, area.width()), std::max(1, area.height()));
    widget_->setGeometry(area);
    if (fixedSize_) widget_->setFixedSize(area.size());
}

QtWindow::~QtWindow() {
    *alive_ = false;
    timers_.StopAll();
    widget_.reset();
}

QWidget* QtWindow::Widget() { return widget_.get(); }

void QtWindow::Resized(int w, int h) {
    if (w <= 0 || h <= 0 || (w == backing_.Width() && h == backing_.Height())) return;
    backing_ = Bitmap(w, h);
    Invalidate(nullptr, true);
}

void QtWindow::Invalidate(const RECT* rect, bool) {
    RECT r = rect ? *rect : RECT{0, 0, backing_.Width(), backing_.Height()};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, backing_.Width());
    r.bottom = std::min<LONG>(r.bottom, backing_.Height());
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (dirty_.right <= dirty_.left || dirty_.bottom <= dirty_.top) {
        dirty_ = r;
    } else {
        dirty_.left = std::min(dirty_.left, r.left);
        dirty_.top = std::min(dirty_.top, r.top);
        dirty_.right = std::max(dirty_.right, r.right);
        dirty_.bottom = std::max(dirty_.bottom, r.bottom);
    }
    widget_->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void QtWindow::FlushPaint() {
    if (destroyed_ || dirty_.right <= dirty_.left || dirty_.bottom <= dirty_.top) return;
    const RECT area = dirty_;
    dirty_ = {};
    DeviceContext dc(backing_);
    handler_->OnPaint(dc, area);
}

void QtWindow::UpdateNow() { FlushPaint(); }

void QtWindow::Paint(QPainter& p, const QRect& area) {
    FlushPaint();
    p.drawImage(area.topLeft(), backing_.Impl()->Pixels(), area);
}

void QtWindow::Show() {
    if (destroyed_) return;
    if (fixedSize_)
        widget_->show();
    else
        widget_->showFullScreen();
}

void QtWindow::Activate() {
    widget_->activateWindow();
    widget_->setFocus();
}

UINT QtWindow::SetTimer(UINT id, UINT periodMs) { return timers_.Set(id, periodMs, manualClock_, widget_.get()); }

void QtWindow::KillTimer(UINT id) { timers_.Kill(id); }

void QtWindow::TimerFired(int qtId) {
    if (const auto id = timers_.IdOf(qtId))
        if (auto* h = Handler()) h->OnTimer(*id);
}

void QtWindow::UseManualTimers(FakeClock* clock) {
    manualClock_ = clock;
    if (clock) timers_.MoveToClock(*clock);
}

void QtWindow::RunTimers(int ms) {
    if (!manualClock_) {
        RunEventLoopFor(ms);
        return;
    }
    timers_.RunOnClock(*manualClock_, ms, [this, alive = alive_](UINT id) {
        if (auto* h = Handler()) h->OnTimer(id);
        // Posted commands and paints run between messages, as in the real loop.
        QCoreApplication::processEvents();
        if (!*alive) return false;
        FlushPaint();
        return !destroyed_;
    });
}

void QtWindow::SetCursor(CursorKind kind) {
    cursor_ = kind;
    switch (kind) {
        case CursorKind::None: widget_->setCursor(Qt::BlankCursor); break;
        case CursorKind::Arrow: widget_->setCursor(Qt::ArrowCursor); break;
        case CursorKind::Pen: widget_->setCursor(Qt::CrossCursor); break;
        case CursorKind::Hand: widget_->setCursor(Qt::PointingHandCursor); break;
    }
}

POINT QtWindow::CursorPos() const {
    const QPoint p = widget_->mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

QIcon SwatchIcon(COLORREF c) {
    // The colour items: an 80 x 20 field of the colour inside a 2-pixel margin.
    QPixmap field(80, 20);
    field.fill(Qt::transparent);
    QPainter p(&field);
    p.fillRect(2, 2, 76, 16, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    p.end();
    return QIcon(field);
}

// A menu of colour fields only is a grid of swatch buttons, as many rows as fit the screen's height
// and as few columns as that allows, so that every colour can be reached on a small screen.
bool FillSwatchGrid(QMenu& menu, const std::vector<MenuItem>& items, UINT* chosen) {
    if (items.empty() || !chosen) return false;
    for (const MenuItem& item : items)
        if (!item.swatch || item.submenu || !item.items.empty()) return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 600;
    constexpr int kCell = 24, kMaxColumns = 8;
    const int n = static_cast<int>(items.size());
    const int maxRows = std::max(1, (available - 16) / kCell);
    const int columns = std::clamp((n + maxRows - 1) / maxRows, std::min(n, kMaxColumns / 2), std::max(n, 1));
    auto* grid = new QWidget(&menu);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    for (int i = 0; i < n; ++i) {
        const MenuItem& item = items[static_cast<size_t>(i)];
        auto* button = new QToolButton(grid);
        button->setIcon(SwatchIcon(*item.swatch));
        button->setIconSize(QSize(36, 16));
        button->setFixedSize(44, kCell - 2);
        button->setAutoRaise(!item.checked);
        button->setEnabled(item.enabled);
        const UINT id = item.id;
        QObject::connect(button, &QToolButton::clicked, &menu, [chosen, id] {
            *chosen = id;
            // The whole menu closes, as a click on an item closes it.
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        layout->addWidget(button, i / columns, i % columns);
    }
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(grid);
    menu.addAction(action);
    return true;
}

void FillMenu(QMenu& menu, const std::vector<MenuItem>& items, UINT* chosen) {
    for (const MenuItem& item : items) {
        if (item.submenu || !item.items.empty()) {
            QMenu* sub = menu.addMenu(ToQ(item.text));
            sub->setEnabled(item.enabled);
            if (!FillSwatchGrid(*sub, item.items, chosen)) FillMenu(*sub, item.items, chosen);
            continue;
        }
        if (item.id == 0 && item.text.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(ToQ(item.text));
        if (item.swatch) {
            a->setIcon(SwatchIcon(*item.swatch));
            a->setIconVisibleInMenu(true);
        }
        a->setData(static_cast<uint>(item.id));
        a->setEnabled(item.enabled);
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

UINT QtWindow::TrackMenu(const std::vector<MenuItem>& items, POINT client) {
    QMenu menu(widget_.get());
    UINT swatch = 0;
    FillMenu(menu, items, &swatch);
    QPointer<QWidget> alive(widget_.get());
    QAction* chosen = menu.exec(widget_->mapToGlobal(QPoint(client.x, client.y)));
    if (!alive) return 0;
    if (!chosen) return swatch;
    return chosen->data().toUInt();
}

void QtWindow::ShowToolTip(const std::u16string& text, POINT client) {
    QToolTip::showText(widget_->mapToGlobal(QPoint(client.x, client.y)), ToQ(text), widget_.get());
}

void QtWindow::PostCommand(UINT id) {
    QMetaObject::invokeMethod(
        widget_.get(),
        [this, id] {
            if (auto* h = Handler()) h->OnCommand(id);
        },
        Qt::QueuedConnection);
}

void QtWindow::DeleteLater(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void QtWindow::Destroy() {
    if (destroyed_) return;
    if (handler_) handler_->OnDestroy();
    destroyed_ = true;
    timers_.Clear();
    widget_->hide();
}

}  // namespace

SIZE MenuSizeOnScreen(const std::vector<MenuItem>& items, size_t submenu) {
    EnsureWidgetApplication();
    QMenu menu;
    UINT chosen = 0;
    FillMenu(menu, items, &chosen);
    QMenu* shown = &menu;
    const QList<QAction*> actions = menu.actions();
    if (submenu < static_cast<size_t>(actions.size()) && actions[static_cast<qsizetype>(submenu)]->menu())
        shown = actions[static_cast<qsizetype>(submenu)]->menu();
    shown->ensurePolished();
    const QSize size = shown->sizeHint();
    return {size.width(), size.height()};
}

std::unique_ptr<Window> Window::CreateShowWindow(WindowHandler* handler, const std::u16string& title,
                                                 SIZE size) {
    EnsureWidgetApplication();
    return std::make_unique<QtWindow>(handler, title, size);
}

void RunEventLoopFor(int ms) {
    if (!QCoreApplication::instance()) return;
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

bool EnsureWidgetApplication() {
    EnsureGuiApplication();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}


}  // namespace platform

namespace platform {
namespace {

int KeyOfName(const std::string& name, Qt::KeyboardModifiers* mods, quint32* native) {
    static const std::map<std::string, int> named = {
        {"Right", Qt::Key_Right},   {"Left", Qt::Key_Left},         {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},     {"Space", Qt::Key_Space},       {"Return", Qt::Key_Return},
        {"BackSpace", Qt::Key_Backspace}, {"Escape", Qt::Key_Escape}, {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},       {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp},
        {"Insert", Qt::Key_Insert}, {"Menu", Qt::Key_Menu}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        const int d = name[0] - '0';
        *native = static_cast<quint32>(d == 0 ? 19 : d + 9);  // the digit row's X11 key codes
        return Qt::Key_0 + d;
    }
    if (name.size() == 3 && name.rfind("KP", 0) == 0 && name[2] >= '0' && name[2] <= '9') {
        *mods |= Qt::KeypadModifier;
        return Qt::Key_0 + (name[2] - '0');
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return Qt::Key_A + (std::toupper(static_cast<unsigned char>(name[0])) - 'A');
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 24) return Qt::Key_F1 + (n - 1);
    }
    return 0;
}

}  // namespace

bool SendKey(Window& window, const std::string& name, bool control) {
    Qt::KeyboardModifiers mods = control ? Qt::ControlModifier : Qt::NoModifier;
    quint32 native = 0;
    const int key = KeyOfName(name, &mods, &native);
    if (key == 0) return false;
    QString text;
    if (key == Qt::Key_Space) text = " ";
    if (key >= Qt::Key_0 && key <= Qt::Key_9) text = QString(QChar('0' + (key - Qt::Key_0)));
    QKeyEvent press(QEvent::KeyPress, key, mods, native, 0, 0, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, native, 0, 0, text);
    QCoreApplication::sendEvent(window.Widget(), &press);
    QCoreApplication::sendEvent(window.Widget(), &release);
    return true;
}

void SendMouseButton(Window& window, int button, bool down, POINT at, bool control) {
    QWidget* w = window.Widget();
    const Qt::MouseButton b = button == 2 ? Qt::RightButton : Qt::LeftButton;
    const QPointF local(at.x, at.y);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, global, b,
                  down ? Qt::MouseButtons(b) : Qt::MouseButtons(Qt::NoButton),
                  control ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void SendMouseMove(Window& window, POINT at, bool leftHeld) {
    QWidget* w = window.Widget();
    const QPointF local(at.x, at.y);
    QCursor::setPos(w->mapToGlobal(QPoint(at.x, at.y)));
    QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton,
                  leftHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void SendWheel(Window& window, int delta) {
    QWidget* w = window.Widget();
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

void DismissMenuAfter(int ms) {
    QTimer::singleShot(std::max(ms, 0), QCoreApplication::instance(), [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
}

bool SaveBitmapPng(const Bitmap& bitmap, const std::string& path) {
    if (bitmap.IsNull()) return false;
    return bitmap.Impl()->Pixels().save(QString::fromStdString(path), "PNG");
}

}  // namespace platform
