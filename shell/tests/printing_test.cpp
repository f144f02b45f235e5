// Print options, the page list, the sheet layout and printed sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>

#include "docmodel/context.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/image.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "platform/tests/picture_fixtures.h"
#include "scratch.h"
#include "shell/page_printer.h"
#include "shell/print_options.h"
#include "shell/viewer_app.h"

namespace {

using namespace shell;

// A document of `n` empty slides with its three masters.
std::unique_ptr<docmodel::CVelmarDoc> Slides(int n, std::shared_ptr<docmodel::Context> context = nullptr) {
    auto doc = std::make_unique<docmodel::CVelmarDoc>(std::move(context));
    doc->Reset(1);
    doc->EnsureMasterPages(false);
    while (doc->slides().count() < n) doc->AppendSlide();
    return doc;
}

// The steps run in order on one document, each starting from the flags the one before left. That
// is why a repeated row such as colour 1 expects true and then false: the setter reports whether
// anything changed. Inserting or moving a row changes what its neighbours must expect.
TEST(PrintOptions, SetAndGetPairs) {
    auto doc = Slides(1);
    DocumentPrintOptions options(*doc);
    auto& print = doc->printSettings();
    print.flags = kRangeAll;
    print.printKind = 1;
    const struct {
        int type, value;
        bool changed;
        uint32_t set, clear;  // bits that must be set / clear afterwards
        int perSheet;         // -1: not checked
    } steps[] = {
        {kOptionWhat, 3, true, kPrintHandouts | kPrintThreePerSheet, kPrintSlides, 3},  // "유인물", "3"
        {kOptionWhat, 0, true, kPrintSlides, kPrintHandouts | kPrintThreePerSheet, 1},
        {kOptionWhat, 0, false, kPrintSlides, 0, 1},
        {kOptionWhat, 5, true, kPrintHandouts, kPrintThreePerSheet | kPrintSlides, 6},
        {kOptionWhat, 7, true, kPrintNotes, kPrintHandouts, 1},
        {kOptionWhat, 8, true, kPrintOutline, kPrintNotes, 1},
        {kOptionColour, 1, true, kPrintBlackWhite, kPrintGrey, -1},  // "흑백"
        {kOptionColour, 1, false, kPrintBlackWhite, kPrintGrey, -1},
        {kOptionColour, 2, true, kPrintGrey, kPrintBlackWhite, -1},
        {kOptionColour, 0, true, 0, kPrintGrey | kPrintBlackWhite, -1},
        {kOptionFrame, 1, true, kPrintFrame, 0, -1},
        {kOptionFrame, 1, false, kPrintFrame, 0, -1},
        {kOptionHidden, 1, true, kPrintHidden, 0, -1},
        {kOptionOrder, 2, true, kOrderDown, kOrderAcross, -1},
        {kOptionOrder, 2, false, kOrderDown, kOrderAcross, -1},
        {kOptionOrder, 1, true, kOrderAcross, kOrderDown, -1},
        {99, 1, false, 0, 0, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "type " << s.type << " value " << s.value);
        EXPECT_EQ(options.SetPrintOption(s.type, s.value), s.changed);
        // Comparing with the whole mask demands every bit of `set`; a test for non-zero would
        // accept kPrintHandouts without kPrintThreePerSheet.
        EXPECT_EQ(print.flags & s.set, s.set);
        EXPECT_EQ(print.flags & s.clear, 0u);
        if (s.perSheet >= 0) EXPECT_EQ(print.printKind, s.perSheet);
        // The getter returns the option value, not the stored count: 5 for six slides per sheet.
        // Type 99 fails the `type <= 7` test, and colour is asked once after the loop.
        if (s.type <= 7 && s.type != kOptionColour) EXPECT_EQ(options.GetPrintOption(s.type), s.value);
    }
    EXPECT_EQ(options.GetPrintOption(kOptionColour), 0);
}

TEST(PrintOptions, OrderFollowsTheFirstSlideWhenUnset) {
    for (int16_t orientation : {0, 1}) {
        auto doc = Slides(1);
        doc->slides().at(0)->props.orientation = orientation;
        // With neither bit set the getter has to choose: orientation 1 gives 1 (across),
        // orientation 0 gives 2 (down). A bit left set here would decide the answer instead.
        doc->printSettings().flags &= ~(kOrderAcross | kOrderDown);
        DocumentPrintOptions options(*doc);
        EXPECT_EQ(options.GetPrintOption(kOptionOrder), orientation == 1 ? 1 : 2);
        EXPECT_NE(doc->printSettings().flags & (kOrderAcross | kOrderDown), 0u);  // and it stays set
    }
}

TEST(PrintOptions, Range) {
    auto doc = Slides(10);
    DocumentPrintOptions options(*doc);
    int from = -1, to = -1, mode = -1;
    options.SetPrintRange(3, 5, 0);
    EXPECT_EQ(doc->printSettings().flags & kRangeBits, kRangeText);
    EXPECT_EQ(doc->printSettings().rangeText, std::optional<std::string>("3-5"));
    ASSERT_TRUE(options.GetPrintRange(from, to, mode));
    EXPECT_EQ(std::tie(from, to, mode), std::make_tuple(3, 5, 0));
    for (int typedTo : {0, -4}) {  // "모두", or a to-value below 1
        // The from-value 3 counts for nothing here: the whole document is chosen, and the getter
        // answers false as there are no bounds to report.
        options.SetPrintRange(3, typedTo, 0);
        EXPECT_EQ(doc->printSettings().flags & kRangeBits, kRangeAll);
        EXPECT_FALSE(options.GetPrintRange(from, to, mode));
    }
    // Mode 2 wins over the bounds: the to-value 0, which selects the whole document in mode 0,
    // does not do so here.
    options.SetPrintRange(0, 0, 2);
    EXPECT_TRUE(options.GetPrintRange(from, to, mode));
    EXPECT_EQ(mode, 2);
}

// Ten slides; slide 4 hidden.
TEST(PagePrinter, PageList) {
    // Texts count slides from 1, lists from 0. "2, 9-7,4" keeps the typed order and runs 9-7
    // backwards, giving 1, 8, 7, 6 and then 3, which drops out when hidden slides are not printed.
    // "8-15" and "0-99" are clipped to the ten slides, and "-3" yields nothing. In " 1 ,, 1,11"
    // the empty part and 11 are skipped while the repeated 1 prints twice. " Sh ort " finds the
    // show "Short", so blanks do not count in the name.
    const struct {
        uint32_t range;
        const char* text;
        bool hidden;
        std::vector<int> list;  // 0-based
    } cases[] = {
        {kRangeAll, "", false, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {kRangeAll, "", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {kRangeText, "2, 9-7,4", true, {1, 8, 7, 6, 3}},
        {kRangeText, "2, 9-7,4", false, {1, 8, 7, 6}},
        {kRangeText, "8-15", false, {7, 8, 9}},
        {kRangeText, "0-99", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {kRangeText, "-3", false, {}},
        {kRangeText, " 1 ,, 1,11", false, {0, 0}},
        {kRangeText, "6-6", false, {5}},
        {kRangeCurrent, "", false, {2}},
        {kRangeFromCurrent, "", false, {2, 4, 5, 6, 7, 8, 9}},
        {kRangeToCurrent, "", false, {0, 1, 2}},
        {kRangeCustomShow, " Sh ort ", false, {8, 1}},
        {kRangeCustomShow, "None", false, {}},
        {0, "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.range << " " << c.text);
        auto doc = Slides(10);
        doc->SetSlideHidden(true, 3);
        doc->SetCurrentPage(2, docmodel::kSlidePage);
        docmodel::NamedSlideList show;
        show.name = u"Short";
        show.slides = {8, 0xFFFFFFFF, 42, 1};  // entries naming no slide are skipped
        doc->SetCustomShow(-1, &show);
        auto& print = doc->printSettings();
        print.flags = (print.flags & ~(kRangeBits | kPrintHidden)) | c.range | (c.hidden ? kPrintHidden : 0u);
        print.rangeText = c.text;
        CVelmarDocPrinter printer(doc.get());
        EXPECT_EQ(printer.PageList(), c.list);
    }
}

// The grid of each handout count on both papers, its exchange against the print area and the cells.
TEST(PagePrinter, HandoutGrid) {
    const struct {
        uint16_t perSheet;
        bool portrait;
        int cols, rows, split;
    } cases[] = {
        {1, true, 1, 1, 1}, {1, false, 1, 1, 0}, {2, true, 1, 2, 0}, {2, false, 2, 1, 1},
        {3, true, 1, 3, 0}, {3, false, 3, 1, 1}, {4, true, 2, 2, 0}, {4, false, 2, 2, 1},
        {6, true, 2, 3, 1}, {6, false, 3, 2, 1}, {9, true, 3, 3, 1}, {9, false, 3, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.perSheet << (c.portrait ? " portrait" : " landscape"));
        auto doc = Slides(8);
        auto& print = doc->printSettings();
        print.flags = (print.flags & ~(kPrintSlides | kOrderAcross | kOrderDown)) | kPrintHandouts;
        print.printKind = c.perSheet;
        CVelmarDocPrinter printer(doc.get());
        // Only the direction of the paper differs between the two rows of a count, so a change of
        // grid comes from it: six slides lie 2 x 3 on 800 x 1100 pixels and 3 x 2 on 1100 x 800.
        printer.SetDevice(c.portrait ? 800 : 1100, c.portrait ? 1100 : 800, 96);
        const int sheets = printer.Paginate();
        EXPECT_EQ(printer.Columns(), c.cols);
        EXPECT_EQ(printer.Rows(), c.rows);
        EXPECT_EQ(printer.Split(), c.split);
        EXPECT_EQ(static_cast<int>(printer.Cells().size()), c.cols * c.rows);
        // Rounds up: eight slides at three a sheet give (8 + 2) / 3 = 3 sheets, at nine a sheet 16
        // / 9 = 1.
        EXPECT_EQ(sheets, (8 + c.cols * c.rows - 1) / (c.cols * c.rows));
    }
}

TEST(PagePrinter, CellsOrderAndExchange) {
    auto doc = Slides(8);
    auto& print = doc->printSettings();
    print.flags = (print.flags & ~(kPrintSlides | kOrderAcross | kOrderDown)) | kPrintHandouts;
    print.printKind = 6;
    // Without margins and gap (`value`), neighbouring cells share their edges, so the checks below
    // can compare coordinates for equality.
    print.margins = {0, 0, 0, 0};
    print.value = 0;
    CVelmarDocPrinter printer(doc.get());
    printer.SetDevice(200, 300, 96);
    EXPECT_EQ(printer.Paginate(), 2);
    // 2 x 3 with no order bit: down, column by column.
    const std::vector<RECT>& down = printer.Cells();
    EXPECT_EQ(down[1].left, down[0].left);
    EXPECT_EQ(down[1].top, down[0].bottom);
    // Three rows fill the first column with cells 0 to 2, so cell 3 opens the second one.
    EXPECT_EQ(down[3].left, down[0].right);
    print.flags |= kOrderAcross;
    // After a change of settings the document is handed over again and paginated before the cells
    // are read, so that they belong to the new layout.
    printer.SetDocument(doc.get());
    printer.Paginate();
    EXPECT_EQ(printer.Cells()[1].top, printer.Cells()[0].top);
    EXPECT_EQ(printer.Cells()[1].left, printer.Cells()[0].right);

    // Three per sheet on landscape paper with a tall handout body: 1 x 3.
    print.flags = (print.flags & ~kOrderAcross) | kPrintThreePerSheet;
    print.printKind = 3;
    docmodel::PageRecord* handout = doc->GetMasterPage(doc->FindMasterPageIndex(docmodel::kHandoutMaster, 0));
    ASSERT_NE(handout, nullptr);
    handout->props.width = 1000;
    handout->props.height = 1000;
    auto body = std::make_unique<docmodel::ObjectRecord>();
    body->placeholderKind = 14;
    // 200 wide and 1000 tall on a 1000 x 1000 master. HandoutGrid gets 3 x 1 for three slides on
    // landscape paper; this body makes the print area taller than wide, and the grid turns to 1 x
    // 3 with it.
    body->frame = {400, 0, 600, 1000};
    handout->objects.push_back(std::move(body));
    printer.SetDocument(doc.get());
    printer.SetDevice(300, 200, 96);
    printer.Paginate();
    EXPECT_GT(printer.PrintArea().bottom - printer.PrintArea().top, printer.PrintArea().right - printer.PrintArea().left);
    EXPECT_EQ(printer.Columns(), 1);
    EXPECT_EQ(printer.Rows(), 3);
    // Four per sheet keeps 2 x 2.
    print.flags &= ~kPrintThreePerSheet;
    print.printKind = 4;
    printer.SetDocument(doc.get());
    printer.Paginate();
    EXPECT_EQ(printer.Columns(), 2);
    EXPECT_EQ(printer.Rows(), 2);
}

TEST(PagePrinter, PixelsAt600Dpi) {
    auto doc = Slides(1);
    // Margins and gap are in units of which 16384 make an inch: 1290 * 600 / 16384 = 47.2 and 3225
    // * 600 / 16384 = 118.1, hence 47 and 118 pixels below.
    doc->printSettings().margins = {1290, 1290, 1290, 1290};
    doc->printSettings().value = 3225;
    CVelmarDocPrinter printer(doc.get());
    printer.SetDevice(4960, 7016, 600);
    printer.Paginate();
    EXPECT_EQ(printer.MarginRect().left, 47);
    EXPECT_EQ(printer.MarginRect().top, 47);
    EXPECT_EQ(printer.MarginRect().right, 4960 - 47);
    EXPECT_EQ(printer.GapPixels(), 118);
}

TEST(PagePrinter, NoSheetsDrawNothing) {
    auto doc = Slides(2);
    doc->printSettings().flags = (doc->printSettings().flags & ~kRangeBits) | kRangeCustomShow;
    doc->printSettings().rangeText = "missing";
    CVelmarDocPrinter printer(doc.get());
    printer.SetDevice(800, 1100, 96);
    EXPECT_EQ(printer.Paginate(), 0);
    platform::Bitmap sheet(10, 10);
    platform::DeviceContext dc(sheet);
    EXPECT_EQ(printer.PrintSheet(dc, 0), 0);
    CVelmarDocPrinter empty;
    EXPECT_EQ(empty.PrintSheet(dc, 0), 0);
}

bool HasInk(const platform::Bitmap& b) {
    // The mask drops the alpha byte, and any colour but pure white counts as ink. Callers have to
    // fill the bitmap white first, or an untouched sheet could pass as printed.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if ((b.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

// Counting and printing lay the outline out alike: every counted sheet carries lines, and nothing
// is left for a sheet after them.
TEST(PagePrinter, OutlineCountIsWhatPrints) {
    auto doc = Slides(70);
    auto& print = doc->printSettings();
    print.flags = (print.flags & ~(kPrintSlides | kRangeBits)) | kPrintOutline | kRangeAll;
    CVelmarDocPrinter printer(doc.get());
    // 400 x 560 pixels at 48 dpi are about 8.3 x 11.7 inches, an ordinary page on a small bitmap.
    // Seventy entries must overflow it, or the test would say nothing about continued sheets.
    printer.SetDevice(400, 560, 48);
    const int sheets = printer.Paginate();
    ASSERT_GE(sheets, 2);
    for (int n = 0; n < sheets; ++n) {
        platform::Bitmap sheet(400, 560);
        sheet.Fill(0xFFFFFFFF);
        platform::DeviceContext dc(sheet);
        // The same resolution as given to SetDevice, so that counting and drawing work at one
        // scale.
        dc.SetLogPixels(48);
        EXPECT_EQ(printer.PrintSheet(dc, n), 1);
        EXPECT_TRUE(HasInk(sheet)) << "sheet " << n << " of " << sheets;
    }
}

// Printing handouts on paper of either orientation leaves the document's masters as they were.
TEST(PagePrinter, MastersUnchangedByPrinting) {
    auto context = std::make_shared<docmodel::Context>();
    // The size depends on the orientation alone, 1 being the wide one, and matches the sizes given
    // to the handout master below.
    context->hooks.paperSize = [](int, int orientation, int32_t& w, int32_t& h) {
        w = orientation == 1 ? 1400 * 16 : 1000 * 16;
        h = orientation == 1 ? 1000 * 16 : 1400 * 16;
        return true;
    };
    for (int16_t orientation : {0, 1}) {
        // Two of the four combinations put the master on paper of the other direction, such as
        // orientation 0 on 1100 x 800. There a printer that turned the master for its layout would
        // have to turn it back.
        for (bool landscapePaper : {false, true}) {
            SCOPED_TRACE(::testing::Message() << orientation << " " << landscapePaper);
            auto doc = Slides(3, context);
            docmodel::PageRecord* handout = doc->GetMasterPage(doc->FindMasterPageIndex(docmodel::kHandoutMaster, 0));
            handout->props.orientation = orientation;
            handout->props.width = orientation ? 1400 * 16 : 1000 * 16;
            handout->props.height = orientation ? 1000 * 16 : 1400 * 16;
            auto frame = std::make_unique<docmodel::ObjectRecord>();
            frame->kind = 2;
            frame->frame = {1600, 1600, 8000, 8000};
            handout->objects.push_back(std::move(frame));
            auto& print = doc->printSettings();
            print.flags = (print.flags & ~kPrintSlides) | kPrintHandouts;
            print.printKind = 2;
            CVelmarDocPrinter printer(doc.get());
            printer.SetDevice(landscapePaper ? 1100 : 800, landscapePaper ? 800 : 1100, 96);
            ASSERT_EQ(printer.Paginate(), 2);
            platform::Bitmap sheet(landscapePaper ? 1100 : 800, landscapePaper ? 800 : 1100);
            platform::DeviceContext dc(sheet);
            EXPECT_EQ(printer.PrintSheet(dc, 0), 1);
            // `handout` still points at the document's own record, so a layout change written into
            // it would show here. The object's right edge, 8000, also reveals scaled contents.
            EXPECT_EQ(handout->props.orientation, orientation);
            EXPECT_EQ(handout->props.width, orientation ? 1400 * 16 : 1000 * 16);
            EXPECT_EQ(handout->props.height, orientation ? 1000 * 16 : 1400 * 16);
            EXPECT_EQ(handout->objects.back()->frame.right, 8000);
        }
    }
}

// Page `page` of a PDF as the system's rasteriser draws it at `dpi`.
std::optional<platform::Picture> PdfPage(const std::filesystem::path& pdf, int page, int dpi) {
    // The name has no extension because pdftoppm appends ".png" itself; with -singlefile it adds
    // no page number either.
    const std::filesystem::path png = pdf.parent_path() / "page";
    // The picture of an earlier call must go: if the tool failed, it would be decoded as though it
    // were the new page.
    std::filesystem::remove(png.string() + ".png");
    RunCommand("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
        std::to_string(page) + " '" + pdf.string() + "' '" + png.string() + "'");
    return platform::DecodePictureFile(png.string() + ".png");
}

// A shape that reaches an inch above its slide is cut at the slide's frame on paper, as it is on screen:
// as a slide, and in a handout cell, where it would otherwise run into the margin above. The red that
// is left is two inches tall for a slide ten inches wide, not three.
TEST(PagePrinter, SlidesAreCutAtTheirFrames) {
    native_test::FileComposer file = native_test::SampleFile();
    // Left, top, right, bottom: ten inches wide, from one inch above the slide to two inches below
    // its top edge.
    const RECT reach{0, -16384, 16384 * 10, 16384 * 2};
    native_test::ComposedPage slide;
    slide.objects.push_back(
        native_test::Painted(native_test::Shape(2, reach), reach, 0, 112, RGB(255, 0, 0)));
    file.slides = {slide};
    const std::vector<uint8_t> bytes = file.Build();
    ScratchFolder dir;
    dir.Write("reach.pmx", std::string(bytes.begin(), bytes.end()));
    CPemoraViewerDoc doc(platform::Services::Current());
    ASSERT_TRUE(doc.OnOpenDocument(dir.path() / "reach.pmx"));
    const double width = doc.slides().at(0)->props.width;
    ASSERT_GT(width, 0);
    for (int what : {0, 5}) {  // slides, six per handout sheet
        SCOPED_TRACE(what);
        doc.PrintOptions().SetPrintRange(0, 0, 0);
        doc.PrintOptions().SetPrintOption(kOptionWhat, what);
        platform::PrinterOptions options;
        options.pdfPath = dir.path() / "out.pdf";
        options.dpi = 150;
        options.landscape = what == 0;
        CVelmarDocPrinter printer;
        ASSERT_EQ(PrintAllSheets(printer, doc, options, platform::Services::Current().Printers()), 1);
        const auto page = PdfPage(options.pdfPath, 1, 60);
        ASSERT_TRUE(page);
        // Inverted bounds, so the first red pixel sets all four. If none is found, right stays -1
        // and the ASSERT_GE below stops the test before the ratio is worked out.
        int left = page->Width(), right = -1, top = page->Height(), bottom = -1;
        for (int y = 0; y < page->Height(); ++y)
            for (int x = 0; x < page->Width(); ++x) {
                const uint32_t c = page->Pixels()[size_t(y) * size_t(page->Width()) + size_t(x)];
                // Only strong red counts; pixels blended with white along the edges have too much
                // green and blue.
                if (((c >> 16) & 0xFF) < 200 || ((c >> 8) & 0xFF) > 80 || (c & 0xFF) > 80) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, left);
        // Height over width does not depend on scale, so one expectation serves the full slide and
        // the small cell. For a slide width of 163840 it is 32768 / 163840 = 0.2; the uncut shape
        // would give 0.3, well outside the tolerance. The + 1 is there because both bounds are
        // inclusive.
        const double shown = double(bottom - top + 1) / double(right - left + 1);
        EXPECT_NEAR(shown, 2 * 16384 / width, 0.03);
    }
    // The job is named after the file.
    EXPECT_TRUE(std::regex_search(RunCommand("pdfinfo '" + (dir.path() / "out.pdf").string() + "'"),
                                  std::regex("Title: *reach.pmx")));
}

// The outline's entry picture comes from the program's icons when it is installed; without it the entry
// is printed without a picture.
TEST(PagePrinter, OutlineEntryPicture) {
    ScratchFolder dir;
    platform::ScopedServices services;
    services.ProgramFolder(dir.path());
    auto doc = Slides(1);
    auto& print = doc->printSettings();
    print.flags = (print.flags & ~(kPrintSlides | kRangeBits)) | kPrintOutline | kRangeAll;
    // The pass without the icon has to come first, since the file written in the second one stays
    // in the scratch folder.
    for (bool installed : {false, true}) {
        if (installed) {
            const auto png = fixtures::Png(4, 4, std::vector<uint32_t>(16, 0xFFFF0000u), false);
            dir.Write("Icons/kr/Outline/OutlineViewCurrent.png", std::string(png.begin(), png.end()));
        }
        CVelmarDocPrinter printer(doc.get());
        constexpr int kDpi = 96;
        printer.SetDevice(800, 1100, kDpi);
        ASSERT_EQ(printer.Paginate(), 1);
        platform::Bitmap sheet(800, 1100);
        sheet.Fill(0xFFFFFFFF);
        platform::DeviceContext dc(sheet);
        dc.SetLogPixels(kDpi);
        ASSERT_EQ(printer.PrintSheet(dc, 0), 1);
        // Each distance is cut to whole pixels on its own: at 96 dpi 7 + 103 + 9 = 119 across and
        // 7 + 8 = 15 down. Adding up before cutting would give 120 across, a pixel off.
        const int x = printer.PrintArea().left + int(0.08 * kDpi) + int(1.08 * kDpi) + int(0.1 * kDpi);
        const int y = printer.PrintArea().top + int(0.08 * kDpi) + int(0.09 * kDpi);
        EXPECT_EQ(sheet.GetPixel(x, y), installed ? RGB(255, 0, 0) : RGB(255, 255, 255)) << installed;
    }
}

// Real PDFs of a composed ten-slide file through the document's print options.
TEST(PagePrinter, PdfOfTenSlides) {
    // The first slide is repeated up to ten, the number the page counts rest on: ten slides or
    // notes pages, and two handout sheets at six a sheet, the second holding four.
    native_test::FileComposer file = native_test::SampleFile();
    while (file.slides.size() < 10) file.slides.push_back(file.slides[0]);
    const std::vector<uint8_t> bytes = file.Build();
    ScratchFolder dir;
    dir.Write("ten.pmx", std::string(bytes.begin(), bytes.end()));
    const struct {
        int what;
        int pages;
    } cases[] = {{0, 10}, {5, 2}, {7, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPemoraViewerDoc doc(platform::Services::Current());
        ASSERT_TRUE(doc.OnOpenDocument(dir.path() / "ten.pmx"));
        doc.PrintOptions().SetPrintRange(0, 0, 0);
        doc.PrintOptions().SetPrintOption(kOptionWhat, c.what);
        for (bool landscape : {false, true}) {
            const auto pdf = dir.path() / "out.pdf";
            platform::PrinterOptions options;
            options.pdfPath = pdf;
            options.dpi = 72;
            options.landscape = landscape;
            CVelmarDocPrinter printer;
            ASSERT_EQ(PrintAllSheets(printer, doc, options, platform::Services::Current().Printers()),
                      c.pages);
            const std::string text = dir.Read("out.pdf");
            // Counts page objects; [^s] leaves out the /Pages nodes of the page tree, which would
            // raise the count.
            const std::regex page("/Type */Page[^s]");
            EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()),
                      c.pages);
            // A4 in points is 595 x 842, with the long side first for landscape. The search text
            // stops after the whole part of the width, so decimals do not matter.
            const std::string box = landscape ? "/MediaBox [0 0 842" : "/MediaBox [0 0 595";
            EXPECT_NE(text.find(box), std::string::npos);
        }
    }
}

}  // namespace
