// Text set in symbol faces: every code of the corpus file with symbol bullets and text has a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/symbol_fonts.h"
#include "pptimport/draw_object.h"
#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_shapes.h"

namespace {

using namespace pptimport;

void CollectTexts(const ObjectItem* item, std::vector<const CTextboxStr*>& out) {
    if (!item) return;
    if (const drawObject* d = item->GetDrawObject())
        if (const CTextboxStr* t = d->GetText()) out.push_back(t);
    if (const auto* top = dynamic_cast<const DrawingObject*>(item)) CollectTexts(top->Child(), out);
    if (const auto* group = dynamic_cast<const GroupObject*>(item))
        for (int32_t i = 0; i < group->GetChildCount(); ++i) CollectTexts(group->GetChild(i), out);
}

TEST(SymbolText, CorpusSymbolRunsLeaveNoCodeUnmapped) {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    const std::filesystem::path file =
        std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR) / "ppt/apache-poi/49541_symbol_map.ppt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus file " << file;
    CPowerPointReader reader;
    ASSERT_EQ(reader.Open(file.string()), kOpenOk);
    std::vector<const CTextboxStr*> texts;
    for (size_t t = 0; t < reader.Texts().Count(); ++t) texts.push_back(reader.Texts().At(t));
    for (size_t p = 0; p < reader.PageCount(); ++p)
        for (int32_t list = 0; list < 3; ++list)
            if (list == 0 && p < size_t(reader.GetSlideListCount()))
                if (const CPptDrawObjectCtrl* page = reader.GetSlidePage(int32_t(p)))
                    for (int32_t i = 0; i < page->GetObjectCount(); ++i) CollectTexts(page->GetObjectAt(i), texts);
    int symbolChars = 0;
    for (size_t t = 0; t < texts.size(); ++t) {
        const CTextboxStr* text = texts[t];
        size_t at = 0;
        for (const CCharInfo& run : text->charRuns) {
            const size_t end = std::min(text->text.size(), at + static_cast<size_t>(std::max(run.length, 0)));
            // The face drawing the run: its symbol, Latin or East Asian font, whichever names a symbol face.
            platform::SymbolFace face = platform::SymbolFace::None;
            for (uint16_t no : {run.symbolFontNo, run.engFontNo, run.korFontNo}) {
                const std::u16string* name = reader.GetFontName(no);
                if (!name) continue;
                const auto f = platform::SymbolFaceOf(platform::FromUtf16(*name, platform::CodePage::Utf8), 0);
                if (f != platform::SymbolFace::None && face == platform::SymbolFace::None) face = f;
            }
            for (size_t i = at; face != platform::SymbolFace::None && i < end; ++i) {
                const char16_t c = text->text[i];
                if (c < 0x20) continue;  // paragraph and line ends
                ++symbolChars;
                EXPECT_NE(platform::MapSymbolChar(face, c), 0u) << "text " << t << " code " << std::hex << int(c);
            }
            at = end;
        }
        // Bullets name their own face and character.
        for (const CParaInfo& para : text->paraRuns) {
            const std::u16string* name = reader.GetFontName(static_cast<int32_t>(para.bulletFont));
            if (!name || para.bulletChar < 0x20) continue;
            const auto face = platform::SymbolFaceOf(platform::FromUtf16(*name, platform::CodePage::Utf8), 0);
            if (face == platform::SymbolFace::None) continue;
            ++symbolChars;
            EXPECT_NE(platform::MapSymbolChar(face, para.bulletChar), 0u)
                << "bullet of text " << t << " code " << std::hex << para.bulletChar;
        }
    }
    EXPECT_GT(symbolChars, 0);
}

}  // namespace
