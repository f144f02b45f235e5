#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docmodel/catalogues.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"
#include "platform/tests/scratch.h"

using namespace docmodel;

namespace {

TextStyleRecord Sized(uint16_t size) {
    TextStyleRecord s;
    s.size = size;
    return s;
}

TEST(TextStyles, TableLookupFallsBackToTheNearestLowerLevel) {
    TextStyleTable t;
    for (uint16_t level : {0, 1, 3}) CVelmarDoc::AddStyleEntry(t, 4, level, nullptr);
    struct Case {
        int kind, level;
        bool exact;
        int want;  // level found, -1 none
    } cases[] = {{4, 2, false, 1}, {4, 5, false, 3}, {4, 0, true, 0}, {4, 2, true, -1}, {5, 1, false, -1}};
    for (const auto& c : cases) {
        const TextStyleRecord* e = CVelmarDoc::FindStyleEntryInTable(t, c.kind, c.level, c.exact);
        EXPECT_EQ(e ? e->level : -1, c.want) << c.kind << "/" << c.level;
    }
    TextStyleTable only2;
    CVelmarDoc::AddStyleEntry(only2, 4, 2, nullptr);
    const TextStyleRecord* e = CVelmarDoc::FindStyleEntryInTable(only2, 4, 1, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->level, 2);
}

TEST(TextStyles, TableGrowsBySixteenAndRefusesWhenFull) {
    TextStyleTable t;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CVelmarDoc::AddStyleEntry(t, 1, static_cast<uint16_t>(i), nullptr), i);
    EXPECT_EQ(t.capacity, 16);
    CVelmarDoc::AddStyleEntry(t, 1, 16, nullptr);
    EXPECT_EQ(t.capacity, 32);
    t.entries.resize(28672);
    EXPECT_EQ(CVelmarDoc::AddStyleEntry(t, 1, 0, nullptr), kNoStyle);
    EXPECT_EQ(t.entries.size(), 28672u);
}

// A page-form catalogue in which form 7 alone is a title layout.
struct TitleForms {
    ScratchFolder dir;
    std::unique_ptr<Catalogues> cats;
    TitleForms() {
        dir.Write("program/Pageform/form.pmx");
        std::string list;
        for (int i = 0; i < 8; ++i) list += "F" + std::to_string(i) + "=form.pmx,," + (i == 7 ? "1" : "0") + "\n";
        dir.Write("program/Pageform/pageformlist", list);
        cats = std::make_unique<Catalogues>(dir.path() / "program", dir.path() / "shared");
        CurrentCatalogues() = cats.get();
    }
    ~TitleForms() { CurrentCatalogues() = nullptr; }
};

TEST(TextStyles, LookupGoesFromSlideToMasterToDocument) {
    TitleForms forms;
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    PageRecord* slide = doc.slides().at(0);
    PageRecord* master = doc.masters().at(0);
    ASSERT_EQ(master->masterKind, 2);
    ASSERT_EQ(slide->props.master, 1);
    master->textStyles = {};
    const TextStyleRecord body = Sized(320), subtitle = Sized(280), fallback = Sized(180);
    CVelmarDoc::AddStyleEntry(master->textStyles, 2, 0, &body);
    CVelmarDoc::AddStyleEntry(master->textStyles, 4, 0, &subtitle);
    doc.ClearStyleEntries(nullptr);
    doc.AddDefaultStyleEntry(9, 0, &fallback);

    int used = 0;
    const TextStyleRecord* e = doc.FindStyleEntry(2, 0, false, slide, false, used);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 320);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(doc.FindStyleEntry(2, 0, false, slide, true, used), nullptr);

    // A title layout on a slide master: body text takes the subtitle style.
    slide->pageForm = 7;
    e = doc.FindStyleEntry(2, 0, false, slide, false, used);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 280);
    EXPECT_EQ(used, 1);

    e = doc.FindStyleEntry(9, 0, false, slide, false, used);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 180);

    // Masters naming each other end the walk instead of recursing.
    master->props.master = 2;
    doc.masters().at(1)->props.master = 1;
    EXPECT_EQ(doc.FindStyleEntry(11, 0, false, slide, false, used), nullptr);
}

TEST(TextStyles, StoreAndSetEntries) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    doc.ClearStyleEntries(nullptr);
    EXPECT_EQ(doc.StoreStyleEntry(nullptr, 5, 0, Sized(100), false), 0);
    EXPECT_EQ(doc.StoreStyleEntry(nullptr, 5, 0, Sized(100), true), 1);
    EXPECT_EQ(doc.SetStyleEntryData(5, 0, Sized(200)), 1);
    int used = 0;
    const TextStyleRecord* e = doc.FindStyleEntry(5, 0, true, nullptr, false, used);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 200);
    EXPECT_EQ(e->textKind, 5);
    // No table holds it: nothing was set.
    EXPECT_EQ(doc.SetStyleEntryData(6, 0, Sized(200)), 0);
}

TEST(TextStyles, DefaultStylesOfMasterAndDocument) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    doc.SetDefaultTextStyles();
    PageRecord* master = doc.masters().at(0);
    int used = 0;
    const TextStyleRecord* sub = CVelmarDoc::FindStyleEntryInTable(master->textStyles, 4, 2, true);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->size, 240);
    EXPECT_EQ(sub->para226, 8);
    EXPECT_EQ(sub->plain[36], 12);
    EXPECT_EQ(sub->plain[40], 17);
    // Returned through a lookup, an outline entry gets its fit word.
    EXPECT_EQ(doc.FindStyleEntry(4, 2, true, master, false, used)->para232[6], 1);
    const TextStyleRecord* title = CVelmarDoc::FindStyleEntryInTable(master->textStyles, 1, 0, true);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->size, 440);
    const auto* colour = std::get_if<SolidFill>(&title->fillB.body);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->color.entry.marker, kPaletteMarker);
    EXPECT_EQ(colour->color.entry.paletteIndex, 1);
    using Faces = std::array<std::string, 3>;
    EXPECT_EQ(doc.textServices()->FacesOf(0, title->fontIndex), (Faces{"굴림", "굴림", ""}));
    EXPECT_EQ(doc.defaultStyles().entries.size(), 7u);
}

ObjectPtr Placeholder(uint16_t kind, uint8_t placeholder) {
    ObjectPtr obj = CreateDrawObject(0);
    obj->setKind(kind);
    obj->placeholderKind = placeholder;
    obj->frame = {100, 200, 50, 400};
    return obj;
}

TEST(Placeholders, TitleBodyAndMasterCounterparts) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    PageRecord& slide = *doc.slides().at(0);
    doc.AppendObject(slide, Placeholder(kRectangle, 1));
    doc.AppendObject(slide, Placeholder(kTextBox, 3));
    doc.AppendObject(slide, Placeholder(kRectangle, 3));
    doc.AppendObject(slide, Placeholder(kTextBox, 13));
    EXPECT_EQ(CVelmarDoc::FindTitlePlaceholder(slide), slide.objects[1].get());
    slide.objects[1]->placeholderKind = 0;
    EXPECT_EQ(CVelmarDoc::FindTitlePlaceholder(slide), slide.objects[2].get());
    std::vector<ObjectRecord*> bodies;
    EXPECT_EQ(CVelmarDoc::CollectBodyPlaceholders(slide, bodies), 1);

    PageRecord& master = *doc.masters().at(0);
    doc.AppendObject(master, Placeholder(kTextBox, 4));
    EXPECT_EQ(doc.FindMasterPlaceholder(2, kTextBox), master.objects.back().get());
    EXPECT_EQ(doc.FindMasterPlaceholder(1, kTextBox), nullptr);
    RECT r{};
    SIZE size{};
    EXPECT_EQ(doc.FindMasterPlaceholderRect(0, 4, r, size), 1);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(size.cx, master.props.width);
    EXPECT_EQ(doc.FindMasterPlaceholderRect(0, 2, r, size), 0);
}

}  // namespace
