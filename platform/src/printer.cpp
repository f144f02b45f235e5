#include "platform/printer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <optional>

#include "platform/src/qtbridge.h"

namespace platform {

namespace {

class QtPrinterDevice : public PrinterDevice {
  public:
    explicit QtPrinterDevice(PrinterOptions options) : PrinterDevice(std::move(options)) {}
    ~QtPrinterDevice() override {
        if (painter_) EndJob();
    }

    bool BeginJob() override {
        if (painter_ || failed_) return false;
        EnsureGuiApplication();
        const bool toPdf = !options_.pdfPath.empty();
        if (!toPdf && QPrinterInfo::defaultPrinter().isNull()) return Fail();
        printer_.emplace(QPrinter::HighResolution);
        printer_->setResolution(options_.dpi > 0 ? options_.dpi : 300);
        printer_->setFullPage(true);
        printer_->setColorMode(options_.colour ? QPrinter::Color : QPrinter::GrayScale);
        printer_->setDocName(QString::fromStdString(options_.title));
        if (toPdf) {
            // The writer reports an unwritable file only when painting begins; ask first.
            QFile probe(QString::fromStdString(options_.pdfPath.string()));
            if (!probe.open(QIODevice::WriteOnly)) return Fail();
            probe.close();
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(QString::fromStdString(options_.pdfPath.string()));
        }
        const QPageSize size(QSizeF(options_.paperWidthPoints, options_.paperHeightPoints), QPageSize::Point,
                             QString(), QPageSize::ExactMatch);
        printer_->setPageLayout(QPageLayout(size, options_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0)));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&*printer_)) {
            painter_.reset();
            return Fail();
        }
        return true;
    }

    DeviceContext* BeginPage() override {
        if (!painter_) return nullptr;
        if (dc_) EndPage();
        const int dpi = printer_->resolution();
        const QSizeF points = printer_->pageLayout().fullRect(QPageLayout::Point).size();
        const int w = std::max(1, int(std::lround(points.width() / 72.0 * dpi)));
        const int h = std::max(1, int(std::lround(points.height() / 72.0 * dpi)));
        Bitmap raster(w, h);
        raster.Fill(0xFFFFFFFF);
        dc_ = std::make_unique<DeviceContext>(raster);
        dc_->SetLogPixels(dpi);
        dc_->SetPrinting(true);
        dc_->SetTechnology(DT_RASPRINTER);
        return dc_.get();
    }

    bool EndPage() override {
        if (!painter_ || !dc_) return false;
        if (pages_ > 0 && !printer_->newPage()) failed_ = true;
        QImage image = dc_->CurrentBitmap().Impl()->Pixels();
        if (!options_.colour) image = image.convertToFormat(QImage::Format_Grayscale8);
        const QRect target(0, 0, printer_->width(), printer_->height());
        painter_->drawImage(target, image);
        dc_.reset();
        ++pages_;
        return !failed_;
    }

    bool EndJob() override {
        if (!painter_) return false;
        if (dc_) EndPage();
        if (!painter_->end()) failed_ = true;
        painter_.reset();
        return !failed_;
    }

    bool IsPrinting() const override { return painter_ != nullptr; }
    int PagesPrinted() const override { return pages_; }

  private:
    bool Fail() {
        failed_ = true;
        return false;
    }

    std::optional<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<DeviceContext> dc_;
    int pages_ = 0;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<PrinterDevice> SystemPrinterService::Open(const PrinterOptions& options) {
    return std::make_unique<QtPrinterDevice>(options);
}

}  // namespace platform
