// Printed pages of real files against the slides drawn on screen, at printer resolutions, and the
// texts of printed PDFs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "composition/readers.h"
#include "composition/root.h"
#include "docmodel/context.h"
#include "platform/codepage.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "render/page_drawing.h"
#include "shell/page_printer.h"
#include "shell/print_options.h"
#include "shell/viewer_app.h"

namespace {

namespace fs = std::filesystem;

fs::path Corpus() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return fs::path(env && *env ? env : PEMORA_CORPUS_DIR) / "ppt";
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

struct Grey {
    int w = 0, h = 0;
    std::vector<double> v;
    double at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

// A binary greymap as pdftoppm -gray writes it.
Grey ReadPgm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Grey g;
    in >> magic >> g.w >> g.h >> maxval;
    in.get();
    if (magic != "P5" || g.w <= 0 || g.h <= 0 || maxval != 255) return {};
    std::vector<unsigned char> bytes(size_t(g.w) * size_t(g.h));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    g.v.assign(bytes.begin(), bytes.end());
    return g;
}

Grey FromBitmap(const platform::Bitmap& b) {
    Grey g{b.Width(), b.Height(), {}};
    g.v.resize(size_t(g.w) * size_t(g.h));
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const COLORREF c = b.GetPixel(x, y);
            g.v[size_t(y) * size_t(g.w) + size_t(x)] = 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c);
        }
    return g;
}

// Mean grey SSIM over 7 x 7 windows of `b` against the part of `a` whose top left is (ox, oy).
double Ssim(const Grey& a, int ox, int oy, const Grey& b) {
    constexpr int k = 7;
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    const int w = b.w, h = b.h;
    // Summed-area tables of x, y, x², y², xy.
    std::vector<double> t(size_t(w + 1) * size_t(h + 1) * 5, 0.0);
    const auto T = [&](int x, int y, int i) -> double& { return t[(size_t(y) * size_t(w + 1) + size_t(x)) * 5 + size_t(i)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double p = a.at(ox + x, oy + y), q = b.at(x, y);
            const double v[5] = {p, q, p * p, q * q, p * q};
            for (int i = 0; i < 5; ++i) T(x + 1, y + 1, i) = v[i] + T(x, y + 1, i) + T(x + 1, y, i) - T(x, y, i);
        }
    double sum = 0;
    long windows = 0;
    for (int y = 0; y + k <= h; ++y)
        for (int x = 0; x + k <= w; ++x) {
            double m[5];
            for (int i = 0; i < 5; ++i) m[i] = (T(x + k, y + k, i) - T(x, y + k, i) - T(x + k, y, i) + T(x, y, i)) / (k * k);
            const double vx = m[2] - m[0] * m[0], vy = m[3] - m[1] * m[1], cxy = m[4] - m[0] * m[1];
            sum += ((2 * m[0] * m[1] + c1) * (2 * cxy + c2)) / ((m[0] * m[0] + m[1] * m[1] + c1) * (vx + vy + c2));
            ++windows;
        }
    return windows ? sum / double(windows) : 0;
}

struct Printed {
    fs::path dir;
    fs::path pdf;
    int pages = -1;
    ~Printed() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// The file printed as the dialog's OK prints it, into a PDF at `dpi`.
void Print(const composition::Engine& engine, shell::CPemoraViewerDoc& doc, int what, int dpi, Printed& out) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/pemora-print-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    out.dir = templ;
    out.pdf = out.dir / "out.pdf";
    doc.PrintOptions().SetPrintRange(0, 0, 0);
    doc.PrintOptions().SetPrintOption(shell::kOptionWhat, what);
    platform::PrinterOptions options;
    options.pdfPath = out.pdf;
    options.dpi = dpi;
    options.landscape = shell::WantsLandscape(doc).value_or(false);
    shell::CVelmarDocPrinter printer;
    printer.SetRenderContext(engine.Render());
    out.pages = shell::PrintAllSheets(printer, doc, options, platform::Services::Current().Printers());
}

std::string WithoutSpace(std::u16string_view text) {
    std::u16string kept;
    for (char16_t c : text)
        if (c > u' ' && c != 0xA0 && c != 0x3000) kept += c;
    return platform::FromUtf16(kept, platform::CodePage::Utf8);
}

struct PrintAgreement : ::testing::Test {
    composition::Engine root{{.screenDpi = 96}};
    void SetUp() override {
        if (!fs::is_directory(Corpus())) GTEST_SKIP() << "corpus not found at " << Corpus();
    }
    bool Open(shell::CPemoraViewerDoc& doc, const char* file) {
        return doc.OnOpenDocument((Corpus() / file).string());
    }
    // The text pdftotext finds in `file` printed as `what` at 150 dpi.
    void PrintedText(shell::CPemoraViewerDoc& doc, const char* file, int what, std::u16string& text) {
        ASSERT_TRUE(Open(doc, file));
        Printed printed;
        Print(root, doc, what, 150, printed);
        ASSERT_GT(printed.pages, 0);
        text = platform::ToUtf16(Shell("pdftotext -enc UTF-8 '" + printed.pdf.string() + "' - 2>/dev/null"),
                                 platform::CodePage::Utf8);
    }
};

// Files with texts in several faces and scripts, a table, hyperlinks and pictures.
const char* const kAgreementFiles[] = {"apache-tika/testPPT_various.ppt", "apache-tika/testPPT_2imgs.ppt",
                                       "alfresco-community-repo/quickImg2.ppt"};

// Each printed slide page, rasterised at 96 dpi, holds the slide as the screen draws it at its own size,
// centred: the printer's resolution changes nothing of what is seen.
TEST_F(PrintAgreement, PrintedSlidesMatchTheDrawnSlidesAtEveryResolution) {
    for (const char* file : kAgreementFiles) {
        shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(root), root.Docs());
        ASSERT_TRUE(Open(doc, file)) << file;
        const int slides = doc.slides().count();
        std::vector<Grey> drawn;
        for (int i = 0; i < slides; ++i) {
            const SIZE extent = doc.GetPageExtent(i, docmodel::kSlidePage);
            auto bitmap = render::RenderSlideToBitmap(doc, i, static_cast<int>(std::lround(extent.cx * 96.0 / 16384)), 0,
                                                      root.Render());
            ASSERT_NE(bitmap, nullptr);
            drawn.push_back(FromBitmap(*bitmap));
        }
        for (int dpi : {150, 300, 600}) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(dpi) + " dpi");
            Printed printed;
            Print(root, doc, 0, dpi, printed);
            ASSERT_EQ(printed.pages, slides);
            Shell("pdftoppm -r 96 -gray '" + printed.pdf.string() + "' '" + (printed.dir / "page").string() + "'");
            std::vector<fs::path> pages;
            for (const auto& e : fs::directory_iterator(printed.dir))
                if (e.path().extension() == ".pgm") pages.push_back(e.path());
            std::sort(pages.begin(), pages.end());
            ASSERT_EQ(static_cast<int>(pages.size()), slides);
            for (int i = 0; i < slides; ++i) {
                const Grey page = ReadPgm(pages[size_t(i)]);
                const Grey& slide = drawn[size_t(i)];
                ASSERT_GE(page.w, slide.w);
                ASSERT_GE(page.h, slide.h);
                const int x0 = (page.w - slide.w) / 2, y0 = (page.h - slide.h) / 2;
                // The best of small shifts, nearest first: the search ends at the first that agrees.
                double best = 0;
                for (int d = 0; d <= 6 && best < 0.95; ++d)
                    for (int dy = -3; dy <= 3; ++dy)
                        for (int dx = -3; dx <= 3; ++dx) {
                            const int x = x0 + dx, y = y0 + dy;
                            if (std::abs(dx) + std::abs(dy) != d || best >= 0.95) continue;
                            if (x < 0 || y < 0 || x + slide.w > page.w || y + slide.h > page.h) continue;
                            best = std::max(best, Ssim(page, x, y, slide));
                        }
                EXPECT_GE(best, 0.95) << "slide " << i + 1;
            }
        }
    }
}

// What is printed can be searched: each slide's texts in a slides print (a Korean deck among them), the
// notes in a notes print, the titles in an outline print. The PDF's text may split words differently, so
// texts are compared without their blanks.
TEST_F(PrintAgreement, PrintedTextsCanBeFound) {
    const struct {
        const char* file;
        int what;  // 0 slides, 7 notes, 8 outline
    } cases[] = {{"format-corpus/unc-+oxford2001.ppt", 0},
                 {"oletools/sample_with_vba.ppt", 0},
                 {"alfresco-community-repo/TestPresentation2.ppt", 7},
                 {"format-corpus/unc-+oxford2001.ppt", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " printing " + std::to_string(c.what));
        shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(root), root.Docs());
        std::u16string printed;
        ASSERT_NO_FATAL_FAILURE(PrintedText(doc, c.file, c.what, printed));
        const std::string text = WithoutSpace(printed);
        int found = 0;
        for (int i = 0; i < doc.slides().count(); ++i) {
            std::vector<std::u16string> expected;
            std::u16string title;
            doc.GetSlideTitle(i, title, true);
            if (c.what == 7) {
                std::u16string note;
                doc.SlideNoteText(note, false, i);
                expected.push_back(note);
            } else if (c.what == 8) {
                expected.push_back(title);
            } else {
                for (const auto& object : doc.slides().at(i)->objects)
                    if (std::u16string t; doc.context().hooks.objectPlainText) {
                        doc.context().hooks.objectPlainText(doc, *object, t, -1);
                        expected.push_back(t);
                    }
            }
            // Word by word: where a line breaks and how the PDF's text runs are cut is the layout's.
            for (const std::u16string& t : expected) {
                size_t start = 0;
                while (start < t.size()) {
                    size_t end = t.find_first_of(u" \t\r\n\v", start);
                    if (end == std::u16string::npos) end = t.size();
                    const std::string word = WithoutSpace(std::u16string_view(t).substr(start, end - start));
                    if (!word.empty()) {
                        EXPECT_NE(text.find(word), std::string::npos) << "slide " << i + 1 << ": " << word;
                        ++found;
                    }
                    start = end + 1;
                }
            }
        }
        EXPECT_GT(found, 0);
    }
}

// The PDF's text is the characters drawn, spaces included: no control codes where spaces were (notes and
// outline pages), no compatibility radicals where ideographs were (the writer's own map picks those for
// glyphs that several codes share).
TEST_F(PrintAgreement, PrintedTextIsTheDrawnCharacters) {
    const struct {
        const char* file;
        int what;  // 0 slides, 7 notes, 8 outline
        std::vector<std::u16string> lines;
    } cases[] = {{"apache-poi/54880_chinese.ppt", 0, {u"Single byte", u"の文字", u"カタカナ", u"表十ソ"}},
                 {"alfresco-community-repo/TestPresentation2.ppt", 8, {u"Alfresco Product Architect", u"A demonstration"}},
                 {"alfresco-community-repo/TestPresentation2.ppt", 7, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " printing " + std::to_string(c.what));
        shell::CPemoraViewerDoc doc(platform::Services::Current(), composition::FileReaders(root), root.Docs());
        std::u16string text;
        ASSERT_NO_FATAL_FAILURE(PrintedText(doc, c.file, c.what, text));
        EXPECT_NE(text.find(u' '), std::u16string::npos);
        for (char16_t ch : text) {
            EXPECT_FALSE(ch < u' ' && ch != u'\n' && ch != u'\f' && ch != u'\t') << int(ch);
            EXPECT_FALSE(ch >= 0x2F00 && ch <= 0x2FDF) << std::hex << int(ch);
        }
        for (const std::u16string& line : c.lines)
            EXPECT_NE(text.find(line), std::u16string::npos) << platform::FromUtf16(line, platform::CodePage::Utf8);
    }
}

}  // namespace
