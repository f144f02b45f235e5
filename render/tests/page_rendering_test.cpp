/*
 * Checks the view's painting and printing against real pixels, and the document changes made by
 * its stroke and resize commands. Screen tests draw into a bitmap or a canvas and sample it.
 * Printing tests run a whole job into a PDF, turn the sheets back into pixels with pdftoppm and
 * sample those at the coordinates given to the print calls. In each case the view gets its
 * document first, and a painter releases its output before the pixels are read or the printed page
 * is ended.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "platform/tests/picture_fixtures.h"
#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "render/context.h"
#include "render/velmar_view.h"
#include "testsupport.h"
#include "view_support.h"

using render::KBitmap;
using render::KGdiPlusPainter;
using render::KPainter;

namespace {

using render::CVelmarView;

// The view's render context with the test's editing layer.
struct Editing {
    // Shared ownership lets the same context be handed to several views in turn, as the loops
    // below do. The tests give it to a view before they set the document.
    std::shared_ptr<render::RenderContext> render = std::make_shared<render::RenderContext>();
    Editing() { render->editing = TestEditingSeams(); }
    void Give(render::CVelmarView& view) const { view.SetRenderContext(render); }
};

// The image keeps red in the high colour byte and COLORREF keeps it in the low one, so the
// channels are taken apart and rebuilt. Alpha is dropped: 0xFFFF0000 becomes RGB(255, 0, 0).
COLORREF PixelOf(const KBitmap& b, int x, int y) {
    const uint32_t argb = b.Image()->Pixel(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Slide 1 is current while the tests ask for page 0, and the zoom and scroll values are unusual
// ones, so a value that was reset or recomputed would not match by chance.
struct TwoSlides : ViewDoc {
    TwoSlides() {
        AddRect({16384, 16384, 32768, 32768}, RGB(255, 0, 0));
        doc.AppendSlide();
        const SIZE size{kWidth, kHeight};
        docmodel::CVelmarDoc::UpdatePageMetrics(*doc.slides().at(1), &size);
        doc.SetCurrentPage(1, docmodel::kSlidePage);
        doc.view().zoomPercent = 77;
        doc.view().halfZoom = 38;
        doc.view().scrollOriginX = 1234;
        doc.view().scrollOriginY = -567;
    }
};

TEST(PageRendering, EveryEntryPointLeavesPageModeZoomAndHistoryAsFound) {
    Editing editing;
    // The entries run on a CVelmarDocPrinter because it is also a CVelmarView and so offers both
    // the screen and the printing calls. Entries that need a DC make their own canvas and ignore
    // the painter passed in.
    const std::vector<std::pair<const char*, std::function<void(render::CVelmarDocPrinter&, KPainter&)>>> entries = {
        {"page bitmap", [](auto& v, auto&) { RECT r{0, 0, 200, 150}; v.RenderPageToBitmap(0, r, 0, 1); }},
        {"show page", [](auto& v, auto&) {
             Canvas c(200, 150);
             RECT r{0, 0, 200, 150};
             v.PaintShowPage(&c.dc, 0, r, 0x401, 1, {}, false);
         }},
        {"page to DC", [](auto& v, auto&) {
             Canvas c(200, 150);
             RECT r{0, 0, 200, 150};
             v.DrawPageToDC(&c.dc, 0, r, 0x401, 1, nullptr, false, nullptr);
         }},
        {"show page with painter", [](auto& v, auto& p) {
             RECT r{0, 0, 200, 150};
             v.PaintShowPageWithPainter(p, 0, r, 0x401, 1, nullptr, false, nullptr, nullptr);
         }},
        {"fitted slide rectangle", [](auto& v, auto&) {
             RECT r{0, 0, 16384, 16384};
             v.FitSlideRect(r, RECT{0, 0, 300, 400}, 0, 72);
         }},
        {"sheet master", [](auto& v, auto& p) { v.PrintSheetMaster(p, RECT{0, 0, 300, 400}, 0, 0); }},
        {"slide in a slot", [](auto& v, auto& p) {
             v.PrintNotesOrHandout(p, 0, RECT{10, 10, 310, 235}, 0x4400, true, 0, nullptr, nullptr);
         }},
    };
    for (const auto& [what, run] : entries) {
        SCOPED_TRACE(what);
        // Each entry gets a fresh document and view, so state left behind by one cannot hide or
        // cause a failure in the next.
        TwoSlides d;
        render::CVelmarDocPrinter view;
        editing.Give(view);
        view.SetDocument(&d.doc);
        Canvas c(320, 420);
        KGdiPlusPainter painter(&c.dc, TRUE);
        // This is a copy, not a reference, or the comparisons below would compare the view with
        // itself. It is taken after SetDocument, so only changes made by the entry itself count.
        const auto view0 = d.doc.view();
        const int history = d.doc.zoomHistory().length;
        run(view, painter);
        EXPECT_EQ(d.doc.GetCurrentPageIndex(false), 1);
        EXPECT_EQ(d.doc.GetPageMode(), 1u);
        EXPECT_EQ(d.doc.view().zoomPercent, view0.zoomPercent);
        EXPECT_EQ(d.doc.view().halfZoom, view0.halfZoom);
        EXPECT_EQ(d.doc.view().scrollOriginX, view0.scrollOriginX);
        EXPECT_EQ(d.doc.view().scrollOriginY, view0.scrollOriginY);
        EXPECT_EQ(d.doc.view().dpi, view0.dpi);
        EXPECT_EQ(d.doc.zoomHistory().length, history);
    }
}

TEST(PageRendering, EmptyTargetIsThePageInPointsAndTheBitmapShowsThePage) {
    ViewDoc d;
    d.AddRect({16384, 16384, 32768, 32768}, RGB(255, 0, 0));
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    // The target is also an output: an empty one is filled in with the page's size at 72 to the
    // inch, 10 x 72 = 720 by 7.5 x 72 = 540.
    RECT target{0, 0, 0, 0};
    auto bitmap = view.RenderPageToBitmap(0, target, 0, 1);
    EXPECT_EQ(target.right, 720);
    EXPECT_EQ(target.bottom, 540);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Kind(), KBitmap::kImage);
    EXPECT_EQ(bitmap->GetSize().cx, 720);
    EXPECT_EQ(bitmap->GetSize().cy, 540);
    EXPECT_EQ(bitmap->Image()->BitsPerPixel(), 24);
    EXPECT_TRUE(view.initialised());
    // One inch is 72 pixels: the square lies at 72..144 from the bitmap's corner.
    EXPECT_EQ(PixelOf(*bitmap, 108, 108), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(*bitmap, 60, 108), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(*bitmap, 150, 108), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(*bitmap, 0, 0), RGB(255, 255, 255)) << "no dark seam along the bitmap's edges";
    EXPECT_EQ(PixelOf(*bitmap, 719, 539), RGB(255, 255, 255));
}

// A rectangle over the whole page, filled with the PNG laid as tiles.
bool AddTiledRect(ViewDoc& d, const fixtures::Bytes& png) {
    auto* rect = d.AddRect({0, 0, ViewDoc::kWidth, ViewDoc::kHeight}, RGB(0, 0, 0));
    const uint16_t id = d.doc.GetBinCache().AddItem(png, 12, 1, docmodel::KWString(), 0);
    if (id == 0) return false;
    // The solid black from AddRect is replaced here by the picture fill, which refers to the
    // stored PNG by its item number. An id of 0 means that the picture was not stored, and the
    // caller's assertion then ends the test.
    auto& fill = rect->as<docmodel::RectData>()->fill;
    fill = docmodel::FillRecord::OfType(4);
    auto& body = std::get<docmodel::PatternFill>(fill.body);
    body.itemNumber = id;
    body.value30 = 0x7FFF;
    body.value36 = 4;
    return true;
}

TEST(PageRendering, ATiledTextureTakesOnePixelPerImagePixelAtFullZoom) {
    // An 80 x 60 texture marked 72 dpi, its first column red, over the whole ten-inch page: tiles start
    // every 80 pixels at 960 (100 %) and every 160 at 1920 (200 %), whatever the image's own dpi.
    std::vector<uint32_t> px(80 * 60, 0xFF0000FF);
    for (int y = 0; y < 60; ++y) px[size_t(y) * 80] = 0xFFFF0000;
    fixtures::Bytes png = fixtures::Png(80, 60, px, false);
    fixtures::Bytes phys;
    // The pHYs chunk gives pixels per metre in both directions, followed by unit 1 for the metre:
    // 2835 x 0.0254 is about 72 dpi.
    fixtures::Put32BE(phys, 2835), fixtures::Put32BE(phys, 2835), phys.push_back(1);
    fixtures::Bytes chunk;
    fixtures::PngChunk(chunk, "pHYs", phys);
    // The offset 33 is the 8 byte signature plus the 25 byte IHDR chunk: 4 of length, 4 of type,
    // 13 of data and 4 of checksum. The chunk has to stand before the image data to be valid.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
    ViewDoc d;
    ASSERT_TRUE(AddTiledRect(d, png));
    for (const int width : {960, 1920}) {
        CVelmarView view(false);
        view.SetDocument(&d.doc);
        RECT target{0, 0, width, width * 3 / 4};
        auto bitmap = view.RenderPageToBitmap(0, target, 0, 1);
        ASSERT_NE(bitmap, nullptr);
        // Twelve tiles of 80 pixels cover 960, so the expected tile is 80 pixels at a width of 960
        // and 160 at 1920.
        const int tile = width / 12;
        // Collects the places along row 40 where the colour changes to a strong red, which is the
        // first column of a tile. The scan begins at x = 1, so a tile starting at the bitmap's
        // edge is not counted, and only the distance between two starts is tested.
        std::vector<int> starts;
        for (int x = 1; x < width - 1; ++x)
            if (PixelOf(*bitmap, x, 40) != PixelOf(*bitmap, x - 1, 40) &&
                GetRValue(PixelOf(*bitmap, x, 40)) > 128)
                starts.push_back(x);
        ASSERT_GE(starts.size(), 2u) << width;
        EXPECT_NEAR(starts[1] - starts[0], tile, 1) << width;
    }
}

TEST(PageRendering, PageWithoutWidthHasNoBitmap) {
    ViewDoc d;
    const SIZE flat{0, ViewDoc::kHeight};
    docmodel::CVelmarDoc::UpdatePageMetrics(*d.doc.slides().at(0), &flat);
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    // The target itself is valid here, so the null result comes from the page's zero width.
    RECT target{0, 0, 200, 150};
    EXPECT_EQ(view.RenderPageToBitmap(0, target, 0, 1), nullptr);
}

TEST(PageRendering, TargetTooLargeForABitmapGivesNone) {
    ViewDoc d;
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    // Keeps the page's 4:3 shape, so size is the only obstacle: 2000000 x 1500000 is 3 million
    // million pixels.
    RECT target{0, 0, 2000000, 1500000};
    EXPECT_EQ(view.RenderPageToBitmap(0, target, 0, 1), nullptr);
    EXPECT_EQ(d.doc.GetCurrentPageIndex(false), 0);
}

TEST(ShowPainting, OneObjectAloneAndAnOverlayOneUnitOff) {
    Editing editing;
    ViewDoc d;
    d.AddRect({16384, 16384, 32768, 32768}, RGB(255, 0, 0));
    // The square starts at 65536 / 16384 = 4 inches. At 72 pixels an inch it covers x 288..360,
    // and its centre is at 324.
    docmodel::ObjectRecord* blue = d.AddRect({65536, 16384, 81920, 32768}, RGB(0, 0, 255));
    CVelmarView view(false);
    editing.Give(view);
    view.SetDocument(&d.doc);
    {
        Canvas c(720, 540);
        KGdiPlusPainter painter(&c.dc, TRUE);
        RECT rect{0, 0, 720, 540};
        // Passing blue as the single object leaves the red square out, and the rectangle comes
        // back unchanged.
        view.PaintShowPageWithPainter(painter, 0, rect, 0x401, 1, blue, false, nullptr, nullptr);
        painter.ReleaseOutput();
        EXPECT_EQ(rect.right, 720);
        EXPECT_EQ(c.bmp.GetPixel(108, 108), RGB(255, 255, 255)) << "the page's other object is not drawn";
        EXPECT_EQ(c.bmp.GetPixel(324, 108), RGB(0, 0, 255));
    }
    {
        Canvas c(720, 540);
        KGdiPlusPainter painter(&c.dc, TRUE);
        RECT rect{0, 0, 720, 540};
        const RECT at{288, 72, 360, 144};  // where the blue square stands
        // With an overlay object and its place the rectangle is an output as well: it goes in as
        // the whole canvas and comes back as the area to update.
        view.PaintShowPageWithPainter(painter, 0, rect, 0x401, 1, nullptr, false, blue, &at);
        painter.ReleaseOutput();
        EXPECT_EQ(c.bmp.GetPixel(108, 108), RGB(255, 255, 255)) << "an overlay draws no page";
        EXPECT_EQ(c.bmp.GetPixel(324, 108), RGB(0, 0, 255));
        // The update rectangle of the overlay: its bounds mapped, right and bottom + 1.
        EXPECT_EQ(rect.left, 288);
        EXPECT_EQ(rect.right, 361);
    }
}

// Printing into PDF, read back through pdftoppm at the printer's resolution.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Pixels are three bytes each, in rows without padding. The index is not checked, so the
    // coordinates must lie on the sheet, and at least one pixel inside it for the DarkNear calls.
    COLORREF At(int x, int y) const {
        const size_t i = (size_t(y) * width + x) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
    // The limit is an average of 160 a channel, so a black line softened to mid grey still counts.
    // A pure red or blue sums to 255 and counts as dark too.
    bool Dark(int x, int y) const {
        const COLORREF c = At(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
    }
    // A one-pixel line may fall on either neighbour of its place.
    bool DarkNearY(int x, int y) const { return Dark(x, y - 1) || Dark(x, y) || Dark(x, y + 1); }
    bool DarkNearX(int x, int y) const { return Dark(x - 1, y) || Dark(x, y) || Dark(x + 1, y); }
    // Each channel may be off by up to 15, which allows for small rounding on the way through the
    // PDF and back.
    bool Near(int x, int y, COLORREF want) const {
        const COLORREF c = At(x, y);
        return std::abs(GetRValue(c) - GetRValue(want)) < 16 && std::abs(GetGValue(c) - GetGValue(want)) < 16 &&
               std::abs(GetBValue(c) - GetBValue(want)) < 16;
    }
};

// The header is read as words separated by white space, then the pixels as raw bytes. If the file
// cannot be opened, width and height stay 0 and there are no pixels.
Ppm ReadPpm(const std::filesystem::path& path) {
    Ppm out;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> out.width >> out.height >> maxValue;
    // Takes the single white space character after the maximum value. Without this the pixel data
    // would start one byte early and all channels would be shifted.
    in.get();
    out.rgb.resize(size_t(out.width) * out.height * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), std::streamsize(out.rgb.size()));
    return out;
}

// Returns what the command wrote to its standard output. The exit status is dropped, so a command
// that could not run and one that printed nothing both give an empty string; the check for
// pdftoppm relies on that.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

// A print job into out.pdf of its own temporary folder, at `dpi`, with a page printer over the document.
struct PdfJob {
    // The tests remove this folder themselves once the sheets are read. It lies in the common
    // temporary directory, so each test needs a name of its own.
    std::filesystem::path folder;
    platform::PrinterOptions options;
    std::unique_ptr<platform::PrinterDevice> printer;
    render::CVelmarDocPrinter view;
    PdfJob(const char* name, int dpi, docmodel::CVelmarDoc& doc)
        : folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::create_directories(folder);
        options.pdfPath = folder / "out.pdf";
        options.dpi = dpi;
        // The path and resolution must be in the options before the printer is opened with them.
        printer = platform::Services::Current().Printers().Open(options);
        view.SetDocument(&doc);
        // The view measures in the printer's resolution, so the slots passed to the print calls
        // are in device pixels.
        view.draw().SetResolution(dpi);
    }
};

TEST(Printing, SlotsFramesNoteLinesAndNonColourIntoPdf) {
    if (RunCommand("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    ViewDoc d;
    d.AddRect({16384, 16384, 32768, 32768}, RGB(255, 0, 0));
    docmodel::SolidFill blue;
    blue.color.entry = {0, 0, 255, 0, 1, 0, 0};
    d.doc.slides().at(0)->props.background.body = blue;
    PdfJob job("pemora-print-test", 72, d.doc);
    // The names bind to the members of PdfJob in their declared order, so adding or moving a
    // member there means changing this line too.
    auto& [folder, options, printer, view] = job;
    ASSERT_TRUE(printer->BeginJob());

    {
        // The painter lives only inside this block and releases its output before EndPage. The
        // next page gets a new painter of its own.
        auto printerPainter = render::CreatePrinterPainter(*printer->BeginPage());
        KPainter& painter = *printerPainter;
        EXPECT_EQ(painter.GetDpi(), 72);
        // A colour slot away from the sheet's corner, framed; below it a black-and-white one.
        // 360 x 270 pixels: the slide at 50 % fills the slot exactly.
        view.PrintNotesOrHandout(painter, 0, RECT{100, 200, 460, 470}, 0x400, true, 0, nullptr, nullptr);
        view.PrintNotesOrHandout(painter, 0, RECT{100, 480, 460, 750}, 0x8000, true, 0, nullptr, nullptr);
        painter.ReleaseOutput();
    }
    ASSERT_TRUE(printer->EndPage());
    {
        auto printerPainter = render::CreatePrinterPainter(*printer->BeginPage());
        KPainter& painter = *printerPainter;
        // Handout lines beside a slide: the slide fits the left 45 %, the lines fill its height.
        view.PrintNotesOrHandout(painter, 0, RECT{100, 500, 500, 700}, 0x800, false, 0, nullptr, nullptr);
        // A notes page whose slide has no note text still frames its notes area (x 320..500).
        view.PrintNotesOrHandout(painter, 0, RECT{100, 100, 500, 300}, 0x4000, false, 0, nullptr, nullptr);
        painter.ReleaseOutput();
    }
    ASSERT_TRUE(printer->EndJob());

    const std::string info = RunCommand("pdfinfo '" + options.pdfPath.string() + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
    // Printer and raster both run at 72 dpi, so a pixel in the PPM has the same coordinates as in
    // the print calls above.
    RunCommand("pdftoppm -r 72 '" + options.pdfPath.string() + "' '" + (folder / "sheet").string() + "'");
    const Ppm first = ReadPpm(folder / "sheet-1.ppm");
    const Ppm second = ReadPpm(folder / "sheet-2.ppm");
    // Both sheets are in memory by now, and removing the folder before the next assertion means a
    // failure from there on leaves nothing behind.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(first.width, 595);

    // 36 pixels an inch: the square at 1..2 inches from the slot's corner, placed once.
    EXPECT_TRUE(first.Near(154, 254, RGB(255, 0, 0)));
    // With the slot's corner at (100, 200) the square covers x 136..172 and y 236..272. Its centre
    // is (154, 254), and x 130 lies just left of it on the slide's background.
    EXPECT_TRUE(first.Near(130, 254, RGB(0, 0, 255))) << "the colour slot fills its background";
    EXPECT_TRUE(first.Near(300, 400, RGB(0, 0, 255)));
    EXPECT_TRUE(first.Near(96, 300, RGB(255, 255, 255)));
    EXPECT_TRUE(first.DarkNearX(100, 300)) << "the frame of print flag 0x400";
    EXPECT_TRUE(first.DarkNearY(300, 200));
    EXPECT_TRUE(first.Near(300, 600, RGB(255, 255, 255))) << "non-colour printing fills no background";
    EXPECT_FALSE(first.DarkNearX(100, 600)) << "no frame without 0x400";

    // Slide 180 x 135 centred in the left part: y 532..667; the notes area spans x 320..500.
    for (int y : {546, 573, 600, 627, 654}) EXPECT_TRUE(second.DarkNearY(400, y)) << "line at " << y;
    // Five lines share the slide's height of 135, so they are 27 apart and the first is half a
    // step down, at about 546. Row 560 falls between the first two.
    EXPECT_FALSE(second.DarkNearY(400, 560));
    EXPECT_FALSE(second.DarkNearY(305, 546)) << "the lines start at the notes area";
    EXPECT_TRUE(second.DarkNearX(320, 200));
    EXPECT_TRUE(second.DarkNearX(500, 200));
    EXPECT_FALSE(second.DarkNearX(410, 200));
}

// A pattern of one-pixel squares laid as tiles keeps its hard pixels on paper, as on screen, at sizes
// where a PDF reader would smooth the enlarged tile into a blur.
TEST(Printing, TiledPatternsStayHardEdgedOnPaper) {
    if (RunCommand("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    constexpr uint32_t kRedPixel = 0xFFFF0000, kBluePixel = 0xFF0000FF;
    // Two rows of two pixels, red and blue crossed, so each colour covers half of the area.
    std::vector<uint32_t> px = {kRedPixel, kBluePixel, kBluePixel, kRedPixel};
    ViewDoc d;
    ASSERT_TRUE(AddTiledRect(d, fixtures::Png(2, 2, px, false)));
    PdfJob job("pemora-print-tiles-test", 300, d.doc);
    auto& [folder, options, printer, view] = job;
    ASSERT_TRUE(printer->BeginJob());
    // The slide at full size (3.125 device pixels a tile pixel) and at half size (1.5625).
    const RECT slots[] = {{100, 100, 3100, 2350}, {100, 2500, 1600, 3625}};
    for (const RECT& slot : slots) {
        auto printerPainter = render::CreatePrinterPainter(*printer->BeginPage());
        view.PrintNotesOrHandout(*printerPainter, 0, slot, 0, true, 0, nullptr, nullptr);
        printerPainter->ReleaseOutput();
        ASSERT_TRUE(printer->EndPage());
    }
    ASSERT_TRUE(printer->EndJob());
    RunCommand("pdftoppm -r 300 '" + options.pdfPath.string() + "' '" + (folder / "sheet").string() + "'");
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const Ppm sheet = ReadPpm(folder / ("sheet-" + std::to_string(page) + ".ppm"));
        // Also catches a sheet that could not be read, whose width is 0, before any pixel is
        // sampled.
        ASSERT_GT(sheet.width, 1000);
        // The sample is 200 x 200 pixels, well inside the slot. Of its 40000 pixels about 20000
        // should be red and as many blue; the limit of 10000 leaves room for tile pixels that come
        // out unequally wide at a fractional scale.
        const int top = slots[page - 1].top + 200;
        int red = 0, blue = 0, blended = 0;
        for (int y = top; y < top + 200; ++y)
            for (int x = 300; x < 500; ++x) {
                if (sheet.Near(x, y, RGB(255, 0, 0)))
                    ++red;
                else if (sheet.Near(x, y, RGB(0, 0, 255)))
                    ++blue;
                else
                    ++blended;
            }
        EXPECT_GT(red, 10000);
        EXPECT_GT(blue, 10000);
        EXPECT_EQ(blended, 0) << "pixels neither red nor blue";
    }
    std::filesystem::remove_all(folder);
}

TEST(PageCommands, FreehandStrokeClosesWithinFourPixels) {
    Editing editing;
    struct Case {
        int endX, endY;
        bool closed;
    };
    // The distance counts for each axis on its own: (4, 4) closes although its diagonal is more
    // than 5 pixels, while 5 along a single axis leaves the stroke open.
    for (const Case& c : {Case{4, 4, true}, Case{5, 0, false}, Case{0, 5, false}}) {
        ViewDoc d;
        CVelmarView view(false);
        editing.Give(view);
        view.SetDocument(&d.doc);
        d.doc.view().zoomPercent = 100;
        d.doc.view().halfZoom = 50;
        d.doc.view().scrollOriginX = d.doc.view().scrollOriginY = 0;
        const std::vector<POINT> stroke{{100, 100}, {160, 100}, {160, 160}, {100 + c.endX, 100 + c.endY}};
        docmodel::ObjectRecord* obj = view.CreateFreehandObject(stroke, 0, 0, 0);
        ASSERT_NE(obj, nullptr);
        const auto& pts = obj->as<docmodel::PathData>()->points;
        ASSERT_EQ(pts.size(), 4u);
        EXPECT_EQ(pts.front().flags & 0x1, 0x1);
        // Bit 0x2000 on the last point marks the closed stroke. The bits 0x18 are expected there
        // whether it is closed or not, and 0x1 on the first point.
        EXPECT_EQ((pts.back().flags & 0x2000) != 0, c.closed) << c.endX << "," << c.endY;
        EXPECT_EQ(pts.back().flags & 0x18, 0x18);
        // Closing also moves the last point onto the first, so the four pixel gap of the first
        // case is gone.
        if (c.closed) EXPECT_EQ(pts.back().x, pts.front().x);
        EXPECT_EQ(d.doc.currentPage()->objects.size(), 1u);
    }
}

TEST(PageCommands, FittedStrokeStaysWithinItsBuffer) {
    Editing editing;
    ViewDoc d;
    CVelmarView view(false);
    editing.Give(view);
    view.SetDocument(&d.doc);
    // A zigzag whose every corner would break into its own curve.
    std::vector<POINT> stroke;
    // The x value jumps between 500 and 0 while y grows by one, so the direction turns sharply at
    // every inner point of the 6000.
    for (int i = 0; i < 6000; ++i) stroke.push_back({i % 2 ? 0 : 500, i});
    docmodel::ObjectRecord* obj = view.CreateFreehandObject(stroke, 1, 1, 1);
    ASSERT_NE(obj, nullptr);
    // The result may hold exactly 2000 points but no more, a third of what went in.
    EXPECT_LE(obj->as<docmodel::PathData>()->points.size(), 2000u);
}

TEST(PageCommands, KeepAspectResizeScalesTheOtherSide) {
    Editing editing;
    ViewDoc d;
    CVelmarView view(false);
    editing.Give(view);
    view.SetDocument(&d.doc);
    // The edges are inclusive, so 0..99 is 100 units wide. The checks below add 1 for the same
    // reason.
    docmodel::ObjectRecord* obj = d.AddRect({0, 0, 99, 49}, RGB(0, 0, 0));  // 100 x 50 units
    render::ObjectPlacement placement;
    // Only the width is requested. The height has to follow from kKeepAspect, as the placement
    // sets no value for it.
    placement.flags = render::ObjectPlacement::kX | render::ObjectPlacement::kKeepAspect |
                      render::ObjectPlacement::kStoreKeepAspect;
    placement.mode = 1;
    placement.x = 201;
    view.ResizeObject(*obj, placement);
    EXPECT_EQ(obj->frame.right - obj->frame.left + 1, 201);
    EXPECT_EQ(obj->frame.bottom - obj->frame.top + 1, 100);  // dh = trunc(200 / 100 x 50) - 50
    // Because kStoreKeepAspect was passed, the object must remember the choice in bit 0x10 of its
    // state, and the resize must mark the document as modified.
    EXPECT_TRUE(obj->state & 0x10);
    EXPECT_TRUE(d.doc.IsModified());
}

}  // namespace
