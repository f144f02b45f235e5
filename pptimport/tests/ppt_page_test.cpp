// Slide containers and the shape tree.
#include <gtest/gtest.h>

#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"
#include "pptimport/tests/support/ppt_builder.h"

using namespace ppttest;
using pptimport::CPowerPointReader;
using pptimport::CPptDrawObjectCtrl;
using pptimport::GroupObject;

namespace {

constexpr uint32_t kMasterId = 0x80000001;

// A file with one master (persist id 2) and one slide (persist id 3) made of `slide`; the document
// may carry more children.
std::unique_ptr<CPowerPointReader> OpenSlide(const ByteVec& slide, std::vector<ByteVec> docExtra = {},
                                             const ByteVec& master = Page(1016, SlideAtom(0), {})) {
    std::vector<ByteVec> doc{SlideList({{2, kMasterId}}, 1), SlideList({{3, 256}})};
    doc.insert(doc.end(), docExtra.begin(), docExtra.end());
    DocStream d;
    d.AddObject(1, Container(1000, doc));
    d.AddObject(2, master);
    d.AddObject(3, slide);
    d.Commit();
    auto r = std::make_unique<CPowerPointReader>();
    EXPECT_EQ(r->OpenStorage(Storage(d), "s.ppt"), 0);
    return r;
}

ByteVec Group(const RECT& groupRect, const RECT& anchor, std::initializer_list<ByteVec> members,
              bool nested = false) {
    std::vector<ByteVec> children{
        Container(0xF004, {Spgr(groupRect.left, groupRect.top, groupRect.right, groupRect.bottom),
                           Sp(4000, nested ? 0x203 : 0x201, 0),
                           nested ? ChildAnchor(anchor.left, anchor.top, anchor.right, anchor.bottom)
                                  : ClientAnchor(int16_t(anchor.top), int16_t(anchor.left),
                                                 int16_t(anchor.right), int16_t(anchor.bottom))})};
    children.insert(children.end(), members.begin(), members.end());
    return Container(0xF003, children);
}

ByteVec Member(uint32_t id, const RECT& r, uint16_t type = 1) {
    return Container(0xF004, {Sp(id, 0xA02, type), ChildAnchor(r.left, r.top, r.right, r.bottom)});
}

TEST(PptPage, ShapeTreeOfSimpleShapesAndAGroup) {
    auto r = OpenSlide(Page(1006, SlideAtom(kMasterId),
                            {SimpleShape(1025), SimpleShape(1026),
                             Group({0, 0, 200, 200}, {1000, 1000, 1400, 1200},
                                   {Member(1028, {0, 0, 100, 100}), Member(1029, {100, 100, 200, 200})})}));
    const CPptDrawObjectCtrl* page = r->GetSlidePage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetObjectCount(), 3);
    EXPECT_FALSE(page->GetObjectAt(0)->IsGroup());
    EXPECT_EQ(page->GetObjectAt(0)->shapeId, 1025u);
    ASSERT_TRUE(page->GetObjectAt(2)->IsGroup());
    auto* group = static_cast<GroupObject*>(page->GetObjectAt(2));
    EXPECT_EQ(group->code, 513);
    EXPECT_EQ(group->GetObjectKind(), 0);
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(group->GetChild(0)->shapeId, 1028u);
    EXPECT_EQ(group->GetChild(0)->GetDrawObject()->GetAnchorRect(), (RECT{1000, 1000, 1200, 1100}));
    EXPECT_EQ(group->GetChild(1)->GetDrawObject()->GetAnchorRect(), (RECT{1200, 1100, 1400, 1200}));
    EXPECT_EQ(group->GetChild(2), nullptr);
    EXPECT_EQ(page->GetObjectAt(3), nullptr);
    EXPECT_EQ(pptimport::CountShapes(*page), 4);
}

TEST(PptPage, NestedGroupsReturnToTheOuterGroup) {
    auto r = OpenSlide(Page(1006, SlideAtom(kMasterId),
                            {Group({0, 0, 100, 100}, {0, 0, 1000, 1000},
                                   {Member(2001, {0, 0, 10, 10}),
                                    Group({0, 0, 10, 10}, {50, 50, 100, 100},
                                          {Member(2003, {0, 0, 5, 5}), Member(2004, {5, 5, 10, 10})}, true),
                                    Member(2005, {0, 0, 50, 50})}),
                             SimpleShape(2006)}));
    const CPptDrawObjectCtrl* page = r->GetSlidePage(0);
    ASSERT_EQ(page->GetObjectCount(), 2);
    auto* outer = static_cast<GroupObject*>(page->GetObjectAt(0));
    ASSERT_EQ(outer->GetChildCount(), 3);
    EXPECT_EQ(outer->GetChild(0)->shapeId, 2001u);
    GroupObject* inner = outer->GetChild(1);
    EXPECT_EQ(inner->code, 513);
    ASSERT_EQ(inner->GetChildCount(), 2);
    EXPECT_EQ(inner->GetChild(1)->shapeId, 2004u);
    EXPECT_EQ(outer->GetChild(2)->shapeId, 2005u);
    // The inner group lies at (500, 500)-(1000, 1000) on the page; its members map through it.
    EXPECT_EQ(inner->GetChild(0)->GetDrawObject()->GetAnchorRect(), (RECT{500, 500, 750, 750}));
    EXPECT_FALSE(page->GetObjectAt(1)->IsGroup());
    EXPECT_EQ(pptimport::CountShapes(*page), 5);
}

TEST(PptPage, ShapeCodesChooseTheShapeClass) {
    struct Case {
        uint16_t instance;
        uint32_t flags;
        int32_t code;
        int32_t kind;
    };
    const Case cases[] = {
        {0, 0xA40, 2624, 9},   {0, 0xA00, 2560, 9},  {20, 0xA00, 20, 1},        {75, 0xA00, 75, 6},
        {202, 0xA00, 202, 7},  {109, 0xA00, 109, 2}, {120, 0xA00, 120, 4},      {33, 0xA00, 33, 13},
        {190, 0xA00, 190, 16}, {5, 0xA00, 5, 18},    {0x0FFF, 0xA00, 4095, 41},
    };
    for (const auto& c : cases) {
        auto r =
            OpenSlide(Page(1006, SlideAtom(kMasterId), {Container(0xF004, {Sp(7, c.flags, c.instance)})}));
        const auto* item = r->GetSlidePage(0)->GetObjectAt(0);
        ASSERT_NE(item, nullptr) << c.instance;
        EXPECT_EQ(item->code, c.code) << c.instance;
        EXPECT_EQ(item->GetObjectKind(), c.kind) << c.instance;
    }
}

TEST(PptPage, ZeroSizedGroupSpaceDoesNotDivide) {
    auto r = OpenSlide(Page(1006, SlideAtom(kMasterId),
                            {Group({5, 5, 5, 5}, {10, 20, 30, 40}, {Member(3001, {0, 0, 100, 100})})}));
    auto* g = static_cast<GroupObject*>(r->GetSlidePage(0)->GetObjectAt(0));
    ASSERT_EQ(g->GetChildCount(), 1);
    EXPECT_EQ(g->GetChild(0)->GetDrawObject()->GetAnchorRect(), (RECT{10, 20, 10, 20}));
}

TEST(PptPage, ShapePropertiesComplexDataAndVertices) {
    const ByteVec name = Utf16(u"pic.jpg");  // 14 bytes
    const ByteVec picOpt = Atom(0xF00B, Cat({U16s({0x4000 | 261}), U32s({uint32_t(name.size())}), name}), 1);
    const ByteVec verts = Cat({U16s({2, 2, 4}), U16s({1, 2, 3, 4}), ByteVec(12, 0)});  // then segments
    const ByteVec lineOpt =
        Atom(0xF00B, Cat({U16s({459}), U32s({25400}), U16s({575}), U32s({0x2}), verts}), 2);
    auto r = OpenSlide(
        Page(1006, SlideAtom(kMasterId),
             {Container(0xF004, {Sp(1, 0xA00, 75), picOpt}), Container(0xF004, {Sp(2, 0xA00, 0), lineOpt})}));
    const auto* page = r->GetSlidePage(0);
    const auto* pic = page->GetObjectAt(0)->GetDrawObject();
    ASSERT_NE(pic->GetPictureName(), nullptr);
    EXPECT_EQ(*pic->GetPictureName(), u"pic.jpg");
    uint32_t v = 0;
    EXPECT_TRUE(pic->GetParameterSet().FindValue(385, v));  // fill colour absent reads as white
    EXPECT_EQ(v, 0xFFFFFFu);
    EXPECT_FALSE(pic->GetParameterSet().FindValue(384, v));
    const auto* line = page->GetObjectAt(1)->GetDrawObject();
    EXPECT_EQ(line->GetLineWidth(), 25400);
    EXPECT_EQ(line->GetShadowType(), 0);
    ASSERT_EQ(line->Vertices().size(), 2u);
    EXPECT_EQ(line->Vertices()[1], (POINT{3, 4}));
    // Short or empty tables are ignored.
    auto r2 = OpenSlide(Page(1006, SlideAtom(kMasterId),
                             {Container(0xF004, {Sp(1, 0xA00, 1), Atom(0xF00B, U16s({459}), 1)})}));
    EXPECT_EQ(r2->GetSlidePage(0)->GetObjectAt(0)->GetDrawObject()->GetParameterSet().Entries().size(), 0u);
}

TEST(PptPage, VerticesAreReadByTheElementSizeOfTheirHead) {
    const ByteVec segments = ByteVec(12, 0);
    struct Case {
        uint16_t elementSize;
        ByteVec points;
    };
    const Case cases[] = {
        {4, U16s({0, 0, 3000, 40, 5, 65535})},
        {0xFFF0, U16s({0, 0, 3000, 40, 5, 65535})},
        {8, U32s({0, 0, 3000, 40, 5, 0xFFFFFFFF})},
    };
    for (const Case& c : cases) {
        const ByteVec verts = Cat({U16s({3, 3, c.elementSize}), c.points, segments});
        const ByteVec opt = Atom(0xF00B, Cat({U16s({0x4000 | 325}), U32s({uint32_t(verts.size())}), verts}), 1);
        auto r = OpenSlide(Page(1006, SlideAtom(kMasterId), {Container(0xF004, {Sp(1, 0xA00, 0), opt})}));
        const auto* shape = r->GetSlidePage(0)->GetObjectAt(0)->GetDrawObject();
        ASSERT_EQ(shape->Vertices().size(), 3u) << c.elementSize;
        EXPECT_EQ(shape->Vertices()[1], (POINT{3000, 40})) << c.elementSize;
        EXPECT_EQ(shape->Vertices()[2], (POINT{5, -1})) << c.elementSize;
        EXPECT_EQ(shape->SegmentInfo().size(), segments.size()) << c.elementSize;
    }
}

TEST(PptPage, PageValuesFromTheirAtoms) {
    ByteVec info(16, 0);
    info[0] = 0xE8, info[1] = 0x03;    // 1000 ms
    info[8] = 0x02, info[9] = 0x05;    // direction 2, effect 5
    info[10] = 0x05, info[11] = 0x04;  // advance on click and after time, hidden
    info[12] = 1;
    const ByteVec scheme = Atom(2032, U32s({1, 2, 3, 4, 5, 6, 7, 8}), 1);
    const ByteVec scheme3 = Atom(2032, U32s({9, 9, 9, 9, 9, 9, 9, 11}), 1);
    auto r = OpenSlide(Page(1006, SlideAtom(kMasterId, 0x100), {},
                            {Atom(1017, info), scheme, scheme, scheme3, Atom(2032, U32s({1}), 1)}));
    const auto* p = r->GetSlidePage(0);
    EXPECT_EQ(p->masterRef, int32_t(kMasterId));
    EXPECT_EQ(p->notesRef, 0x100);
    EXPECT_EQ(p->slideTime, 1000);
    EXPECT_EQ(p->advanceFlags, 3);
    EXPECT_EQ(p->hidden, 1);
    EXPECT_EQ(p->transitionDirection, 2);
    EXPECT_EQ(p->transitionType, 5);
    EXPECT_EQ(p->transitionSpeed, 1);
    EXPECT_EQ(p->GetSchemeCount(), 2);
    EXPECT_EQ(p->GetSchemeColor(7), 11u);
    EXPECT_EQ(p->GetSchemeColor(8), 0u);

    // A short slide atom gives its page code and leaves the references as they were.
    auto r2 = OpenSlide(Page(1006, Atom(1007, U32s({7})), {}));
    EXPECT_EQ(r2->GetSlidePage(0)->pageCode, 7);
    EXPECT_EQ(r2->GetSlidePage(0)->notesRef, -1);
}

TEST(PptPage, NotesNamingAMasterBecomeTheNotesMaster) {
    DocStream d;
    d.AddObject(1, Container(1000, {SlideList({{2, kMasterId}}, 1), SlideList({{4, 0x100}, {5, 0x101}}, 2)}));
    d.AddObject(2, Page(1016, SlideAtom(0), {}));
    d.AddObject(4, Page(1008, Atom(1009, U32s({kMasterId, 0})), {}));
    d.AddObject(5, Page(1008, Atom(1009, U32s({256, 0})), {}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(Storage(d), "n.ppt"), 0);
    EXPECT_EQ(r.GetPageByPersistRef(4)->pageCode, 4);
    EXPECT_EQ(r.GetPageByPersistRef(5)->pageCode, 0);
    EXPECT_EQ(r.GetMasterListCount(), 2);  // the notes master joined the masters
    EXPECT_EQ(r.FindNotesForSlide(256), r.GetPageByPersistRef(5));
}

TEST(PptPage, StylesComeFromThePageItsMasterOrTheDocument) {
    auto style = [](uint16_t type, uint16_t size) {
        return Atom(4003, Cat({U16s({1}), U32s({0}), U32s({0x20000}), U16s({size})}), type);
    };
    auto r = OpenSlide(Page(1006, SlideAtom(kMasterId), {}, {style(4, 10)}),
                       {Container(1010, {style(0, 30)})}, Page(1016, SlideAtom(0), {}, {style(1, 20)}));
    const auto* p = r->GetSlidePage(0);
    EXPECT_EQ(p->FindStyle(4, false)->GetLevel(0)->charInfo.size, 10);
    EXPECT_EQ(p->FindStyle(1, false)->GetLevel(0)->charInfo.size, 20);
    EXPECT_EQ(p->FindStyle(0, false)->GetLevel(0)->charInfo.size, 30);
    EXPECT_EQ(p->FindStyle(1, true), nullptr);
    EXPECT_EQ(p->GetMaxStyleType(), 4);
}

TEST(PptPage, ConnectorRulesUpToTheAnnouncedCount) {
    auto rule = [](uint32_t id) { return Atom(0xF012, U32s({id, 1, 2, 3, 0, 1})); };
    const ByteVec solver = Container(0xF005, {rule(1), rule(2), rule(3)}, 2);
    const ByteVec drawing = Container(1036, {Container(0xF002, {Container(0xF003, {}), solver})});
    auto r = OpenSlide(Container(1006, {SlideAtom(kMasterId), drawing}));
    const auto& rules = r->GetSlidePage(0)->ConnectorRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].ruleId, 2u);
    EXPECT_EQ(rules[1].connector, 3u);
}

TEST(PptPage, BackgroundHeaderFooterAndMasterName) {
    const ByteVec bg =
        Container(0xF004, {Sp(1, 0xC00, 1), Atom(0xF00B, Cat({U16s({385}), U32s({0xFF})}), 1)});
    const ByteVec drawing = Container(1036, {Container(0xF002, {Container(0xF003, {}), bg})});
    const ByteVec hf = Container(4057, {Atom(4058, U16s({3, 0x21})), Atom(4026, Utf16(u"date"), 0)});
    auto r = OpenSlide(Container(1006, {SlideAtom(kMasterId), drawing, hf}), {},
                       Container(1016, {SlideAtom(0), Atom(4026, Utf16(u"Title Master"))}));
    const auto* p = r->GetSlidePage(0);
    ASSERT_NE(p->GetBackgroundObject(), nullptr);
    uint32_t v = 0;
    ASSERT_TRUE(p->GetBackgroundObject()->GetDrawObject()->GetParameterSet().FindValue(385, v));
    EXPECT_EQ(v, 0xFFu);
    EXPECT_EQ(p->GetObjectCount(), 0);
    EXPECT_EQ(p->GetHeaderFooterFlags(), 0x1021u | 3u << 16);
    ASSERT_NE(p->GetHeaderFooterText(0), nullptr);
    EXPECT_EQ(*p->GetHeaderFooterText(0), u"date");
    ASSERT_NE(r->GetMasterPage(0)->GetPageName(), nullptr);
    EXPECT_EQ(*r->GetMasterPage(0)->GetPageName(), u"Title Master");
}

TEST(PptPage, DamagedRecordsStayInsideTheirParent) {
    // Deep nesting, a child longer than its parent, and an atom cut short.
    ByteVec deep = Container(0xF004, {Sp(9, 0xA00, 1)});
    for (int i = 0; i < 300; ++i) deep = Container(0xF003, {deep});
    const ByteVec overlong = RawRecord(0xF004, 1000, Sp(10, 0xA00, 1), 0xF);
    auto r = OpenSlide(Container(
        1006,
        {SlideAtom(kMasterId), Container(1036, {Container(0xF002, {Container(0xF003, {}), deep})}),
         Container(1036, {Container(0xF002, {Container(0xF003, {overlong})})}), Atom(1017, ByteVec{1, 2})}));
    ASSERT_NE(r->GetSlidePage(0), nullptr);
    EXPECT_EQ(r->GetSlidePage(0)->slideTime, 0);
}

TEST(PptPage, SlideListTextsReachTheirShapes) {
    const ByteVec list =
        Container(4080, {SlidePersist(3, 256, 2), Atom(3999, U32s({0})), Atom(4000, Utf16(u"Ti\rtle")),
                         Atom(3999, U32s({1}), 1), Atom(4008, ByteVec{'A', 0xE9})});
    const ByteVec text = Atom(0xF00D, Atom(3998, U32s({1})));
    const ByteVec title = Atom(0xF00D, Atom(3998, U32s({0})));
    auto r = OpenSlide(
        Page(1006, SlideAtom(kMasterId),
             {Container(0xF004, {Sp(5, 0xA00, 1), text}), Container(0xF004, {Sp(6, 0xA00, 1), title})}),
        {list});
    const auto* t = r->GetSlidePage(0)->GetObjectAt(0)->GetDrawObject()->GetText();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, u"A\u00E9");
    EXPECT_EQ(t->textKind, 2);
    EXPECT_EQ(pptimport::PageTexts(*r->GetSlidePage(0)),
              (std::vector<std::u16string>{u"A\u00E9", u"Ti\ntle"}));
    EXPECT_EQ(pptimport::PageTexts(*r->GetMasterPage(0)), std::vector<std::u16string>{});
}

}  // namespace
