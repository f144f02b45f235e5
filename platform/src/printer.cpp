#include "platform/printer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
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
        if (!toPdf) {
            const QPrinterInfo info = options_.printerName.empty()
                                          ? QPrinterInfo::defaultPrinter()
                                          : QPrinterInfo::printerInfo(QString::fromStdString(options_.printerName));
            if (info.isNull())
                return Fail(options_.printerName.empty()
                                ? "No printer is set up."
                                : "The printer \"" + options_.printerName + "\" is not available.");
            printer_.emplace(info, QPrinter::HighResolution);
        } else {
            printer_.emplace(QPrinter::HighResolution);
        }
        printer_->setResolution(options_.dpi > 0 ? options_.dpi : 300);
        printer_->setFullPage(true);
        printer_->setColorMode(options_.colour ? QPrinter::Color : QPrinter::GrayScale);
        printer_->setDocName(QString::fromStdString(options_.title));
        printer_->setCopyCount(std::max(1, options_.copies));
        printer_->setCollateCopies(options_.collate);
        if (!toPdf) {
            // The queue is told the collation in its own terms too, so that any driver sorts the copies.
            constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
            printer_->printEngine()->setProperty(
                kCupsOptions, QStringList{QStringLiteral("multiple-document-handling"),
                                          options_.collate ? QStringLiteral("separate-documents-collated-copies")
                                                           : QStringLiteral("separate-documents-uncollated-copies")});
        }
        if (toPdf) {
            // The writer reports an unwritable file only when painting begins; ask first.
            QFile probe(QString::fromStdString(options_.pdfPath.string()));
            if (!probe.open(QIODevice::WriteOnly)) return Fail(probe.errorString().toStdString());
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
            return Fail("The printer did not take the job.");
        }
        return true;
    }

    // The sheet is drawn straight into the printer's paint engine: texts as texts, shapes as paths,
    // pictures at their own resolution. The DC's surface is the sheet's band for raster operations.
    DeviceContext* BeginPage() override {
        if (!painter_) return nullptr;
        if (dc_) EndPage();
        if (pages_ > 0 && !printer_->newPage()) failed_ = true;
        const int dpi = printer_->resolution();
        const QSizeF points = printer_->pageLayout().fullRect(QPageLayout::Point).size();
        const int w = std::max(1, int(std::lround(points.width() / 72.0 * dpi)));
        const int h = std::max(1, int(std::lround(points.height() / 72.0 * dpi)));
        Bitmap sheet(w, h, true);
        if (sheet.IsNull()) {
            Fail("The sheet cannot be drawn.");
            return nullptr;
        }
        sheet.Fill(0xFFFFFFFFu);  // the paper
        painter_->resetTransform();
        sheet.Impl()->vector = painter_.get();
        sheet.Impl()->jobPictures = &pictures_;
        dc_ = std::make_unique<DeviceContext>(sheet);
        dc_->SetLogPixels(dpi);
        dc_->SetPrinting(true);
        dc_->SetTechnology(DT_RASPRINTER);
        return dc_.get();
    }

    bool EndPage() override {
        if (!painter_ || !dc_) return false;
        dc_->CurrentBitmap().Impl()->FlushBand();
        dc_->CurrentBitmap().Impl()->vector = nullptr;
        dc_->CurrentBitmap().Impl()->jobPictures = nullptr;
        dc_.reset();
        ++pages_;
        return !failed_;
    }

    bool EndJob() override {
        if (!painter_) return false;
        if (dc_) EndPage();
        if (!painter_->end()) Fail("The printer did not finish the job.");
        painter_.reset();
        return !failed_;
    }

    bool IsPrinting() const override { return painter_ != nullptr; }
    int PagesPrinted() const override { return pages_; }
    std::string ErrorText() const override { return error_; }

  private:
    bool Fail(std::string why) {
        if (!failed_ && error_.empty()) error_ = std::move(why);
        failed_ = true;
        return false;
    }

    std::optional<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<DeviceContext> dc_;
    int pages_ = 0;
    bool failed_ = false;
    std::string error_;
    std::unordered_map<size_t, std::vector<QImage>> pictures_;
};

}  // namespace

std::unique_ptr<PrinterDevice> SystemPrinterService::Open(const PrinterOptions& options) {
    return std::make_unique<QtPrinterDevice>(options);
}

}  // namespace platform
