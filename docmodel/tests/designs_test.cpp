/*
 * Tests how a document takes its look from outside: colour schemes, master pages from design
 * files, whole design templates and page forms. Small native files are composed into a scratch
 * folder and, where a name has to be looked up, listed in a catalogue file beside them. The
 * lookups go through the global CurrentCatalogues() and Designs(), so a test that sets these must
 * put them back at its end. Master numbers kept in pages count from 1, while positions in
 * masters() count from 0.
 */
#include "docmodel/designs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "docmodel/catalogues.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/tests/support/test_text_services.h"
#include "platform/tests/scratch.h"

namespace docmodel {
namespace {

using native_test::ComposedPage;
using native_test::FileComposer;
using native_test::ObjectChunk;

constexpr RECT kBox{1000, 1000, 9000, 5000};

// Each colour carries its own index as its red value, so a test can tell from a colour which entry
// it came from. The cast keeps this unique up to 256 colours.
std::vector<ColorRecord> Colours(int n) {
    std::vector<ColorRecord> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)].entry.red = static_cast<uint8_t>(i);
    return out;
}

TEST(ColourSchemes, SixtyFourEntriesMarkedWithTheirIndex) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    const auto colours = Colours(70);
    const std::string name = "A scheme name that is longer than sixty bytes, so it is cut at sixty";
    // Of the 70 colours offered 64 are kept, and the name keeps 60 bytes with a zero after them.
    ASSERT_EQ(SetCurrentPageColourScheme(doc, name, 70, colours.data()), 1);
    const ColourScheme& s = doc.currentPage()->colourScheme;
    ASSERT_EQ(s.colors.size(), 64u);
    // Marker 96 together with paletteIndex says that a colour refers to a scheme entry; both are
    // written when the scheme is set.
    EXPECT_EQ(s.colors[5].entry.marker, 96);
    EXPECT_EQ(s.colors[5].entry.paletteIndex, 5);
    EXPECT_EQ(s.name[59], name[59]);
    EXPECT_EQ(s.name[60], 0);
    ColorRecord c;
    EXPECT_EQ(GetSchemeColor(doc, 63, c), 1);
    EXPECT_EQ(c.entry.red, 63);
    EXPECT_EQ(GetSchemeColor(doc, 64, c), 0);
    EXPECT_EQ(GetSchemeColor(doc, -1, c), 0);

    ColorRecord marked;
    // The last two values are the marker and the palette index. The record is filled anew before
    // each call, so that no check leans on what an earlier call left in it.
    marked.entry = {1, 2, 3, 0, 1, 96, 7};
    EXPECT_EQ(PaletteColorToRef(marked, &s), COLORREF(7));  // entry 7's red
    marked.entry = {1, 2, 3, 0, 1, 96, 7};
    EXPECT_EQ(PaletteColorToRef(marked, nullptr), COLORREF(1 | 2 << 8 | 3 << 16));  // no scheme: unchanged
    marked.entry = {1, 2, 3, 0, 1, 96, 64};
    EXPECT_EQ(PaletteColorToRef(marked, &s), COLORREF(1 | 2 << 8 | 3 << 16));  // beyond the scheme: unchanged
    // 0x8003 is not a valid entry, although its low bits would name entry 3, so the colour's own
    // 1, 2, 3 stay.
    marked.entry = {1, 2, 3, 0, 1, 96, 0x8003};
    EXPECT_EQ(PaletteColorToRef(marked, &s), COLORREF(1 | 2 << 8 | 3 << 16));
}

TEST(DesignMasters, OnlyTheKindsADocumentLacksAreAdded) {
    ScratchFolder dir;
    const auto path = dir.path() / "design.pmx";
    native_test::WriteBytes(path, native_test::FourMasters(false));
    // Kinds are 2 for slide, 1 for title, 4 for notes and 8 for handout masters. The file holds
    // one of each, with 2, 1, 3 and 4 objects in that order, so the object counts show which
    // master was taken.
    struct Case {
        std::vector<uint16_t> has;
        std::vector<uint16_t> added;          // kinds of the new masters, in order
        std::vector<int> objects;             // their object counts
    } cases[] = {
        {{4, 8}, {2, 1}, {2, 1}},
        {{4}, {2, 1, 8}, {2, 1, 4}},
        {{}, {2, 1, 4, 8}, {2, 1, 3, 4}},
    };
    for (const auto& c : cases) {
        CVelmarDoc doc{docmodel::testing::TestContext()};
        doc.Reset(0);
        for (uint16_t kind : c.has) doc.AddMasterPage(kind, -1);
        const int before = doc.masters().count();
        const int f = LoadDesignMasters(doc, path, "Ocean");
        // The result is the 1-based number of the first new master: with two masters present it is
        // 3, which is position 2. That leaves 0 free to mean that nothing was loaded.
        ASSERT_EQ(f, before + 1);
        ASSERT_EQ(doc.masters().count(), before + static_cast<int>(c.added.size()));
        for (size_t i = 0; i < c.added.size(); ++i) {
            const PageRecord& m = *doc.masters().at(before + static_cast<int>(i));
            EXPECT_EQ(m.masterKind, c.added[i]);
            EXPECT_EQ(m.objectCount(), c.objects[i]);
            EXPECT_EQ(m.props.name, "Ocean");
        }
        // The title master follows the new slide master.
        EXPECT_EQ(doc.masters().at(before + 1)->props.master, f);
    }
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    EXPECT_EQ(LoadDesignMasters(doc, dir.path() / "missing.pmx", "x"), 0);
    EXPECT_EQ(doc.masters().count(), 0);
}

// The design's own document, read for its masters, works in the context of the document that takes them.
TEST(DesignTemplates, TheDesignIsReadInTheTakingDocumentsContext) {
    ScratchFolder dir;
    const auto path = dir.path() / "ocean.dbk";
    native_test::WriteBytes(path, native_test::FourMasters(false));
    int read = 0;
    auto context = docmodel::testing::TestContext();
    // The hook counts the objects whose geometry is recomputed. The target document has no objects
    // of its own yet, so the count shows that reading the design used this context.
    context->native.recomputeGeometry = [&](ObjectRecord&) { ++read; };
    CVelmarDoc doc{context};
    doc.Reset(0);
    ASSERT_GT(LoadDesignMasters(doc, path, "Ocean"), 0);
    EXPECT_GT(read, 0);
    // Loading into a document with a separate context must leave this count as it is.
    const int once = read;
    CVelmarDoc other{docmodel::testing::TestContext()};
    other.Reset(0);
    ASSERT_GT(LoadDesignMasters(other, path, "Ocean"), 0);
    EXPECT_EQ(read, once) << "another document's context has steps of its own";
}

TEST(DesignTemplates, ADesignOrTheBasicMastersForTheWholeDocument) {
    ScratchFolder dir;
    const auto shared = dir.path() / "Shared" / "SlideTemplate";
    native_test::WriteBytes(shared / "Design" / "ocean.dbk", native_test::FourMasters(false));
    // An ofstream creates no folders, so this has to come after the design file is written into
    // Design. The temporary closes the list at the end of the statement, before the catalogues are
    // built.
    std::ofstream(shared / "Design" / "backgroundlist") << "Ocean=ocean.dbk,ocean.pal,ocean.png\n";
    native_test::WriteBytes(dir.path() / "basic.mas", native_test::FourMasters(true));
    Catalogues cats({}, shared);
    CurrentCatalogues() = &cats;
    Designs().basicMasterFile = dir.path() / "basic.mas";

    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(1);
    // The current page is a master on purpose: after the masters are exchanged, the document must
    // still have a current page.
    doc.SetCurrentPage(0, kNotesMaster);
    // The list says Ocean and the call says ocean; the design is found all the same.
    ASSERT_EQ(LoadDesignTemplate(doc, true, 0, "ocean"), 0);
    // The notes and handout masters stay; the design brings its slide and title masters.
    ASSERT_EQ(doc.masters().count(), 4);
    EXPECT_EQ(doc.masters().at(2)->masterKind, 2);
    EXPECT_EQ(doc.masters().at(3)->masterKind, 1);
    EXPECT_EQ(doc.slides().at(0)->props.master, 3);
    EXPECT_EQ(doc.slides().at(0)->props.pageFlags, 7);
    EXPECT_EQ(FindMasterByName(doc, "ocean"), 3);
    ASSERT_NE(doc.currentPage(), nullptr);

    // An empty name takes the masters of basicMasterFile instead. This time the notes and handout
    // masters are replaced as well, and the counts 2, 3 and 4 show that no title master, which
    // would have 1 object, comes with them.
    ASSERT_EQ(LoadDesignTemplate(doc, true, 0, ""), 0);
    ASSERT_EQ(doc.masters().count(), 3);
    std::vector<int> counts;
    for (const auto& m : doc.masters().pages) counts.push_back(m->objectCount());
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(doc.slides().at(0)->props.master, 1);
    // The global pointer refers to the local cats, so it is cleared before cats goes out of scope.
    CurrentCatalogues() = nullptr;
    Designs() = {};
}

ObjectChunk Placeholder(uint8_t kind, const std::string& text) {
    ObjectChunk t = native_test::TextObject(15, kBox, text, static_cast<int32_t>(text.size()));
    // The low byte is 1 and the high byte is the placeholder kind, so a title of kind 1 gives
    // 0x0101.
    t.Set16(58, static_cast<uint16_t>(1 | kind << 8));
    return t;
}

TEST(PageForms, LongPlaceholderTextsAreCarriedOver) {
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    FileComposer form;
    ComposedPage layout;
    layout.objects = {Placeholder(1, "form title"), native_test::Shape(2, kBox)};
    form.slides = {layout};
    native_test::WriteBytes(program / "Pageform" / "form.pmx", form.Build());
    std::ofstream(program / "Pageform" / "pageformlist") << "Blank=form.pmx,a.png,0\nTitle=form.pmx,b.png,1\n";
    Catalogues cats(program, {});
    CurrentCatalogues() = &cats;
    // The two texts lie on either side of the limit of 10 bytes: "A" has 1 and is dropped, "Twelve
    // bytes" has 12 and is kept.
    for (const std::string text : {"A", "Twelve bytes"}) {
        CVelmarDoc doc{docmodel::testing::TestContext()};
        doc.Reset(1);
        // The document's one slide has a title placeholder that came from a page form.
        ObjectPtr box = CreateDrawObject(0);
        // The kind has to be set first, since as<TextBoxData>() below relies on the object being a
        // text box.
        box->setKind(15);
        box->frame = kBox;
        box->placeholderKind = 1;
        box->pageFormByte = 1;
        box->as<TextBoxData>()->text.bytes.assign(text.begin(), text.end());
        box->as<TextBoxData>()->text.length = static_cast<int32_t>(text.size());
        doc.AppendObject(*doc.slides().at(0), std::move(box));
        ASSERT_EQ(ApplyPageform(doc, 1, 0), 1);
        const PageRecord& page = *doc.slides().at(0);
        // Two objects, not three: the form's placeholder takes the place of the old one.
        ASSERT_EQ(page.objectCount(), 2);
        const auto* title = page.objects[0]->as<TextBoxData>();
        ASSERT_TRUE(title);
        const std::string now(title->text.bytes.begin(), title->text.bytes.end());
        // A short text leaves the new placeholder empty; the form's own "form title" does not show
        // up either.
        EXPECT_EQ(now, text.size() > 10 ? text : "");
        EXPECT_EQ(page.objects[1]->pageFormByte, 1);
        EXPECT_EQ(page.pageForm, 1);
        // Both list rows use the same file and differ in their last column, 0 or 1, which is what
        // tells a title form.
        EXPECT_TRUE(IsTitlePageForm(1));
        EXPECT_FALSE(IsTitlePageForm(0));
    }
    CurrentCatalogues() = nullptr;
}

}  // namespace
}  // namespace docmodel
