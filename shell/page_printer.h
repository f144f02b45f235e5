#pragma once
// The page printer: turns a document's print options into printed sheets. It lists the slides to
// print, lays a sheet out as a grid of cells (slides, handouts of 1, 2, 3, 4, 6 or 9, notes pages) or
// as running text (the outline), counts the sheets and draws one sheet on a printer's device context.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "platform/dc.h"
#include "platform/printer.h"
#include "render/kbitmap.h"
#include "render/velmar_view.h"

namespace shell {

// The paper the options want: the first slide's orientation when slides are printed, else the
// handout master's; none for another code.
std::optional<bool> WantsLandscape(docmodel::CVelmarDoc& doc);

// The sheet a printer with these options draws on: width and height in pixels at its resolution.
SIZE SheetPixels(const platform::PrinterOptions& options);

class CVelmarDocPrinter;
// Binds `printer` to `doc`, counts the sheets for a printer of `options` and prints each on a job
// that `printers` opens with them; a job without a title takes the presentation's file name. The
// number of sheets, or -1 when the printer failed (its reason in `error`). No sheets: no job.
// With a span, only the sheets from `first`, `count` of them, go on the job (a part of a job that
// several processes print); the number returned is still that of all sheets.
struct SheetSpan {
    int first = 0;
    int count = -1;  // all from `first`
};
int PrintAllSheets(CVelmarDocPrinter& printer, docmodel::CVelmarDoc& doc,
                   const platform::PrinterOptions& options, platform::PrinterService& printers,
                   std::string* error = nullptr, SheetSpan span = {});
// The number of sheets PrintAllSheets prints with these options (binds `printer` to `doc`).
int CountSheets(CVelmarDocPrinter& printer, docmodel::CVelmarDoc& doc, const platform::PrinterOptions& options);

// The page printer over the page view's sheet drawing (masters, slides in their cells).
class CVelmarDocPrinter : public render::CVelmarDocPrinter {
  public:
    explicit CVelmarDocPrinter(docmodel::CVelmarDoc* doc = nullptr);

    int SetDocument(docmodel::CVelmarDoc* doc);
    docmodel::CVelmarDoc* Document() const { return doc_; }
    void CopyPrintOptions();
    // HORZRES, VERTRES and LOGPIXELSY of the device.
    void SetDevice(int width, int height, int dpi);
    // Lays the sheet out and counts the sheets.
    int Paginate();
    // Sheet `n` (from 0) on `dc`; 0 without a document or sheets.
    int PrintSheet(platform::DeviceContext& dc, int n);

    // The layout, for the print loop and tests.
    int SheetCount() const { return sheets_; }
    const std::vector<int>& PageList() const { return pageList_; }
    const std::vector<RECT>& Cells() const { return cells_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int Split() const { return split_; }
    const RECT& PrintArea() const { return printArea_; }
    const RECT& MarginRect() const { return marginRect_; }
    int GapPixels() const { return gapPx_; }
    uint32_t Flags() const { return flags_; }

  private:
    void Prepare();
    void BuildPageList();
    void UpdateHandoutGrid();
    void ComputePageAreas();
    void ComputeCells(int width, int height);
    void ComputeLayout();
    int CountOutlinePages();
    int ToPixels(int32_t units) const;
    int InchesToDevice(double inches) const;
    // Lays the outline out from the print area's top; draws on `dc` the lines of sheet `target`
    // (-1 draws nothing). Returns the last sheet used.
    int LayoutOutline(platform::DeviceContext* dc, int target);
    bool LayoutOutlineText(platform::DeviceContext* dc, std::u16string_view text, int left, int width, int target,
                           int& sheet, int& y);
    int DrawSheet(platform::DeviceContext& dc, int n);
    void PrintSheetMasterOnPaper(render::KPainter& painter, int n);

    docmodel::CVelmarDoc* doc_ = nullptr;
    uint32_t flags_ = 0x19200;
    int32_t margins_[4] = {1290, 1290, 1290, 1290};  // left, right, top, bottom
    int32_t gap_ = 3225;
    uint16_t perSheet_ = 1;
    std::string rangeText_;
    SIZE firstSlide_{};
    int slideCount_ = 1;
    int sheets_ = 0;
    int width_ = 0, height_ = 0, dpi_ = 0;
    RECT marginRect_{}, printArea_{}, notesArea_{};
    int gapPx_ = 0;
    SIZE firstSlidePx_{};
    int cellsPerSheet_ = 1, columns_ = 1, rows_ = 1;
    bool portrait_ = false;
    int split_ = 0;
    int lineHeight_ = 0;
    // The outline's entry picture, looked for once, on first use.
    std::unique_ptr<render::KBitmap> outlinePicture_;
    bool outlinePictureLooked_ = false;
    std::vector<int> pageList_;
    std::vector<RECT> cells_;
};

}  // namespace shell
