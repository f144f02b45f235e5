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

class ScrollArea;

class QtPageWindow : public PageWindow {
  public:
    QtPageWindow(int width, int height);
    ~QtPageWindow() override;

    SIZE ClientSize() const override { return {backing_.Width(), backing_.Height()}; }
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
    std::vector<std::unique_ptr<DeviceContext>> dcs_;
    QRegion erase_;
};

class ScrollArea : public QAbstractScrollArea {
  public:
    explicit ScrollArea(QtPageWindow& owner) : owner_(owner) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    EnsureGuiApplication();
    area_ = std::make_unique<ScrollArea>(*this);
    area_->resize(std::max(1, width), std::max(1, height));
    backing_ = Bitmap(std::max(1, width), std::max(1, height));
    backing_.Fill(0xFFFFFFFF);
    area_->show();
    QApplication::processEvents();
}

QtPageWindow::~QtPageWindow() {
    dcs_.clear();
    area_.reset();
}

POINT QtPageWindow::ScrollPosition() const {
    return {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
}

void QtPageWindow::UpdateRanges() {
    const SIZE client = ClientSize();
    area_->horizontalScrollBar()->setRange(0, std::max<int>(0, canvas_.cx - client.cx));
    area_->verticalScrollBar()->setRange(0, std::max<int>(0, canvas_.cy - client.cy));
    area_->horizontalScrollBar()->setPageStep(std::max<int>(1, client.cx));
    area_->verticalScrollBar()->setPageStep(std::max<int>(1, client.cy));
}

void QtPageWindow::SetScrollSizes(SIZE canvas) {
    canvas_ = {std::max<LONG>(0, canvas.cx), std::max<LONG>(0, canvas.cy)};
    UpdateRanges();
}

void QtPageWindow::ScrollTo(POINT p) {
    area_->horizontalScrollBar()->setValue(p.x);
    area_->verticalScrollBar()->setValue(p.y);
}

POINT QtPageWindow::ScreenToClient(POINT screen) const {
    const QPoint p = area_->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    return {p.x(), p.y()};
}

void QtPageWindow::Invalidate(const RECT* client, bool erase) {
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
    if (it == dcs_.end()) return;
    dcs_.erase(it);
    area_->viewport()->update();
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
    erase_ -= update;
    if (!erase.isEmpty() || !paint_) {
        QPainter& p = backing_.Impl()->Painter();
        for (const QRect& r : erase.isEmpty() ? QRegion(update) : erase) p.fillRect(r, Qt::white);
    }
    if (paint_) {
        DeviceContext dc(backing_);
        const RECT r{update.left(), update.top(), update.right() + 1, update.bottom() + 1};
        const Region clip = Region::Rect(r);
        dc.SelectClipRgn(&clip);
        paint_(dc, r);
    }
    out.drawImage(update, backing_.Impl()->Pixels(), update);
}

void QtPageWindow::Resized(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != backing_.Width() || height != backing_.Height()) {
        // Outstanding DCs keep drawing on the old image; the next paint fills the new one.
        backing_ = Bitmap(width, height);
        backing_.Fill(0xFFFFFFFF);
    }
    UpdateRanges();
    if (size_) size_(width, height);
}

}  // namespace

std::unique_ptr<PageWindow> PageWindow::Create(int width, int height) {
    return std::make_unique<QtPageWindow>(width, height);
}

}  // namespace platform
