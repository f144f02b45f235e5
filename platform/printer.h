#pragma once
// The printer device: one print job of pages on a printer or into a PDF file. Each page is drawn on
// a white raster at the device resolution that covers the whole sheet; ending the page places the
// raster on the sheet.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dc.h"

namespace platform {

struct PrinterOptions {
    // Output into this PDF file; empty prints on `printerName`, or the system's default printer.
    std::filesystem::path pdfPath;
    std::string printerName;
    int copies = 1;
    bool collate = true;
    // Sheet size in points (1/72 inch), portrait; A4 unless told.
    double paperWidthPoints = 595.276;
    double paperHeightPoints = 841.89;
    bool landscape = false;
    int dpi = 300;
    bool colour = true;
    std::string title;
    // One part of a job whose sheets several processes draw, each into a PDF file of its own, that
    // JoinPrintedParts makes into the job's file.
    bool part = false;
};

class PrinterDevice {
  public:
    virtual ~PrinterDevice() = default;
    // False when there is no printer or the output cannot be written.
    virtual bool BeginJob() = 0;
    // The page's DC (LOGPIXELS, HORZRES/VERTRES and HORZSIZE/VERTSIZE of the sheet, a raster printer),
    // or null outside a job. The DC stays the device's.
    virtual DeviceContext* BeginPage() = 0;
    virtual bool EndPage() = 0;
    // False when the job failed at any step.
    virtual bool EndJob() = 0;
    virtual bool IsPrinting() const = 0;
    virtual int PagesPrinted() const = 0;
    // Why the job failed, in the toolkit's words; empty while nothing failed.
    virtual std::string ErrorText() const = 0;
    const PrinterOptions& Options() const { return options_; }

  protected:
    explicit PrinterDevice(PrinterOptions options) : options_(std::move(options)) {}
    PrinterOptions options_;
};

class PrinterService {
  public:
    virtual ~PrinterService() = default;
    virtual std::unique_ptr<PrinterDevice> Open(const PrinterOptions& options) = 0;
    // The largest copy count the queue takes; nothing when the queue cannot be asked or names none.
    virtual std::optional<int> CopiesMaximum(const std::string& printerName) {
        (void)printerName;
        return std::nullopt;
    }
};

// The toolkit's printers and PDF writer; the printing system's queues answer for their copies.
class SystemPrinterService : public PrinterService {
  public:
    std::unique_ptr<PrinterDevice> Open(const PrinterOptions& options) override;
    std::optional<int> CopiesMaximum(const std::string& printerName) override;
};

// Joins the PDF files printed as parts of one job (PrinterOptions::part), their sheets in the order
// of `parts`, into `out`. False when a part cannot be read or `out` cannot be written.
bool JoinPrintedParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& out);

}  // namespace platform
