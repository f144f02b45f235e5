#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
