// Documents made under the root carry the text engine's font tables over the engine's text context:
// stored language-font entries give the file's styles their faces.
#include <gtest/gtest.h>

#include <memory>

#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/context.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "render/gdipluspainter.h"
#include "richtext/context.h"
#include "richtext/doc_text.h"
#include "richtext/text_container.h"
#include "richtext/text_doc.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

using native_test::FileComposer;

std::string U8(std::u16string_view s) {
    return platform::FromUtf16(s, platform::CodePage::Utf8);
}

TEST(RichTextBinding, StoredFontEntriesGiveStylesTheirFaces) {
    composition::Engine root({.screenDpi = 96});
    FileComposer f;
    f.version = 801;
    // A shape whose text attributes name the file's second entry.
    native_test::ObjectChunk shape = native_test::Shape(2, RECT{16384, 16384, 65536, 49152});
    std::vector<uint8_t> layout(124, 0);
    native_test::Put16(layout, 20 + 8, 1);
    shape.Set32(42, shape.Append(layout));
    native_test::ComposedPage page;
    page.objects = {shape};
    f.slides = {page};
    f.fonts = {U8(u"kr=돋움,en=Arial"), U8(u"kr=굴림,en=Times New Roman")};
    // Two style entries naming the file's second and first entry.
    f.styleCount = 2;
    f.styleBytes.assign(2 * 308, 0);
    native_test::Put16(f.styleBytes, 148, 1);
    native_test::Put16(f.styleBytes, 308 + 148, 0);
    const std::vector<uint8_t> bytes = f.Build();

    docmodel::CVelmarDoc doc(root.Docs());
    // The working table already holds an entry: file numbers must not be taken as working ones.
    uint32_t scripts = 0;
    doc.AddFontFaceSet({"Other", "Other", ""}, 0x3000000, 0, scripts);
    docmodel::NativeFileExtras extras;
    KMemoryFile file(bytes);
    KArchive ar(file, KArchive::load);
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, ar, 0), 0);

    richtext::ZLanguageFontTable* working = richtext::FontTableOf(doc);
    ASSERT_NE(working, nullptr);
    ASSERT_EQ(doc.defaultStyles().entries.size(), 2u);
    EXPECT_EQ(working->GetText(doc.defaultStyles().entries[0].fontIndex), U8(u"kr=굴림,en=Times New Roman"));
    EXPECT_EQ(working->GetText(doc.defaultStyles().entries[1].fontIndex), U8(u"kr=돋움,en=Arial"));
    EXPECT_EQ(doc.MapFontIndex(1, 1), doc.defaultStyles().entries[0].fontIndex);
    const docmodel::ObjectRecord& obj = *doc.slides().at(0)->objects.at(0);
    ASSERT_TRUE(obj.textLayout.has_value());
    EXPECT_EQ(obj.textLayout->attr.fontSet, doc.defaultStyles().entries[0].fontIndex);
    EXPECT_EQ(richtext::FontTableOf(doc, 1)->count(), 2);
}

// Documents made while the engine lives share its text context: the installed fonts and alternates,
// the one hidden container, the editors' text undo. Dropping the engine frees the fonts and unbinds
// the undo; the documents keep the context.
TEST(RichTextBinding, DocumentsShareTheEnginesTextContext) {
    std::unique_ptr<docmodel::CVelmarDoc> first, second;
    std::shared_ptr<richtext::TextContext> text;
    {
        composition::Engine root({.screenDpi = 96});
        text = root.Text();
        first = std::make_unique<docmodel::CVelmarDoc>(root.Docs());
        second = std::make_unique<docmodel::CVelmarDoc>(root.Docs());
        ASSERT_EQ(richtext::TextContextOf(first.get()), text.get());
        ASSERT_EQ(richtext::TextContextOf(second.get()), text.get());
        ASSERT_NE(text->fontList(), nullptr);
        EXPECT_GT(text->fontList()->count(), 0);
        ASSERT_FALSE(text->koreanAlternates.empty());
        EXPECT_EQ(richtext::FontTableOf(*second)->defaultFace, text->koreanAlternates.back().face);
        EXPECT_TRUE(text->undo.recordTableCells && text->undo.undoText && text->undo.redoText);
        richtext::ZTextContainer* borrowed = nullptr;
        for (docmodel::CVelmarDoc* doc : {first.get(), second.get()}) {
            richtext::SharedTextBorrow c(doc);
            EXPECT_EQ(c.get(), &text->SharedContainer());
            if (borrowed) EXPECT_EQ(c.get(), borrowed);
            borrowed = c.get();
        }
    }
    EXPECT_EQ(text->fontList(), nullptr);
    EXPECT_TRUE(text->koreanAlternates.empty());
    EXPECT_FALSE(text->undo.recordTableCells);
    EXPECT_EQ(richtext::TextContextOf(first.get()), text.get());
}

TEST(RichTextBinding, FaceSetsRegisterInTheWorkingTable) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    uint32_t scripts = 0;
    // Mixed faces are left out; the face bits used are reported.
    const int n = doc.AddFontFaceSet({U8(u"굴림"), "Arial", "Symbol"}, 0x7000000, 0x4000000, scripts);
    EXPECT_EQ(scripts, 0x3000000u);
    EXPECT_EQ(richtext::FontTableOf(doc)->GetText(n), U8(u"kr=굴림,en=Arial"));
    // Old attributes register their one face for both scripts; the empty set has its own entry.
    const uint16_t old = doc.context().native.addFontFaceSet(doc, U8(u"굴림"));
    EXPECT_EQ(richtext::FontTableOf(doc)->GetText(old), U8(u"kr=굴림,en=굴림"));
    const uint16_t empty = doc.context().hooks.defaultFontSet(doc);
    EXPECT_EQ(richtext::FontTableOf(doc)->GetText(empty), "");
    EXPECT_EQ(doc.context().hooks.defaultFontSet(doc), empty);
    // A document's format pool works over its working table.
    ASSERT_NE(richtext::PoolOf(doc), nullptr);
    EXPECT_EQ(richtext::PoolOf(doc)->fontTable(), richtext::FontTableOf(doc));
}

TEST(RichTextBinding, DocumentsLayTheirTextsOutWithTheirOwnFormatter) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    richtext::ZTextEditFormatter* formatter = richtext::FormatterOf(doc);
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(formatter->pool(), richtext::PoolOf(doc));
    richtext::ZTextDoc text(&doc, richtext::PoolOf(doc), formatter, nullptr);
    richtext::ZTextFormatCache cache;
    richtext::ZTextViewSettings view;
    view.flags = 0x2;
    view.wrapWidth = 60;
    cache.area = RECT{0, 0, 60, 0};
    text.SetPlainText(docmodel::KWString(u"가나다라마바사아 자차카"), &cache, &view);
    cache.Reset();
    platform::DeviceContext dc;
    render::KGdiPlusPainter painter(&dc, TRUE);
    EXPECT_GT(text.FormatAll(&painter, &cache, &view, 0), 0);
    EXPECT_GT(cache.LineCount(text.first()), 1) << "Korean wraps between syllables";
    painter.ReleaseOutput();
}

}  // namespace
