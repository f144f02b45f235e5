/*
 * Turns the document's print settings into numbered sheets and draws them on a printer device.
 * SetDocument copies the settings and lists the slides to print, SetDevice stores the paper in
 * pixels, and Paginate derives grid, areas and cells from both and counts the sheets; DrawSheet
 * does nothing unless that count is positive. Slides, handouts and notes fill a fixed number of
 * cells per sheet, while the outline flows as text and is counted by a dry run of its own layout.
 * PrintAllSheets drives these steps inside one print job.
 */
#include "shell/page_printer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "docmodel/decode_ahead.h"
#include "docmodel/context.h"
#include "docmodel/frame_cache.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/font.h"
#include "render/gdipluspainter.h"
#include "shell/print_options.h"

namespace shell {
namespace {

// The kinds of sheet that have a master drawn beneath their content. Plain slide printing is not
// among them, so its print area stays the margin rectangle.
constexpr uint32_t kMasterSheets = kPrintHandouts | kPrintNotes | kPrintOutline;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Master page index of the handout master (handouts, outline) or the notes master.
int SheetMasterIndex(const docmodel::CVelmarDoc& doc, uint32_t flags) {
    return doc.FindMasterPageIndex(flags & (kPrintHandouts | kPrintOutline) ? docmodel::kHandoutMaster
                                                                            : docmodel::kNotesMaster,
                                   0);
}

// The placeholder of `kind` on master `master`, in master units, with the master's size.
bool MasterPlaceholder(docmodel::CVelmarDoc& doc, int master, int kind, RECT& rect, SIZE& size) {
    const docmodel::PageRecord* page = master >= 0 ? doc.GetMasterPage(master) : nullptr;
    if (!page) return false;
    for (const auto& obj : page->objects) {
        // The first object of the kind decides, and later ones are not looked at. Its frame may be
        // stored with swapped edges, hence the min and max below.
        if (obj->placeholderKind != kind) continue;
        const RECT& f = obj->frame;
        rect = {std::min(f.left, f.right), std::min(f.top, f.bottom), std::max(f.left, f.right),
                std::max(f.top, f.bottom)};
        size = {page->props.width, page->props.height};
        return size.cx > 0 && size.cy > 0;
    }
    return false;
}

std::string Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

// Every code unit from 256 up counts as a break, so Hangul text can wrap after any syllable, while
// Latin words wrap only after a space or tab.
bool IsOutlineBreakChar(char16_t c) {
    return c == u' ' || c == u'\t' || c >= 256;
}

// Cuts `line` to what fits `width`, after the last break that fits when there is one, never shorter
// than one character; the remainder goes to `rest`.
void WrapOutlineLine(const platform::DeviceContext& dc, std::u16string& line, std::u16string& rest, int width) {
    rest.clear();
    if (line.empty() || dc.GetTextExtent(line).cx <= width) return;
    // If seven characters of "alpha beta" fit, fits ends at 7 and afterBreak at 6, so the line
    // becomes "alpha " and the rest "beta".
    size_t fits = 0, afterBreak = 0;
    for (size_t n = 1; n <= line.size(); ++n) {
        if (dc.GetTextExtent(std::u16string_view(line).substr(0, n)).cx > width) break;
        fits = n;
        if (IsOutlineBreakChar(line[n - 1])) afterBreak = n;
    }
    size_t cut = afterBreak ? afterBreak : fits;
    // Taking at least one character makes the rest shorter on every call, which is what ends the
    // loop in LayoutOutlineText even when the width is zero or negative.
    cut = std::max<size_t>(cut, 1);
    rest = line.substr(cut);
    line.resize(cut);
}

platform::Font OutlineFont(int dpi) {
    platform::LOGFONTA lf;
    // A negative height asks for the character height without internal leading. 14 points at 300
    // dpi give 14 * 300 / 72 = 58 pixels after truncation.
    lf.lfHeight = -(14 * dpi / 72);
    lf.lfCharSet = 129;  // Hangul
    const std::string face = platform::FromUtf16(u"굴림");
    std::memcpy(lf.lfFaceName.data(), face.data(), std::min(face.size(), lf.lfFaceName.size() - 1));
    return platform::Font::FromLogFont(lf);
}

}  // namespace

// Slides follow the first slide's orientation; handouts, notes and outline follow the page
// orientation stored for the handout master. No value comes back when there is no first slide or
// the code is neither 0 nor 1, which leaves the choice to the caller.
std::optional<bool> WantsLandscape(docmodel::CVelmarDoc& doc) {
    const uint32_t flags = doc.printSettings().flags;
    const bool slides = (flags & kPrintSlides) || !(flags & (kPrintHandouts | kPrintNotes | kPrintOutline));
    const docmodel::PageRecord* first = doc.slides().at(0);
    if (!first) return std::nullopt;
    const int code = slides ? first->props.orientation : doc.GetPageOrientation(0, docmodel::kHandoutMaster);
    if (code != 0 && code != 1) return std::nullopt;
    return code == 1;
}

// Paper sizes are in points, 72 to the inch: a width of 595 at 300 dpi becomes 2479 pixels. A
// missing dpi counts as 300, and each side is at least one pixel.
SIZE SheetPixels(const platform::PrinterOptions& options) {
    const int dpi = options.dpi > 0 ? options.dpi : 300;
    const int w = std::max(1, static_cast<int>(std::lround(options.paperWidthPoints / 72.0 * dpi)));
    const int h = std::max(1, static_cast<int>(std::lround(options.paperHeightPoints / 72.0 * dpi)));
    return options.landscape ? SIZE{h, w} : SIZE{w, h};
}

// SetDevice only stores its values, so Paginate has to come last: it redoes the grid, which
// SetDocument worked out with the orientation of the previous device.
int CountSheets(CVelmarDocPrinter& printer, docmodel::CVelmarDoc& doc, const platform::PrinterOptions& options) {
    printer.SetDocument(&doc);
    const SIZE sheet = SheetPixels(options);
    printer.SetDevice(sheet.cx, sheet.cy, options.dpi > 0 ? options.dpi : 300);
    return printer.Paginate();
}

// Returns the sheet count of the whole document even when `span` covers only a part, 0 when there
// is nothing to print and -1 on failure. The error text is filled in only once a device has been
// opened, since it comes from that device.
int PrintAllSheets(CVelmarDocPrinter& printer, docmodel::CVelmarDoc& doc,
                   const platform::PrinterOptions& options, platform::PrinterService& printers,
                   std::string* error, SheetSpan span) {
    const int sheets = CountSheets(printer, doc, options);
    if (sheets == 0) return 0;
    const int first = std::clamp(span.first, 0, sheets);
    // A negative count means through to the last sheet. With 5 sheets, first 3 and count 4, the
    // end is clamped to 5.
    const int end = span.count < 0 ? sheets : std::clamp(first + span.count, first, sheets);
    platform::PrinterOptions job = options;
    if (job.title.empty()) job.title = platform::FromUtf16(doc.view().fileName, platform::CodePage::Utf8);
    std::unique_ptr<platform::PrinterDevice> device = printers.Open(job);
    if (!device) return -1;
    const auto failed = [&] {
        if (error) *error = device->ErrorText();
        return -1;
    };
    if (!device->BeginJob()) return failed();
    // The pictures of the slides printed are decoded on workers while the sheets before them are drawn;
    // a part of a job takes the slides of its own sheets, as far as they go evenly onto the sheets.
    std::vector<int> slides = printer.PageList();
    if (first > 0 || end < sheets) {
        // Rounded up: 10 slides on 3 sheets count as 4 per sheet, so a span holding only sheet 1
        // takes the list entries 4 to 7.
        const size_t perSheet = std::max<size_t>(1, (slides.size() + size_t(sheets) - 1) / size_t(sheets));
        const size_t from = std::min(slides.size(), size_t(first) * perSheet);
        const size_t to = std::min(slides.size(), size_t(end) * perSheet);
        slides = std::vector<int>(slides.begin() + std::ptrdiff_t(from), slides.begin() + std::ptrdiff_t(to));
    }
    docmodel::PictureDecodeAhead ahead(doc.GetBinCache(), docmodel::SlidePictureItems(doc, slides), 3,
                                       docmodel::FrameCache::kDefaultBudget);
    bool ok = true;
    for (int n = first; n < end && ok; ++n) {
        ahead.Feed();
        platform::DeviceContext* dc = device->BeginPage();
        ok = dc != nullptr;
        if (ok) printer.PrintSheet(*dc, n);
        ok = ok && device->EndPage();
    }
    // EndJob stands on the left of && so that it runs even after a page has failed; the other way
    // round, a failed page would leave the job open.
    ok = device->EndJob() && ok;
    return ok ? sheets : failed();
}

CVelmarDocPrinter::CVelmarDocPrinter(docmodel::CVelmarDoc* doc) {
    if (doc) SetDocument(doc);
}

int CVelmarDocPrinter::SetDocument(docmodel::CVelmarDoc* doc) {
    doc_ = doc;
    render::CVelmarDocPrinter::SetDocument(doc);
    if (!doc_) return 1;
    const docmodel::PageRecord* first = doc_->slides().at(0);
    firstSlide_ = first ? SIZE{first->props.width, first->props.height} : SIZE{};
    // The count must be set before CopyPrintOptions, because the page list built there checks
    // slide indexes against it.
    slideCount_ = doc_->slides().count();
    CopyPrintOptions();
    return 1;
}

void CVelmarDocPrinter::CopyPrintOptions() {
    if (!doc_) return;
    const docmodel::PrintSettings& print = doc_->printSettings();
    flags_ = print.flags;
    std::copy(print.margins.begin(), print.margins.end(), margins_);
    gap_ = print.value;
    perSheet_ = print.printKind;
    rangeText_ = print.rangeText.value_or(std::string());
    Prepare();
}

// Works from the copied members, so flags, cells per sheet and range text must be in place before
// this runs.
void CVelmarDocPrinter::Prepare() {
    UpdateHandoutGrid();
    BuildPageList();
}

void CVelmarDocPrinter::SetDevice(int width, int height, int dpi) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
    portrait_ = width < height;
}

// 16384 units make one inch, so 8192 units at 300 dpi are 150 pixels. The product is taken in 64
// bits because large coordinates times a printer's dpi can exceed 32.
int CVelmarDocPrinter::ToPixels(int32_t units) const {
    return static_cast<int>(int64_t(units) * dpi_ / 16384);
}

int CVelmarDocPrinter::InchesToDevice(double inches) const {
    return static_cast<int>(inches * dpi_);
}

// The range flags are tested in a fixed order and the first one set wins; with none set the list
// stays empty and Paginate finds no sheets. Slides are kept in the order asked for, and a slide
// named twice is printed twice.
void CVelmarDocPrinter::BuildPageList() {
    pageList_.clear();
    if (!doc_) return;
    const int count = slideCount_;
    // Every range goes through this filter, so the branches may pass indexes that are out of range
    // or hidden. Hidden slides are dropped unless kPrintHidden is set.
    const auto add = [&](int index) {
        if (index < 0 || index >= count) return;
        if (!(flags_ & kPrintHidden) && doc_->IsSlideHidden(index)) return;
        pageList_.push_back(index);
    };
    const int current = doc_->GetCurrentPageIndex(true);
    if (flags_ & kRangeAll) {
        for (int i = 0; i < count; ++i) add(i);
    } else if (flags_ & kRangeCurrent) {
        add(current);
    } else if (flags_ & kRangeFromCurrent) {
        for (int i = current; i < count; ++i) add(i);
    } else if (flags_ & kRangeToCurrent) {
        for (int i = 0; i <= current && i < count; ++i) add(i);
    } else if (flags_ & kRangeText) {
        size_t pos = 0;
        // Without a further comma, `comma` becomes the text's length and pos moves one past it,
        // which ends the loop after the last item.
        while (pos <= rangeText_.size()) {
            const size_t comma = std::min(rangeText_.find(',', pos), rangeText_.size());
            std::string item;
            for (char c : Trim(std::string_view(rangeText_).substr(pos, comma - pos)))
                if (c != ' ' && c != '\t') item.push_back(c);
            pos = comma + 1;
            if (item.empty()) continue;
            const size_t dash = item.find('-');
            // A single number outside 1 to count is dropped, whereas the ends of a range are
            // clamped: with 10 slides, "12" adds nothing but "8-12" adds 8, 9 and 10.
            if (dash == std::string::npos || dash == 0) {
                const int n = std::atoi(item.c_str());
                if (n >= 1 && n <= count) add(n - 1);
                continue;
            }
            // The upper bound is kept at 1 or more because std::clamp needs ordered bounds; with
            // no slides at all, `add` then rejects the index.
            const int a = std::clamp(std::atoi(item.substr(0, dash).c_str()), 1, std::max(count, 1));
            const int b = std::clamp(std::atoi(item.c_str() + dash + 1), 1, std::max(count, 1));
            // Runs downwards when the first number is larger, so "5-3" prints 5, 4, 3. The test
            // sits after `add`, so that equal ends add one slide.
            for (int n = a;; n += a < b ? 1 : -1) {
                add(n - 1);
                if (n == b) break;
            }
        }
    } else if (flags_ & kRangeCustomShow) {
        std::string name;
        for (char c : rangeText_)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') name.push_back(c);
        // Only the first show with a matching name is used. The unsigned comparison below discards
        // large slide values before they are cast to int.
        for (const docmodel::NamedSlideList& show : doc_->customShows()) {
            if (platform::FromUtf16(show.name) != name) continue;
            for (uint32_t slide : show.slides)
                if (slide < static_cast<uint32_t>(count)) add(static_cast<int>(slide));
            break;
        }
    }
}

// Picks the grid for the paper's orientation, with the outline taking precedence over handouts and
// an unlisted count falling back to one cell. ComputePageAreas may swap columns and rows
// afterwards, so each layout has to start again from here.
void CVelmarDocPrinter::UpdateHandoutGrid() {
    const bool p = portrait_;
    struct Grid { int cols, rows, split; };
    Grid g{1, 1, p ? 1 : 0};
    if (flags_ & kPrintOutline) {
        g = {1, 1, p ? 1 : 0};
    } else if (flags_ & kPrintHandouts) {
        switch (perSheet_) {
            case 2: g = p ? Grid{1, 2, 0} : Grid{2, 1, 1}; break;
            case 3: g = p ? Grid{1, 3, 0} : Grid{3, 1, 1}; break;
            case 4: g = p ? Grid{2, 2, 0} : Grid{2, 2, 1}; break;
            case 6: g = p ? Grid{2, 3, 1} : Grid{3, 2, 1}; break;
            case 9: g = p ? Grid{3, 3, 1} : Grid{3, 3, 0}; break;
            default: break;
        }
    }
    columns_ = g.cols;
    rows_ = g.rows;
    split_ = g.split;
    cellsPerSheet_ = columns_ * rows_;
}

void CVelmarDocPrinter::ComputePageAreas() {
    gapPx_ = ToPixels(gap_);
    firstSlidePx_ = {ToPixels(firstSlide_.cx), ToPixels(firstSlide_.cy)};
    // The margins are stored in the order left, right, top, bottom, which is why index 2 supplies
    // the top and index 1 the right.
    marginRect_ = {ToPixels(margins_[0]), ToPixels(margins_[2]), width_ - ToPixels(margins_[1]),
                   height_ - ToPixels(margins_[3])};
    printArea_ = marginRect_;
    notesArea_ = {};
    if (doc_ && (flags_ & kMasterSheets)) {
        const int master = SheetMasterIndex(*doc_, flags_);
        // When several flags are set, handouts and outline win over notes, matching the choice of
        // master in SheetMasterIndex.
        const bool notes = (flags_ & (kPrintHandouts | kPrintOutline)) == 0;
        RECT rect;
        SIZE size;
        // Without a usable placeholder the print area remains the whole margin rectangle.
        if (MasterPlaceholder(*doc_, master, notes ? 12 : 14, rect, size)) {
            FitSlideRect(rect, marginRect_, flags_, dpi_);
            printArea_ = rect;
        }
        if (notes && MasterPlaceholder(*doc_, master, 13, rect, size)) {
            FitSlideRect(rect, marginRect_, flags_, dpi_);
            notesArea_ = rect;
        }
    }
    if (flags_ & kPrintThreePerSheet) {
        if (split_ == 0) firstSlidePx_.cx *= 2;
        else firstSlidePx_.cy *= 2;
    }
    if (cellsPerSheet_ >= 2) {
        const bool tall = Height(printArea_) > Width(printArea_), wide = Width(printArea_) > Height(printArea_);
        // Turns the grid to suit the area really available: 3 columns by 2 rows become 2 by 3 if
        // the master's placeholder is taller than wide. The number of cells stays the same, so
        // cellsPerSheet_ remains valid.
        if ((tall && rows_ < columns_) || (wide && columns_ < rows_)) std::swap(columns_, rows_);
    }
}

void CVelmarDocPrinter::ComputeCells(int width, int height) {
    cells_.clear();
    if (flags_ & kPrintOutline) return;
    // The gaps are taken off first: a width of 2000 with 2 columns and a gap of 100 gives cells of
    // 950, starting at offsets 0 and 1050. Pixels lost to the division stay unused at the right
    // and bottom.
    const int cw = (width - gapPx_ * (columns_ - 1)) / columns_;
    const int ch = (height - gapPx_ * (rows_ - 1)) / rows_;
    uint32_t order = flags_ & (kOrderAcross | kOrderDown);
    // Without an order flag, a grid with more rows than columns is filled by column: 2 by 3 puts
    // the first three slides in the left column. A single row is always filled across.
    if ((order == 0 && columns_ == 1) || rows_ == 1) order = kOrderAcross;
    else if (order == 0 && columns_ < rows_) order = kOrderDown;
    const auto cell = [&](int c, int r) {
        const int x = printArea_.left + c * (cw + gapPx_), y = printArea_.top + r * (ch + gapPx_);
        cells_.push_back({x, y, x + cw, y + ch});
    };
    if (order & kOrderDown) {
        for (int c = 0; c < columns_; ++c)
            for (int r = 0; r < rows_; ++r) cell(c, r);
    } else {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c) cell(c, r);
    }
}

// The steps depend on each other: the areas need the fresh grid, and the cells need the final
// areas and any swapped grid. The first slide's size is read again here, but the page list is left
// as SetDocument built it.
void CVelmarDocPrinter::ComputeLayout() {
    if (doc_) {
        const docmodel::PageRecord* first = doc_->slides().at(0);
        firstSlide_ = first ? SIZE{first->props.width, first->props.height} : SIZE{};
    }
    UpdateHandoutGrid();
    ComputePageAreas();
    ComputeCells(Width(printArea_), Height(printArea_));
}

int CVelmarDocPrinter::Paginate() {
    ComputeLayout();
    if (flags_ & kPrintOutline)
        sheets_ = pageList_.empty() ? 0 : CountOutlinePages();
    else
        sheets_ = (static_cast<int>(pageList_.size()) + cellsPerSheet_ - 1) / cellsPerSheet_;
    return sheets_;
}

int CVelmarDocPrinter::CountOutlinePages() {
    // The dry run returns the index of the last sheet, counted from 0. An empty list would still
    // give 1, which is why Paginate tests for that first.
    return LayoutOutline(nullptr, -1) + 1;
}

// Lays out each newline-separated line, moving `sheet` and `y` on for the next call. Text is drawn
// only on the target sheet, but measured on all of them; a target of -1 therefore draws nothing.
bool CVelmarDocPrinter::LayoutOutlineText(platform::DeviceContext* dc, std::u16string_view text, int left,
                                          int width, int target, int& sheet, int& y) {
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t nl = std::min(text.find(u'\n', pos), text.size());
        std::u16string line(text.substr(pos, nl - pos));
        pos = nl + 1;
        for (;;) {
            std::u16string rest;
            if (dc) WrapOutlineLine(*dc, line, rest, width);
            // The second condition stops a line taller than the area from starting new sheets
            // forever: at the top of a sheet it is placed regardless.
            if (y + lineHeight_ > printArea_.bottom && y > printArea_.top) {
                ++sheet;
                y = printArea_.top;
            }
            if (sheet == target && dc && !line.empty()) dc->TextOut(left, y, line);
            y += lineHeight_;
            if (rest.empty()) break;
            line = std::move(rest);
        }
        if (nl == text.size()) break;
    }
    return true;
}

// Walks the whole outline from its start for each sheet printed, since a sheet's first line
// depends on everything before it. The result is the last sheet's index only when target is -1,
// because printing stops early.
int CVelmarDocPrinter::LayoutOutline(platform::DeviceContext* dc, int target) {
    // Counting and printing measure with the same font from the same start, so that the count is
    // the number of sheets printed.
    platform::Bitmap scratch(1, 1);
    platform::DeviceContext measure(scratch);
    measure.SetLogPixels(dpi_);
    platform::DeviceContext& out = dc ? *dc : measure;
    const platform::Font oldFont = out.SelectFont(OutlineFont(dpi_));
    if (dc) {
        dc->SetBkMode(platform::TRANSPARENT);
        dc->SetTextColor(0);
    }
    // A line is at least as high as the slide picture, 0.1875 inch, plus a gap of 0.08: at 300 dpi
    // no less than 56 + 24 = 80 pixels.
    lineHeight_ = std::max<int>(out.GetTextExtent(u" ").cy, InchesToDevice(0.1875)) + InchesToDevice(0.08);
    int sheet = 0;
    int y = printArea_.top + InchesToDevice(0.08);
    const int x0 = printArea_.left + InchesToDevice(0.08);
    const int textLeft = x0 + InchesToDevice(1 + 3 * 0.08 + 0.21875);
    const int width = printArea_.right - textLeft;
    platform::DeviceContext* draw = dc ? dc : &measure;
    for (int slide : pageList_) {
        // The same break test as in LayoutOutlineText, made here first so that the slide number
        // and picture land on the sheet of the title's first line.
        if (y + lineHeight_ > printArea_.bottom && y > printArea_.top) {
            ++sheet;
            y = printArea_.top;
        }
        if (dc && sheet == target) {
            const std::u16string number = platform::ToUtf16(std::to_string(slide + doc_->firstSlideNumber()));
            const SIZE extent = dc->GetTextExtent(number);
            // Right-aligns the number in a column one inch wide.
            dc->TextOut(x0 + InchesToDevice(1) - extent.cx, y, number);
            if (!outlinePictureLooked_) {
                // Set before loading, so a picture that cannot be loaded is not tried again for
                // every slide.
                outlinePictureLooked_ = true;
                outlinePicture_ = render::LoadIconImage("Outline/OutlineViewCurrent.png", TRUE);
            }
            if (outlinePicture_ && outlinePicture_->HasImage()) {
                const int left = x0 + InchesToDevice(1.08);
                const RECT box{left, y, left + InchesToDevice(0.21875), y + InchesToDevice(0.1875)};
                const SIZE size = outlinePicture_->GetSize();
                outlinePicture_->DrawWithGdi(*dc, box, RECT{0, 0, size.cx, size.cy}, platform::SRCCOPY);
            }
        }
        std::u16string title;
        doc_->GetSlideTitle(slide, title, true);
        // A blank stands in for a missing title, so the text is never empty; whitespace-only
        // bodies below are skipped and take no room.
        if (title.empty()) title = u" ";
        LayoutOutlineText(draw, title, textLeft, width, dc ? target : -1, sheet, y);
        std::vector<std::u16string> bodies;
        doc_->GetSlideBodyTexts(slide, bodies, 0);
        for (const std::u16string& body : bodies)
            if (body.find_first_not_of(u" \t\r\n") != std::u16string::npos)
                LayoutOutlineText(draw, body, textLeft, width, dc ? target : -1, sheet, y);
        // Sheets only go up, so nothing later can fall on the target.
        if (target >= 0 && sheet > target) break;
    }
    out.SelectFont(oldFont);
    return sheet;
}

void CVelmarDocPrinter::PrintSheetMasterOnPaper(render::KPainter& painter, int n) {
    const int index = SheetMasterIndex(*doc_, flags_);
    docmodel::PageRecord* master = index >= 0 ? doc_->GetMasterPage(index) : nullptr;
    if (!master) return;  // no handout or notes master: none is drawn
    const int16_t code = master->props.orientation;
    // Orientation code 1 is landscape. If the master already matches the paper, or there is no
    // paper-size hook, it is drawn as it is.
    if ((code == 1) == !portrait_ || !doc_->context().hooks.paperSize) {
        PrintSheetMaster(painter, marginRect_, flags_, n);
        return;
    }
    // Only this master takes the paper's orientation, and only while it is drawn.
    doc_->ApplyPaperToMasterPages(index, index + 1, portrait_ ? 1 : 2);
    PrintSheetMaster(painter, marginRect_, flags_, n);
    // The setter counts from 1 where the stored code counts from 0, so code + 1 puts the old
    // orientation back: 0 becomes 1 and 1 becomes 2.
    doc_->ApplyPaperToMasterPages(index, index + 1, code + 1);
}

int CVelmarDocPrinter::DrawSheet(platform::DeviceContext& dc, int n) {
    if (!doc_ || sheets_ <= 0 || n < 0 || n >= sheets_) return 0;
    docmodel::DocViewState& view = doc_->view();
    // The view belongs to the document, so its dpi is only borrowed for this sheet and put back at
    // the end, as is the drawing resolution.
    const int savedDpi = view.dpi;
    view.dpi = dpi_;
    const int savedResolution = draw_.SetResolution(dpi_);
    {
        render::KGdiPlusPainter painter(&dc, FALSE);
        painter.SetRenderContext(SharedRender());
        RECT clip{0, 0, width_, height_};
        if (flags_ & kMasterSheets) PrintSheetMasterOnPaper(painter, n);
        if (!(flags_ & kPrintOutline)) {
            const bool notes = (flags_ & kPrintNotes) && !(flags_ & kPrintHandouts);
            const RECT* notesArea = notes && Width(notesArea_) > 0 && Height(notesArea_) > 0 ? &notesArea_ : nullptr;
            for (int i = 0; i < cellsPerSheet_ && i < static_cast<int>(cells_.size()); ++i) {
                // Sheet 2 with 4 cells starts at list entry 8. The last sheet may run out of
                // slides and leave cells empty.
                const size_t at = static_cast<size_t>(n) * cellsPerSheet_ + i;
                if (at >= pageList_.size()) break;
                PrintNotesOrHandout(painter, pageList_[at], cells_[i], flags_, split_ != 0, 0, &clip, notesArea);
            }
        }
        painter.ReleaseOutput();
    }
    // The outline text goes straight to the DC, so it waits until the painter has released its
    // output and gone out of scope; the master is already on the sheet beneath it.
    if (flags_ & kPrintOutline) LayoutOutline(&dc, n);
    draw_.SetResolution(savedResolution);
    view.dpi = savedDpi;
    return 1;
}

int CVelmarDocPrinter::PrintSheet(platform::DeviceContext& dc, int n) {
    if (!doc_ || sheets_ <= 0) return 0;
    return DrawSheet(dc, n);
}

}  // namespace shell
