/*
 * Shows a scrollable canvas through a client-sized backing bitmap. Drawing from GetDC and from the
 * paint handler lands in that bitmap, and a Qt paint event copies it to the viewport, combined by
 * XOR with a second bitmap for temporary marks. The Qt scroll area forwards paint and resize
 * events to the window object, which owns it. Scrolling moves no pixels: it only changes the
 * scroll bar values and asks for a repaint, so the paint handler has to take ScrollPosition into
 * account.
 */
#include "platform/page_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "platform/src/qtbridge.h"

namespace platform {

namespace {

// Declared ahead so the window can hold it by unique_ptr; the window's destructor has to be
// defined after the full class.
class ScrollArea;

class QtPageWindow : public PageWindow {
  public:
    QtPageWindow(int width, int height);
    ~QtPageWindow() override;

    // The client size is that of the backing bitmap, which Resized keeps equal to the viewport.
    SIZE ClientSize() const override { return {backing_.Width(), backing_.Height()}; }
    QWidget* ChildParent() override;
    POINT ScrollPosition() const override;
    void SetScrollSizes(SIZE canvas) override;
    SIZE ScrollSizes() const override { return canvas_; }
    void ScrollTo(POINT canvasPoint) override;
    POINT ScreenToClient(POINT screen) const override;
    void Invalidate(const RECT* client, bool erase) override;
    DeviceContext* GetDC() override;
    void ReleaseDC(DeviceContext* dc) override;
    void SetPaintHandler(PaintHandler handler) override { paint_ = std::move(handler); }
    void SetSizeHandler(SizeHandler handler) override { size_ = std::move(handler); }
    void ResizeClient(int width, int height) override;
    void Update() override;
    const Bitmap& Backing() const override { return backing_; }
    DeviceContext* GetOverlayDC() override;
    void ReleaseOverlayDC(DeviceContext* dc) override { ReleaseDC(dc); }
    void ClearOverlay() override;
    Bitmap Shown() const override;

    // From the widget.
    void Paint(const QRect& update, QPainter& out);
    void Resized(int width, int height);
    void UpdateRanges();

  private:
    std::unique_ptr<ScrollArea> area_;
    Bitmap backing_;
    SIZE canvas_{0, 0};
    PaintHandler paint_;
    SizeHandler size_;
    void ComposeInto(const QRect& r, QImage& out, QPoint at) const;

    // Owns the DCs handed out for both bitmaps. Holding them by pointer keeps their addresses
    // valid when the vector grows.
    std::vector<std::unique_ptr<DeviceContext>> dcs_;
    // Client pixels to be painted white at the next paint that covers them.
    QRegion erase_;
    Bitmap overlay_;  // XOR mask, black where nothing is marked
    bool overlayUsed_ = false;
};

class ScrollArea : public QAbstractScrollArea {
  public:
    explicit ScrollArea(QtPageWindow& owner) : owner_(owner) {
        setFrameShape(QFrame::NoFrame);
        // The bars are never shown, but they still hold the scroll range and position.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tells Qt not to clear the viewport before painting, because Paint covers it from the
        // bitmap.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter out(viewport());
        owner_.Paint(event->rect(), out);
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        owner_.Resized(viewport()->width(), viewport()->height());
    }
    void scrollContentsBy(int, int) override { viewport()->update(); }

  private:
    QtPageWindow& owner_;
};

QtPageWindow::QtPageWindow(int width, int height) {
    // Qt needs its application object before the first widget is made.
    EnsureGuiApplication();
    area_ = std::make_unique<ScrollArea>(*this);
    area_->resize(std::max(1, width), std::max(1, height));
    backing_ = Bitmap(std::max(1, width), std::max(1, height));
    backing_.Fill(0xFFFFFFFF);
    overlay_ = Bitmap(backing_.Width(), backing_.Height());
    // Showing the widget can deliver a resize event, which reaches Resized, so both bitmaps must
    // exist by now.
    area_->show();
    QApplication::processEvents();
}

QtPageWindow::~QtPageWindow() {
    // The DCs draw on the bitmaps and must go first; left to member order, overlay_ would be
    // destroyed before them.
    dcs_.clear();
    // Child windows belong to whoever made them.
    for (QObject* child : area_->viewport()->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            w->hide();
            w->setParent(nullptr);
        }
    area_.reset();
}

QWidget* QtPageWindow::ChildParent() {
    return area_->viewport();
}

POINT QtPageWindow::ScrollPosition() const {
    return {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
}

void QtPageWindow::UpdateRanges() {
    const SIZE client = ClientSize();
    // The range is what doesn't fit: a canvas of 1000 in a client of 300 scrolls from 0 to 700,
    // and a smaller canvas not at all.
    area_->horizontalScrollBar()->setRange(0, std::max<int>(0, canvas_.cx - client.cx));
    area_->verticalScrollBar()->setRange(0, std::max<int>(0, canvas_.cy - client.cy));
    area_->horizontalScrollBar()->setPageStep(std::max<int>(1, client.cx));
    area_->verticalScrollBar()->setPageStep(std::max<int>(1, client.cy));
}

void QtPageWindow::SetScrollSizes(SIZE canvas) {
    canvas_ = {std::max<LONG>(0, canvas.cx), std::max<LONG>(0, canvas.cy)};
    UpdateRanges();
}

// Qt limits the values to the current range, so the scroll sizes have to be set before this call.
void QtPageWindow::ScrollTo(POINT p) {
    area_->horizontalScrollBar()->setValue(p.x);
    area_->verticalScrollBar()->setValue(p.y);
}

POINT QtPageWindow::ScreenToClient(POINT screen) const {
    const QPoint p = area_->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return {p.x(), p.y()};
}

void QtPageWindow::Invalidate(const RECT* client, bool erase) {
    // RECT excludes its right and bottom edges while a QRect made from two points includes them,
    // hence the -1. A null rectangle means the whole viewport.
    const QRect r = client ? QRect(QPoint(client->left, client->top), QPoint(client->right - 1, client->bottom - 1))
                           : area_->viewport()->rect();
    if (erase) erase_ += r;
    area_->viewport()->update(r);
}

DeviceContext* QtPageWindow::GetDC() {
    dcs_.push_back(std::make_unique<DeviceContext>(backing_));
    return dcs_.back().get();
}

void QtPageWindow::ReleaseDC(DeviceContext* dc) {
    const auto it = std::find_if(dcs_.begin(), dcs_.end(), [dc](const auto& d) { return d.get() == dc; });
    // A pointer that isn't in the list is ignored. After a release the whole viewport is
    // repainted, as what the DC touched isn't recorded.
    if (it == dcs_.end()) return;
    dcs_.erase(it);
    area_->viewport()->update();
}

DeviceContext* QtPageWindow::GetOverlayDC() {
    overlayUsed_ = true;
    dcs_.push_back(std::make_unique<DeviceContext>(overlay_));
    return dcs_.back().get();
}

void QtPageWindow::ClearOverlay() {
    // Black has no colour bits set, so XOR with it leaves the backing pixels as they are.
    overlay_.Fill(0xFF000000);
    overlayUsed_ = false;
    area_->viewport()->update();
}

// Shown pixels of r (client pixels inside both images) into out, r's top-left going to `at`.
void QtPageWindow::ComposeInto(const QRect& r, QImage& out, QPoint at) const {
    const QImage& back = backing_.Impl()->Pixels();
    const QImage& mask = overlay_.Impl()->Pixels();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Works on raw 32-bit pixels: a white mask pixel turns white into black and black into
        // white. Alpha is left out of the XOR and set to opaque.
        const auto* b = reinterpret_cast<const QRgb*>(back.constScanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y - r.top() + at.y())) + at.x();
        for (int x = r.left(); x <= r.right(); ++x)
            o[x - r.left()] = 0xFF000000u | ((b[x] ^ m[x]) & 0x00FFFFFFu);
    }
}

Bitmap QtPageWindow::Shown() const {
    Bitmap shown(backing_.Width(), backing_.Height());
    QImage& out = shown.Impl()->Pixels();
    if (overlayUsed_ && overlay_.Width() == backing_.Width() && overlay_.Height() == backing_.Height())
        ComposeInto(out.rect(), out, {0, 0});
    else
        out = backing_.Impl()->Pixels().copy();
    return shown;
}

void QtPageWindow::ResizeClient(int width, int height) {
    area_->resize(std::max(1, width), std::max(1, height));
    QApplication::processEvents();
}

void QtPageWindow::Update() {
    QApplication::processEvents();
    area_->viewport()->repaint();
}

void QtPageWindow::Paint(const QRect& update, QPainter& out) {
    const QRegion erase = erase_.intersected(update);
    // Taken off before the handler runs, so an erase that the handler itself requests is kept for
    // the next paint.
    erase_ -= update;
    // With a handler, only the areas marked for erasing turn white and the rest keeps its pixels.
    // Without one, the whole update rectangle is filled when no erase is pending in it.
    if (!erase.isEmpty() || !paint_) {
        QPainter& p = backing_.Impl()->Painter();
        for (const QRect& r : erase.isEmpty() ? QRegion(update) : erase) p.fillRect(r, Qt::white);
    }
    if (paint_) {
        DeviceContext dc(backing_);
        // QRect's right and bottom are inclusive, so one is added to get the exclusive edges of a
        // RECT.
        const RECT r{update.left(), update.top(), update.right() + 1, update.bottom() + 1};
        const Region clip = Region::Rect(r);
        dc.SelectClipRgn(&clip);
        paint_(dc, r);
    }
    // ComposeInto reads scan lines without checking bounds, so the area is cut to both images
    // first.
    const QRect area = update.intersected(backing_.Impl()->image.rect()).intersected(overlay_.Impl()->image.rect());
    if (!overlayUsed_ || area.isEmpty()) {
        out.drawImage(update, backing_.Impl()->Pixels(), update);
        return;
    }
    QImage shown(area.size(), QImage::Format_RGB32);
    ComposeInto(area, shown, {0, 0});
    out.drawImage(area.topLeft(), shown);
}

void QtPageWindow::Resized(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != backing_.Width() || height != backing_.Height()) {
        // Outstanding DCs keep drawing on the old image; the next paint fills the new one.
        backing_ = Bitmap(width, height);
        backing_.Fill(0xFFFFFFFF);
        // The feedback keeps its place on what remains of the client area.
        Bitmap overlay(width, height);
        {
            QPainter p(&overlay.Impl()->Pixels());
            p.drawImage(0, 0, overlay_.Impl()->Pixels());
        }
        overlay_ = overlay;
    }
    // The ranges are updated before the size handler is called, so it already sees the new ones.
    // It is called even if the size stayed the same.
    UpdateRanges();
    if (size_) size_(width, height);
}

}  // namespace

// The concrete class is local to its source file, so windows are made through this function.
std::unique_ptr<PageWindow> PageWindow::Create(int width, int height) {
    return std::make_unique<QtPageWindow>(width, height);
}

}  // namespace platform
