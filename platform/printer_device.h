#pragma once
// A printer: its sheet size and resolution, orientation and colour mode, and one device context per
// sheet on a white raster that goes to the printer when the sheet ends. A PDF file stands in for a
// printer in tests and in the probe.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dc.h"

class QPrinter;

namespace platform {

class PrinterDevice {
  public:
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // A4 at `dpi` into a PDF file; null when the file cannot be written.
    static std::unique_ptr<PrinterDevice> OpenPdf(const std::filesystem::path& file, int dpi, bool landscape,
                                                  bool greyscale);
    // The printer a print dialog chose (the dialog's own printer object).
    static std::unique_ptr<PrinterDevice> FromPrinter(std::unique_ptr<QPrinter> printer);

    int Width() const { return width_; }    // HORZRES
    int Height() const { return height_; }  // VERTRES
    int Dpi() const { return dpi_; }        // LOGPIXELSY

    // Turns the paper before the first sheet; false once a sheet has been drawn.
    bool SetLandscape(bool landscape);

    // The next sheet's device context (the previous sheet is ended first).
    DeviceContext& BeginSheet();
    // Sends the drawn sheet; false when the printer refused it.
    bool EndSheet();
    // Ends the last sheet and the document; false when something failed.
    bool Finish();

  private:
    explicit PrinterDevice(std::unique_ptr<QPrinter> printer);
    struct Output;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<Output> out_;
    std::unique_ptr<DeviceContext> sheet_;
    int width_ = 0, height_ = 0, dpi_ = 0, sheets_ = 0;
    bool failed_ = false, greyscale_ = false;
};

}  // namespace platform
