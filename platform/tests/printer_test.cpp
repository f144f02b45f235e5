#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

PageRaster RasterOf(const std::filesystem::path& pdf, int dpi) {
    const std::filesystem::path out = pdf.parent_path() / "page";
    RunCommand("pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf.string() + "' '" + out.string() + "'");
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
