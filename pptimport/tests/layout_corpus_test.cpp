// The texts of the real files laid out with the real fonts: measuring each run once gives the lines
// and character positions that measuring every prefix of it one by one gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dc.h"
#include "platform/font.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"
#include "render/gdipluspainter.h"
#include "render/seams.h"
#include "richtext/context.h"
#include "richtext/font_tables.h"
#include "richtext/text_doc.h"
#include "richtext/text_layout.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace {

using namespace richtext;

// The environment variable of this name wins. When it is unset or empty, the macro of the same
// name, fixed when the test is built, gives the folder.
std::filesystem::path CorpusDir() {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR);
}

// Measures as the layout did before runs were measured at once.
class PrefixByPrefixPainter final : public KGdiPlusPainter {
  public:
    using KGdiPlusPainter::KGdiPlusPainter;
    // The qualified call goes past KGdiPlusPainter's own version to the base one. Nothing else is
    // overridden, so a difference between two layouts can come only from how widths are measured.
    BOOL GetTextPrefixExtents(const char16_t* text, int count, int* widths) override {
        return KPainter::GetTextPrefixExtents(text, count, widths);
    }
};

// One entry in each list for every paragraph the cache has a record of, in paragraph order. The
// defaulted comparison is exact, with no tolerance for a pixel.
struct Layout {
    std::vector<std::vector<int>> lineStarts;
    // Flat within a paragraph: character k has its left at 2k and its right at 2k + 1.
    std::vector<std::vector<int>> edges;  // left and right of every character
    bool operator==(const Layout&) const = default;
};

class LayoutCorpus : public ::testing::Test {
  protected:
    // The resolution is fixed at 96 so that the sizes do not follow the machine's screen. The font
    // table is filled before the pool is pointed at it.
    void SetUp() override {
        platform::SetFixedScreenDpi(96);
        GetScreenLogPixelsY(TRUE, nullptr);
        fonts_.context().BuildFontList();
        ZAlterFtObj::BuildDefaults(fonts_);
        pool_.SetFontTable(&fonts_);
    }
    void TearDown() override { pool_.SetFontTable(nullptr); }

    // Lays the text out in one face, size (tenths of a point) and weight, wrapped at width.
    // Document and cache are new for each call; only the format pool and the font table are
    // shared.
    Layout Lay(KPainter& painter, const std::u16string& text, int face, int tenths, bool bold, int width) {
        ZTextEditFormatterBreakWords formatter{&pool_};
        ZTextDoc doc{nullptr, &pool_, &formatter, nullptr};
        ZTextFormatCache cache;
        ZTextViewSettings view;
        view.flags = 0x2;
        view.wrapWidth = width;
        view.background = 0xFFFFFF;
        cache.area = RECT{0, 0, width, 0};
        doc.SetPlainText(docmodel::KWString(std::u16string_view(text)), &cache, &view);
        ZCharAttrib a;
        a.SetFaceCode(uint32_t(face));
        a.SetPointSizeTenths(tenths);
        if (bold) a.SetFlag(kAttrBold, true);
        ZCharFormat* f = pool_.Acquire(a, {}, 0);
        for (ZTextEditParag* p = doc.first(); p; p = p->next())
            p->SetCharFormat(0, p->GetCharCount(), f, &cache, &view, 0x05FF, 0);
        // Released only after the loop, since every paragraph takes the format from this pointer.
        f->Release();
        // The calls above were handed this cache too. After the reset, the records read below are
        // those FormatAll makes with the given painter.
        cache.Reset();
        doc.FormatAll(&painter, &cache, &view, 0);
        Layout out;
        for (ZTextEditParag* p = doc.first(); p; p = p->next()) {
            // A paragraph without a record adds to neither list, so the two stay in step.
            const ZParaViewAttrib* rec = cache.Record(p->GetIndex());
            if (!rec) continue;
            out.lineStarts.emplace_back();
            for (const CZLineStart& l : rec->lines) out.lineStarts.back().push_back(l.start);
            out.edges.emplace_back();
            for (const ZCharPos& c : rec->charPos) out.edges.back().insert(out.edges.back().end(), {c.left, c.right});
        }
        return out;
    }

    // Declared before pool_, which is given a pointer to it, so it is destroyed after the pool.
    ZLanguageFontTable fonts_;
    ZCharFormatPool pool_;
};

TEST_F(LayoutCorpus, RunsMeasuredAtOnceBreakAsPrefixesMeasuredOneByOne) {
    const auto dir = CorpusDir() / "ppt";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    std::vector<std::u16string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".ppt" && ext != ".pps" && ext != ".pot") continue;
        pptimport::CPowerPointReader reader;
        if (reader.Open(entry.path().string()) != 0) continue;
        // A position without a page adds nothing, and neither does an empty text.
        auto add = [&](const pptimport::CPptDrawObjectCtrl* page) {
            if (!page) return;
            for (std::u16string t : pptimport::PageTexts(*page)) {
                for (char16_t& c : t)
                    if (c == u'\r' || c == 0x0B) c = u'\n';
                if (!t.empty()) texts.push_back(std::move(t));
            }
        };
        for (int32_t i = 0; i < reader.GetSlideListCount(); ++i) add(reader.GetSlidePage(i));
        for (int32_t i = 0; i < reader.GetNotesListCount(); ++i) add(reader.GetNotesPage(i));
    }
    // A folder that is there but yields hardly any text must fail, or the comparison below would
    // prove little.
    ASSERT_GT(texts.size(), 100u);

    platform::DeviceContext dc;
    KGdiPlusPainter atOnce(&dc, TRUE);
    PrefixByPrefixPainter oneByOne(&dc, TRUE);
    // Faces with and without ligatures, Korean faces serving Latin letters, and a face the machine
    // lacks (drawn in its substitute).
    const int faces[] = {fonts_.AddEntryText(u"kr=NanumGothic,en=Liberation Sans"),
                         fonts_.AddEntryText(u"kr=NanumMyeongjo,en=DejaVu Serif"),
                         fonts_.AddEntryText(u"kr=굴림,en=굴림"), fonts_.AddEntryText(u"kr=바탕,en=Times New Roman"),
                         fonts_.AddEntryText(u"kr=NanumGothic,en=Verdana")};
    struct Case {
        int tenths;
        bool bold;
        int width;
    };
    const Case cases[] = {{180, false, 420}, {240, true, 640}, {110, false, 300}};
    size_t i = 0;
    for (const std::u16string& text : texts) {
        // Five faces and three cases share no factor, so any 15 texts in a row meet every pairing.
        // Text 7 gets face 2 and case 1.
        const int face = faces[i % std::size(faces)];
        const Case& c = cases[i % std::size(cases)];
        ++i;
        // Both layouts take the same arguments apart from the painter. The counter has already
        // moved on, hence i - 1 in the message.
        ASSERT_EQ(Lay(atOnce, text, face, c.tenths, c.bold, c.width), Lay(oneByOne, text, face, c.tenths, c.bold, c.width))
            << "text " << i - 1 << " face " << face;
    }
    atOnce.ReleaseOutput();
    oneByOne.ReleaseOutput();
}

}  // namespace
