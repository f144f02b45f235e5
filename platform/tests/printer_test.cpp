#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/services.h"
#include "scratch.h"

namespace {

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

TEST(PrinterDevice, PdfJobHasItsPagesAtTheSheetSizeAndTheDcDescribesTheSheet) {
    ScratchFolder folder;
    platform::PrinterOptions options;
    options.pdfPath = folder.path() / "out.pdf";
    options.paperWidthPoints = 612;  // US letter
    options.paperHeightPoints = 792;
    options.landscape = true;
    options.dpi = 150;
    auto printer = platform::Services::Current().Printers().Open(options);
    ASSERT_TRUE(printer->BeginJob());
    EXPECT_TRUE(printer->IsPrinting());
    for (int page = 0; page < 2; ++page) {
        platform::DeviceContext* dc = printer->BeginPage();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dc->GetDeviceCaps(platform::LOGPIXELSY), 150);
        EXPECT_EQ(dc->GetDeviceCaps(platform::HORZRES), 1650);  // 11 inch across in landscape
        EXPECT_EQ(dc->GetDeviceCaps(platform::VERTRES), 1275);
        EXPECT_EQ(dc->GetDeviceCaps(platform::HORZSIZE), 279);
        EXPECT_EQ(dc->GetDeviceCaps(platform::TECHNOLOGY), platform::DT_RASPRINTER);
        EXPECT_TRUE(dc->IsPrinting());
        dc->FillSolidRect(RECT{0, 0, 100, 100}, RGB(255, 0, 0));
        EXPECT_TRUE(printer->EndPage());
    }
    EXPECT_TRUE(printer->EndJob());
    EXPECT_FALSE(printer->IsPrinting());
    EXPECT_EQ(printer->PagesPrinted(), 2);
    const std::string info = RunCommand("pdfinfo '" + options.pdfPath.string() + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;
}

// The page as pdftoppm draws it at the sheet's resolution (binary PPM).
struct PageRaster {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    unsigned Rgb(int x, int y) const {
        const size_t at = (size_t(y) * width + x) * 3;
        return unsigned(rgb[at]) << 16 | unsigned(rgb[at + 1]) << 8 | rgb[at + 2];
    }
};

PageRaster RasterOf(const std::filesystem::path& pdf, int dpi, int pageNumber = 1) {
    const std::filesystem::path out = pdf.parent_path() / "page";
    const std::string n = std::to_string(pageNumber);
    RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " -singlefile '" + pdf.string() +
               "' '" + out.string() + "'");
    std::ifstream in(out.string() + ".ppm", std::ios::binary);
    PageRaster page;
    std::string magic;
    int maxval = 0;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    page.rgb.assign(std::istreambuf_iterator<char>(in), {});
    if (magic != "P6" || page.rgb.size() < size_t(page.width) * page.height * 3) page = {};
    return page;
}

// Raster operations on a sheet go through its band, which is placed before each vector drawing:
// pixels set, inverted areas and styled lines far apart from one another, each followed by vector
// drawing, all reach the page where they were drawn.
TEST(PrinterDevice, RasterDrawingsBetweenVectorDrawingsAllReachThePage) {
    ScratchFolder folder;
    platform::PrinterOptions options;
    options.pdfPath = folder.path() / "band.pdf";
    options.paperWidthPoints = 288;  // 4 x 3 inches
    options.paperHeightPoints = 216;
    options.dpi = 100;
    auto printer = platform::Services::Current().Printers().Open(options);
    ASSERT_TRUE(printer->BeginJob());
    platform::DeviceContext* dc = printer->BeginPage();
    ASSERT_NE(dc, nullptr);
    dc->SetPixel(20, 20, RGB(255, 0, 0));
    dc->FillSolidRect(RECT{200, 20, 240, 60}, RGB(0, 0, 255));
    dc->SetPixel(380, 280, RGB(0, 160, 0));
    dc->FillSolidRect(RECT{200, 100, 240, 140}, RGB(0, 0, 255));
    dc->PatBlt(20, 200, 60, 40, platform::DSTINVERT);  // white paper turns black
    dc->FillSolidRect(RECT{200, 180, 240, 220}, RGB(0, 0, 255));
    dc->SelectPen(platform::Pen{platform::PS_DOT, 0, RGB(0, 0, 0)});
    dc->SetBkMode(platform::OPAQUE);
    dc->SetBkColor(RGB(255, 0, 0));
    dc->MoveTo(300, 40);
    dc->LineTo(300, 120);  // a styled line drawn pixel by pixel, its gaps in the background colour
    dc->FillSolidRect(RECT{200, 240, 240, 280}, RGB(0, 0, 255));
    ASSERT_TRUE(printer->EndPage());
    ASSERT_TRUE(printer->EndJob());

    const PageRaster page = RasterOf(options.pdfPath, options.dpi);
    ASSERT_EQ(page.width, 400);
    ASSERT_EQ(page.height, 300);
    EXPECT_EQ(page.Rgb(20, 20), 0xFF0000u);
    EXPECT_EQ(page.Rgb(380, 280), 0x00A000u);
    EXPECT_EQ(page.Rgb(50, 220), 0x000000u);
    EXPECT_EQ(page.Rgb(10, 220), 0xFFFFFFu);
    int dark = 0, red = 0;
    for (int y = 40; y < 120; ++y) {
        dark += page.Rgb(300, y) == 0x000000u;
        red += page.Rgb(300, y) == 0xFF0000u;
    }
    EXPECT_GT(dark, 20);
    EXPECT_GT(red, 20);
    for (int y : {40, 120, 200, 260}) EXPECT_EQ(page.Rgb(220, y), 0x0000FFu) << y;
}

// Each sheet of a job starts on white paper, whatever raster drawing the sheets before it had: an
// inversion gives black again, and an earlier sheet's pixels do not come back.
TEST(PrinterDevice, EverySheetsRasterDrawingStartsOnPaper) {
    ScratchFolder folder;
    platform::PrinterOptions options;
    options.pdfPath = folder.path() / "sheets.pdf";
    options.paperWidthPoints = 288;
    options.paperHeightPoints = 216;
    options.dpi = 100;
    auto printer = platform::Services::Current().Printers().Open(options);
    ASSERT_TRUE(printer->BeginJob());
    for (int sheet = 0; sheet < 3; ++sheet) {
        platform::DeviceContext* dc = printer->BeginPage();
        ASSERT_NE(dc, nullptr);
        dc->PatBlt(20, 20, 60, 40, platform::DSTINVERT);
        dc->FillSolidRect(RECT{200, 20, 240, 60}, RGB(0, 0, 255));  // vector drawing places the band
        if (sheet == 0) dc->SetPixel(300, 200, RGB(255, 0, 0));
        if (sheet == 1) dc->PatBlt(100, 100, 300, 200, platform::DSTINVERT);  // the whole rest of the sheet
        ASSERT_TRUE(printer->EndPage());
    }
    ASSERT_TRUE(printer->EndJob());

    for (int number = 1; number <= 3; ++number) {
        const PageRaster page = RasterOf(options.pdfPath, options.dpi, number);
        ASSERT_EQ(page.width, 400) << number;
        EXPECT_EQ(page.Rgb(50, 40), 0x000000u) << number;
        EXPECT_EQ(page.Rgb(220, 40), 0x0000FFu) << number;
        EXPECT_EQ(page.Rgb(300, 200), number == 1 ? 0xFF0000u : number == 2 ? 0x000000u : 0xFFFFFFu) << number;
        EXPECT_EQ(page.Rgb(150, 150), number == 2 ? 0x000000u : 0xFFFFFFu) << number;
    }
}

// A job printed in parts, each part's sheets in a file of its own, joins into the file one job
// makes: the same pages in the same order, each drawn and searchable as before.
TEST(PrinterDevice, PartsOfAJobJoinIntoTheJobsPages) {
    ScratchFolder folder;
    const auto printSheets = [](const std::filesystem::path& pdf, int first, int end, bool part) {
        platform::PrinterOptions options;
        options.pdfPath = pdf;
        options.paperWidthPoints = 288;
        options.paperHeightPoints = 216;
        options.dpi = 100;
        options.part = part;
        auto printer = platform::Services::Current().Printers().Open(options);
        if (!printer->BeginJob()) return false;
        platform::LOGFONTA lf;
        lf.lfHeight = -24;
        platform::SetFaceName(lf, "Arial");
        const platform::Font font = platform::Font::FromLogFont(lf);
        // Ideographs that share their glyphs with radicals of lower codes: their text needs the job's
        // mended maps.
        platform::LOGFONTA hangul;
        hangul.lfHeight = -24;
        hangul.lfCharSet = 129;
        platform::SetFaceName(hangul, platform::FromUtf16(u"굴림").c_str());
        const platform::Font ideographs = platform::Font::FromLogFont(hangul);
        for (int sheet = first; sheet < end; ++sheet) {
            platform::DeviceContext* dc = printer->BeginPage();
            if (!dc) return false;
            dc->FillSolidRect(RECT{20 + 40 * sheet, 20, 60 + 40 * sheet, 60}, RGB(0, 0, 255));
            dc->PatBlt(20, 200 - 30 * sheet, 60, 20, platform::DSTINVERT);
            dc->SelectFont(font);
            const std::u16string text = u"Sheet " + std::u16string(1, char16_t(u'A' + sheet)) + u" of three";
            dc->TextOut(20, 100, text);
            dc->SelectFont(ideographs);
            dc->TextOut(20, 140, sheet == 1 ? u"一人 大" : u"人 一");
            if (!printer->EndPage()) return false;
        }
        return printer->EndJob();
    };
    const std::filesystem::path whole = folder.path() / "whole.pdf", joined = folder.path() / "joined.pdf";
    const std::vector<std::filesystem::path> parts{folder.path() / "a.pdf", folder.path() / "b.pdf"};
    ASSERT_TRUE(printSheets(whole, 0, 3, false));
    ASSERT_TRUE(printSheets(parts[0], 0, 2, true));
    ASSERT_TRUE(printSheets(parts[1], 2, 3, true));
    ASSERT_TRUE(platform::JoinPrintedParts(parts, joined));

    EXPECT_NE(RunCommand("pdfinfo '" + joined.string() + "'").find("Pages:           3"), std::string::npos);
    for (int number = 1; number <= 3; ++number) {
        const PageRaster a = RasterOf(whole, 100, number), b = RasterOf(joined, 100, number);
        ASSERT_EQ(a.width, 400) << number;
        EXPECT_TRUE(a.rgb == b.rgb) << number;
        const std::string n = std::to_string(number);
        const auto text = [&](const std::filesystem::path& pdf) {
            return RunCommand("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + pdf.string() + "' -");
        };
        EXPECT_EQ(text(joined), text(whole)) << number;
        EXPECT_NE(text(joined).find(std::string("Sheet ") + char('A' + number - 1) + " of three"), std::string::npos)
            << text(joined);
        for (const char* ideograph : {"一", "人"}) EXPECT_NE(text(joined).find(ideograph), std::string::npos) << text(joined);
    }
    // A part that is not a printed file joins into nothing.
    std::ofstream(folder.path() / "broken.pdf") << "%PDF-1.4\nnot a file\n";
    EXPECT_FALSE(platform::JoinPrintedParts({parts[0], folder.path() / "broken.pdf"}, folder.path() / "none.pdf"));
}

TEST(PrinterDevice, UnwritableOutputFailsTheJob) {
    platform::PrinterOptions options;
    options.pdfPath = "/nonexistent-folder/out.pdf";
    auto printer = platform::Services::Current().Printers().Open(options);
    EXPECT_FALSE(printer->BeginJob());
    EXPECT_EQ(printer->BeginPage(), nullptr);
    EXPECT_FALSE(printer->EndPage());
    EXPECT_FALSE(printer->EndJob());
}

}  // namespace
