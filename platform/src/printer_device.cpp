#include "platform/printer_device.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "platform/bitmap.h"
#include "platform/src/qtbridge.h"

namespace platform {

struct PrinterDevice::Output {
    QPainter painter;
};

PrinterDevice::PrinterDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    dpi_ = printer_->resolution();
    const QRect page = printer_->pageLayout().fullRectPixels(dpi_);
    width_ = page.width();
    height_ = page.height();
    greyscale_ = printer_->colorMode() == QPrinter::GrayScale;
}

PrinterDevice::~PrinterDevice() {
    Finish();
}

std::unique_ptr<PrinterDevice> PrinterDevice::OpenPdf(const std::filesystem::path& file, int dpi, bool landscape,
                                                      bool greyscale) {
    EnsureGuiApplication();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setColorMode(greyscale ? QPrinter::GrayScale : QPrinter::Color);
    return FromPrinter(std::move(printer));
}

std::unique_ptr<PrinterDevice> PrinterDevice::FromPrinter(std::unique_ptr<QPrinter> printer) {
    if (!printer) return nullptr;
    printer->setFullPage(true);
    return std::unique_ptr<PrinterDevice>(new PrinterDevice(std::move(printer)));
}

bool PrinterDevice::SetLandscape(bool landscape) {
    if (out_ || sheet_) return false;
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRect page = printer_->pageLayout().fullRectPixels(dpi_);
    width_ = page.width();
    height_ = page.height();
    return true;
}

DeviceContext& PrinterDevice::BeginSheet() {
    if (sheet_) EndSheet();
    Bitmap raster(width_, height_);
    raster.Fill(0xFFFFFFFF);
    sheet_ = std::make_unique<DeviceContext>(raster);
    sheet_->SetLogPixels(dpi_);
    sheet_->SetPrinting(true);
    return *sheet_;
}

bool PrinterDevice::EndSheet() {
    if (!sheet_) return !failed_;
    const Bitmap raster = sheet_->CurrentBitmap();
    sheet_.reset();
    if (!out_) {
        out_ = std::make_unique<Output>();
        if (!out_->painter.begin(printer_.get())) failed_ = true;
    } else if (!printer_->newPage()) {
        failed_ = true;
    }
    if (!failed_ && raster.Impl()) {
        QImage image = raster.Impl()->Pixels();
        if (greyscale_) image = image.convertToFormat(QImage::Format_Grayscale8);
        out_->painter.drawImage(QRect(0, 0, width_, height_), image);
    }
    ++sheets_;
    return !failed_;
}

bool PrinterDevice::Finish() {
    if (sheet_) EndSheet();
    if (out_ && out_->painter.isActive()) out_->painter.end();
    return !failed_;
}

}  // namespace platform
