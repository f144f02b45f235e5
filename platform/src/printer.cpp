#include "platform/printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/src/pdf_text_map.h"
#include "platform/src/qtbridge.h"

namespace platform {

namespace {

// The printing system's library, loaded the first time a queue is asked for: a program that prints
// only into files (or not at all) starts without it and the libraries it pulls in.
struct CupsLibrary {
    bool loaded = false;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsCreateDestJob) createDestJob = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsStartDestDocument) startDestDocument = nullptr;
    decltype(&::cupsCancelDestJob) cancelDestJob = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDestDocument) finishDestDocument = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&::cupsFindDestSupported) findDestSupported = nullptr;
    decltype(&::ippGetValueTag) getValueTag = nullptr;
    decltype(&::ippGetRange) getRange = nullptr;
    decltype(&::ippGetInteger) getInteger = nullptr;
};

const CupsLibrary& Cups() {
    static const CupsLibrary library = [] {
        CupsLibrary lib;
        // Never closed: the library keeps its connection state for the life of the process.
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return lib;
        bool all = true;
        const auto find = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
            all = all && entry != nullptr;
        };
        find(lib.freeDests, "cupsFreeDests");
        find(lib.getNamedDest, "cupsGetNamedDest");
        find(lib.copyDestInfo, "cupsCopyDestInfo");
        find(lib.addOption, "cupsAddOption");
        find(lib.createDestJob, "cupsCreateDestJob");
        find(lib.lastErrorString, "cupsLastErrorString");
        find(lib.startDestDocument, "cupsStartDestDocument");
        find(lib.cancelDestJob, "cupsCancelDestJob");
        find(lib.writeRequestData, "cupsWriteRequestData");
        find(lib.finishDestDocument, "cupsFinishDestDocument");
        find(lib.freeOptions, "cupsFreeOptions");
        find(lib.freeDestInfo, "cupsFreeDestInfo");
        find(lib.findDestSupported, "cupsFindDestSupported");
        find(lib.getValueTag, "ippGetValueTag");
        find(lib.getRange, "ippGetRange");
        find(lib.getInteger, "ippGetInteger");
        lib.loaded = all;
        return lib;
    }();
    return library;
}

// The queue's name and its entry in the printing system, or nothing when it has no such queue (the
// default queue for an empty name).
struct Queue {
    cups_dest_t* dest = nullptr;
    ~Queue() {
        if (dest) Cups().freeDests(1, dest);
    }
};

// A print job. Every job is drawn into a PDF file by the toolkit's writer: the file asked for, or a
// private temporary one that goes to the printing system's queue when the job ends, under the job's
// title and with its copies, collation and paper.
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
        QString output;
        if (!toPdf) {
            if (!Cups().loaded) return Fail("No printer is set up.");
            queue_.dest = Cups().getNamedDest(CUPS_HTTP_DEFAULT,
                                           options_.printerName.empty() ? nullptr : options_.printerName.c_str(), nullptr);
            if (!queue_.dest)
                return Fail(options_.printerName.empty()
                                ? "No printer is set up."
                                : "The printer \"" + options_.printerName + "\" is not available.");
            spool_.emplace();
            if (!spool_->open()) return Fail(spool_->errorString().toStdString());
            output = spool_->fileName();
        } else {
            // The writer reports an unwritable file only when painting begins; ask first.
            output = QString::fromStdString(options_.pdfPath.string());
            QFile probe(output);
            if (!probe.open(QIODevice::WriteOnly)) return Fail(probe.errorString().toStdString());
            probe.close();
        }
        printer_.emplace(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(output);
        printer_->setResolution(options_.dpi > 0 ? options_.dpi : 300);
        printer_->setFullPage(true);
        printer_->setColorMode(options_.colour ? QPrinter::Color : QPrinter::GrayScale);
        printer_->setDocName(QString::fromStdString(options_.title));
        const QPageSize size(QSizeF(options_.paperWidthPoints, options_.paperHeightPoints), QPageSize::Point,
                             QString(), QPageSize::ExactMatch);
        printer_->setPageLayout(QPageLayout(size, options_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0)));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&*printer_)) {
            painter_.reset();
            return Fail("The printer did not take the job.");
        }
        // Pictures keep their own pixels: a lossless picture is not stored as JPEG.
        painter_->setRenderHint(QPainter::LosslessImageRendering, true);
        return true;
    }

    // The sheet is drawn straight into the printer's paint engine: texts as texts, shapes as paths,
    // pictures at their own resolution. The DC's surface is the sheet's band for raster operations,
    // made only when one is drawn.
    DeviceContext* BeginPage() override {
        if (!painter_) return nullptr;
        if (dc_) EndPage();
        if (pages_ > 0 && !printer_->newPage()) failed_ = true;
        const int dpi = printer_->resolution();
        const QSizeF points = printer_->pageLayout().fullRect(QPageLayout::Point).size();
        const int w = std::max(1, int(std::lround(points.width() / 72.0 * dpi)));
        const int h = std::max(1, int(std::lround(points.height() / 72.0 * dpi)));
        Bitmap sheet(1, 1, true);
        if (sheet.IsNull()) {
            Fail("The sheet cannot be drawn.");
            return nullptr;
        }
        painter_->resetTransform();
        SurfaceImpl& surface = *sheet.Impl();
        surface.vector = painter_.get();
        surface.image = QImage();
        surface.sheet = QSize(w, h);
        surface.jobPictures = &pictures_;
        surface.jobText = &text_;
        surface.jobBand = &band_;
        dc_ = std::make_unique<DeviceContext>(sheet);
        dc_->SetLogPixels(dpi);
        dc_->SetPrinting(true);
        dc_->SetTechnology(DT_RASPRINTER);
        return dc_.get();
    }

    bool EndPage() override {
        if (!painter_ || !dc_) return false;
        SurfaceImpl& surface = *dc_->CurrentBitmap().Impl();
        surface.FlushBand();
        // Placed, the band is all paper again: the next sheet draws on it.
        if (!surface.image.isNull()) band_ = std::exchange(surface.image, QImage());
        surface.vector = nullptr;
        surface.jobPictures = nullptr;
        surface.jobText = nullptr;
        surface.jobBand = nullptr;
        dc_.reset();
        ++pages_;
        return !failed_;
    }

    bool EndJob() override {
        if (!painter_) return false;
        if (dc_) EndPage();
        if (!painter_->end()) Fail("The printer did not finish the job.");
        painter_.reset();
        const QString output = printer_->outputFileName();
        printer_.reset();
        if (!failed_ && !(options_.part ? SavePartTextMap(output.toStdString(), text_)
                                        : MendTextMaps(output.toStdString(), text_)))
            Fail("The printed file cannot be completed.");
        if (!failed_ && queue_.dest) Submit(output.toStdString());
        spool_.reset();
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

    // The paper in the printing system's terms: a size it names, else its custom size in points.
    std::string MediaName() const {
        const QPageSize size(QSizeF(options_.paperWidthPoints, options_.paperHeightPoints), QPageSize::Point,
                             QString(), QPageSize::FuzzyMatch);
        if (size.id() != QPageSize::Custom) return size.key().toStdString();
        return "Custom." + std::to_string(std::lround(options_.paperWidthPoints)) + "x" +
               std::to_string(std::lround(options_.paperHeightPoints));
    }

    void Submit(const std::string& file) {
        cups_dinfo_t* info = Cups().copyDestInfo(CUPS_HTTP_DEFAULT, queue_.dest);
        cups_option_t* settings = nullptr;
        int count = 0;
        count = Cups().addOption(CUPS_COPIES, std::to_string(std::max(1, options_.copies)).c_str(), count, &settings);
        // The queue is told the collation in its own terms, so that any driver sorts the copies.
        count = Cups().addOption("multiple-document-handling",
                              options_.collate ? "separate-documents-collated-copies"
                                               : "separate-documents-uncollated-copies",
                              count, &settings);
        count = Cups().addOption(CUPS_MEDIA, MediaName().c_str(), count, &settings);
        const char* title = options_.title.empty() ? nullptr : options_.title.c_str();
        int job = 0;
        if (Cups().createDestJob(CUPS_HTTP_DEFAULT, queue_.dest, info, &job, title, count, settings) >
                IPP_STATUS_OK_CONFLICTING ||
            job <= 0) {
            Fail(Cups().lastErrorString());
        } else if (Cups().startDestDocument(CUPS_HTTP_DEFAULT, queue_.dest, info, job, title, CUPS_FORMAT_PDF, 0, nullptr,
                                         1) != HTTP_STATUS_CONTINUE) {
            Fail(Cups().lastErrorString());
            Cups().cancelDestJob(CUPS_HTTP_DEFAULT, queue_.dest, job);
        } else {
            std::ifstream in(file, std::ios::binary);
            char buffer[65536];
            bool written = static_cast<bool>(in);
            while (written && in) {
                in.read(buffer, sizeof buffer);
                if (in.gcount() > 0)
                    written = Cups().writeRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(in.gcount())) == HTTP_STATUS_CONTINUE;
            }
            if (Cups().finishDestDocument(CUPS_HTTP_DEFAULT, queue_.dest, info) != IPP_STATUS_OK || !written)
                Fail(written ? Cups().lastErrorString() : "The printed file could not be sent.");
        }
        Cups().freeOptions(count, settings);
        if (info) Cups().freeDestInfo(info);
    }

    Queue queue_;
    std::optional<QTemporaryFile> spool_;
    std::optional<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<DeviceContext> dc_;
    int pages_ = 0;
    bool failed_ = false;
    std::string error_;
    std::unordered_map<size_t, std::vector<QImage>> pictures_;
    std::map<char16_t, char32_t> text_;
    QImage band_;
};

}  // namespace

std::unique_ptr<PrinterDevice> SystemPrinterService::Open(const PrinterOptions& options) {
    return std::make_unique<QtPrinterDevice>(options);
}

std::optional<int> SystemPrinterService::CopiesMaximum(const std::string& printerName) {
    if (printerName.empty() || !Cups().loaded) return std::nullopt;
    const Queue queue{Cups().getNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr)};
    if (!queue.dest) return std::nullopt;
    std::optional<int> maximum;
    if (cups_dinfo_t* info = Cups().copyDestInfo(CUPS_HTTP_DEFAULT, queue.dest)) {
        if (ipp_attribute_t* copies = Cups().findDestSupported(CUPS_HTTP_DEFAULT, queue.dest, info, CUPS_COPIES)) {
            int upper = 0;
            if (Cups().getValueTag(copies) == IPP_TAG_RANGE) {
                Cups().getRange(copies, 0, &upper);
                maximum = upper;
            } else if (Cups().getValueTag(copies) == IPP_TAG_INTEGER) {
                maximum = Cups().getInteger(copies, 0);
            }
        }
        Cups().freeDestInfo(info);
    }
    if (maximum && *maximum < 1) maximum.reset();
    return maximum;
}

}  // namespace platform
