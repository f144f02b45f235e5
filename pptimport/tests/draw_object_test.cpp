// The imported shape classes: defaults, property setters, client text boxes, rulers, pictures.
#include <gtest/gtest.h>

#include "pptimport/draw_object.h"
#include "pptimport/ppt_page.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/tests/support/ppt_builder.h"

using namespace ppttest;
using namespace pptimport;

namespace {

TEST(DrawObject, FreshShapeDefaults) {
    auto o = CreateShapeObject(1);
    EXPECT_EQ(o->GetLineWidth(), 9525);
    EXPECT_EQ(o->GetFillColor(), 0xFFFFFFu);
    EXPECT_EQ(o->GetShadowType(), 6);
    EXPECT_EQ(o->GetShadowColor(), 0x808080u);
    EXPECT_EQ(o->GetLineBoolProps(), 0x100010u);
    EXPECT_EQ(o->GetFillBoolProps(), 0x100010u);
    uint32_t w = 0, l = 0;
    EXPECT_EQ(o->GetLineStartArrow(w, l), 0u);
    EXPECT_EQ(w * 10 + l, 44u);
    EXPECT_EQ(o->GetLineEndArrow(w, l), 0u);
    EXPECT_EQ(w * 10 + l, 44u);
    const ShapeProperties& p = o->Props();
    EXPECT_EQ((std::array{p.textLeft, p.textTop, p.textRight, p.textBottom}),
              (std::array<uint32_t, 4>{90000, 46800, 90000, 46800}));
    EXPECT_EQ(o->GetText(), nullptr);
    EXPECT_EQ(o->GetTextType(), -1);
    EXPECT_EQ(o->GetPlaceholderType(), 0);
    auto pic = CreateShapeObject(75);
    auto* frame = dynamic_cast<drawObjPictureFrame*>(pic.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Picture().contrast, 0x10000u);
    EXPECT_EQ(frame->Picture().pictureIndex, 0u);
    RECT crop;
    EXPECT_FALSE(frame->GetCropRect(crop));
    EXPECT_EQ(dynamic_cast<drawObjLine&>(*CreateShapeObject(20)).GeometryFlag(), 1u);
}

TEST(DrawObject, ClassAndKindPerShapeCode) {
    struct Case {
        int32_t code;
        int32_t kind;
    };
    const Case cases[] = {
        {0, 41},   {1, 2},    {109, 2},   {2, 18},   {176, 3},  {3, 4},    {120, 4},  {20, 1},
        {32, 13},  {36, 13},  {40, 13},   {75, 6},   {189, 16}, {200, 16}, {202, 7},  {513, 0},
        {528, 19}, {2560, 9}, {2624, 9},  {2688, 9}, {2752, 9}, {14, 41},  {100, 41}, {136, 41},
        {175, 41}, {201, 41}, {4095, 41}, {-1, 41},  {4, 18},   {135, 18}, {188, 18}, {101, 18},
    };
    for (const Case& c : cases) EXPECT_EQ(CreateShapeObject(c.code)->GetShapeKind(), c.kind) << c.code;
    const std::pair<int32_t, int32_t> connectors[] = {{32, 0}, {33, 1}, {36, 1}, {37, 2}, {40, 2}};
    for (auto [code, style] : connectors)
        EXPECT_EQ(dynamic_cast<drawObjConnector&>(*CreateShapeObject(code)).ConnectorStyle(), style) << code;
    EXPECT_EQ(dynamic_cast<drawObjActionButton&>(*CreateShapeObject(194)).ButtonKind(), 194);
    EXPECT_EQ(dynamic_cast<drawObjectShape&>(*CreateShapeObject(56)).GetPresetShapeType(), 56);
}

TEST(DrawObject, DefaultAdjustValuesByCode) {
    struct Case {
        int32_t code;
        std::array<int32_t, 5> values;
    };
    const Case cases[] = {
        {1, {}},
        {2, {4000}},
        {19, {int32_t(0xFFA60000)}},
        {43, {0, 24200, -7200, 21800, 25000}},
        {95, {0xB40000, 5400}},
        {75, {2700}},
        {187, {8000}},
        {178, {-3600, 25000, 19000, 25000}},
    };
    for (const Case& c : cases) {
        auto o = CreateShapeObject(c.code);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(o->GetAdjustValue(i), i < 5 ? c.values[size_t(i)] : 0) << c.code << " adjust " << i;
        o->SetProperty({329, 77});  // a later adjust property overwrites the default
        EXPECT_EQ(o->GetAdjustValue(2), 77);
    }
    EXPECT_EQ(CreateShapeObject(2)->GetAdjustValue(10), 0);
}

TEST(DrawObject, OpacityBecomesTransparencyWithinRange) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x8000, 50}, {0x10000, 0}, {0, 100}, {0x4000, 75}, {0x10001, 0}, {0x7FFFFFFF, 0}, {0xFFFFFFFF, 0}};
    for (auto [opacity, transparency] : cases) {
        auto o = CreateShapeObject(1);
        o->SetProperty({386, opacity});
        o->SetProperty({388, opacity});
        EXPECT_EQ(o->GetFillTransparency(), transparency) << std::hex << opacity;
        EXPECT_EQ(o->GetFillBackTransparency(), transparency) << std::hex << opacity;
    }
}

TEST(DrawObject, PropertiesReachTheirFields) {
    auto o = CreateShapeObject(1);
    o->SetProperty({4, uint32_t(45 << 16)});
    EXPECT_EQ(o->GetRotation(), 45);
    o->SetProperty({4, uint32_t(-90 * 65536)});
    EXPECT_EQ(o->GetRotation(), -90);
    o->SetProperty({387, 0x100180F0});  // the fill colour, modified by function 1 with amount 0x80
    EXPECT_EQ(o->Props().fillBackCrFunction, 1u);
    EXPECT_EQ(o->Props().fillBackCrValue, 0x100180u);
    EXPECT_EQ(o->GetFillBackColor(), 0x100180F0u);
    o->SetProperty({387, 0x00FF00});
    EXPECT_EQ(o->Props().fillBackCrFunction, 0u);
    o->SetProperty({0x4000 | 190, 0x10001});  // flag bits above the id are ignored
    o->SetProperty({191, 0x20000});
    EXPECT_EQ(o->Props().textBoolProps, 0x30001u);
    o->SetProperty({443, 7});
    EXPECT_EQ(o->Props().filled, 1u);
    o->SetProperty({831, 2});
    EXPECT_EQ(o->HasShapeBoolProps(), 1u);
    o->SetProperty({459, 25400});
    o->SetProperty({462, 3});
    o->SetProperty({466, 1});
    o->SetProperty({260, 5});  // a picture property does nothing on a rectangle
    o->SetProperty({324, 4});
    EXPECT_EQ(o->GetLineWidth(), 25400);
    EXPECT_EQ(o->GetLineDashing(), 3u);
    uint32_t w, l;
    o->GetLineStartArrow(w, l);
    EXPECT_EQ(w, 1u);

    auto line = CreateShapeObject(20);
    line->SetProperty({324, 4});
    line->SetProperty({383, 0});
    EXPECT_EQ(dynamic_cast<drawObjLine&>(*line).ShapePath(), 4u);
    EXPECT_EQ(dynamic_cast<drawObjLine&>(*line).GeometryFlag(), 0u);

    auto pic = CreateShapeObject(75);
    auto& frame = dynamic_cast<drawObjPictureFrame&>(*pic);
    for (auto [id, v] : std::initializer_list<std::pair<uint16_t, uint32_t>>{
             {256, 1}, {257, 2}, {258, 3}, {259, 4}, {260, 9}, {264, 0x8000}, {269, 6}, {317, 1}})
        pic->SetProperty({id, v});
    RECT crop;
    ASSERT_TRUE(frame.GetCropRect(crop));
    EXPECT_EQ(crop, (RECT{3, 1, 4, 2}));
    EXPECT_EQ(frame.Picture().pictureIndex, 9u);
    EXPECT_EQ(frame.Picture().contrast, 0x8000u);
    EXPECT_EQ(frame.Picture().fillCrMod, 6u);
    EXPECT_EQ(frame.Picture().grey, 1u);
    pic->SetComplexData(u"pic.jpg");
    ASSERT_NE(pic->GetPictureName(), nullptr);
    EXPECT_EQ(*pic->GetPictureName(), u"pic.jpg");
    CPowerPointReader reader;
    pic->ResolvePicture(reader);  // the reader has no picture 9
    EXPECT_EQ(pic->GetPictureFileName(), nullptr);
}

TEST(DrawObject, VerticesOnceAndInteractionsAtMostTwo) {
    auto o = CreateShapeObject(2624);
    const ByteVec v = Cat({U16s({1, 2, uint16_t(-3), 4}), ByteVec(12, 0xAB)});
    o->SetVertices(2, v);
    o->SetVertices(1, U16s({9, 9}));
    ASSERT_EQ(o->Vertices().size(), 2u);
    EXPECT_EQ(o->Vertices()[1], (POINT{-3, 4}));
    EXPECT_EQ(o->SegmentInfo().size(), 12u);
    auto short_ = CreateShapeObject(2560);
    short_->SetVertices(3, U16s({1, 2}));  // announces more than it holds
    EXPECT_TRUE(short_->Vertices().empty());
    auto rect = CreateShapeObject(1);
    rect->SetVertices(2, v);
    EXPECT_TRUE(rect->Vertices().empty());
    EXPECT_TRUE(rect->AddShapeInteraction({1}));
    EXPECT_TRUE(rect->AddShapeInteraction({2}));
    EXPECT_FALSE(rect->AddShapeInteraction({3}));
    EXPECT_EQ(rect->ShapeInteractions().size(), 2u);
}

TEST(DrawObject, MemoWordsAndStrings) {
    auto o = CreateShapeObject(528);
    auto& memo = dynamic_cast<drawObjMemo&>(*o);
    o->SetMemoWords(Cat({U32s({3}), U16s({2026, 12, 1, 21, 9, 30, 0, 0}), U32s({100, 200})}));
    EXPECT_EQ(memo.index, 3u);
    EXPECT_EQ(memo.year, 2026);
    EXPECT_EQ(memo.day, 21);
    EXPECT_EQ(memo.y, 200);
    o->SetMemoString(1, u"note");
    o->SetMemoString(7, u"ignored");
    EXPECT_EQ(memo.MemoString(1), u"note");
    auto cut = CreateShapeObject(528);
    cut->SetMemoWords(U32s({5}));  // the rest stays as it was
    EXPECT_EQ(dynamic_cast<drawObjMemo&>(*cut).index, 5u);
    EXPECT_EQ(dynamic_cast<drawObjMemo&>(*cut).x, 0);
}

class ClientTextbox : public ::testing::Test {
  protected:
    CPowerPointReader reader;
    CPptDrawObjectCtrl page{reader, 3, 0};
    std::unique_ptr<drawObject> shape = CreateShapeObject(1);
    void Walk(std::initializer_list<ByteVec> atoms) {
        std::vector<ByteVec> v(atoms);
        ByteVec body;
        for (const auto& a : v) body.insert(body.end(), a.begin(), a.end());
        shape->SetClientTextbox(body, page, 3);
    }
};

TEST_F(ClientTextbox, OwnTextWithRunsFieldsAndHyperlinks) {
    const ByteVec style = Cat({U32s({3}), U16s({0}), U32s({0}), U32s({3}), U32s({1}), U16s({1})});
    Walk({Atom(4001, style), Atom(3999, U32s({4})), Atom(4008, ByteVec{'a', 0xE9}), Atom(4056, {}),
          Container(4082, {Atom(4083, Cat({U32s({0, 5}), ByteVec{1, 0, 0, 0}, ByteVec(4, 0)}))}),
          Atom(4063, U32s({0, 1})), Atom(4063, U32s({1, 2})), Atom(4083, ByteVec{0, 0}),
          Atom(4999, ByteVec{1})});
    const CTextboxStr* t = shape->GetText();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, u"a\u00E9");
    EXPECT_EQ(shape->GetTextType(), 4);
    EXPECT_EQ(shape->GetPlaceholderType(), 8);
    ASSERT_EQ(t->paraRuns.size(), 1u);  // read after the characters, whatever the order
    ASSERT_EQ(t->charRuns.size(), 1u);
    EXPECT_TRUE(t->charRuns[0].IsBold());
    ASSERT_EQ(shape->GetTextInteractions().size(), 1u);
    EXPECT_EQ(shape->GetTextInteractions()[0].hyperlinkId, 5u);
    ASSERT_EQ(shape->GetTextInteractionRanges().size(), 1u);  // only the partner of the interaction
}

TEST_F(ClientTextbox, FieldAtomsNameTheFieldOfTheText) {
    const struct {
        uint16_t atom;
        int32_t kind;
    } cases[] = {{4056, 8}, {4087, 7}, {4088, 7}, {4089, 5}, {4090, 6}};
    for (const auto& c : cases) {
        shape = CreateShapeObject(1);
        Walk({Atom(3999, U32s({4})), Atom(4000, Utf16(u"*")), Atom(c.atom, U32s({0, 0}))});
        EXPECT_EQ(shape->GetPlaceholderType(), c.kind) << c.atom;
    }
}

TEST_F(ClientTextbox, RulerLevelsFollowEachOther) {
    // Tabs: two stops; levels: only level 1 given (margin 100, indent 50).
    Walk({Atom(4006, Cat({U32s({0x1 | 0x4 | 0x8 | 0x100}), U16s({7}), U16s({2, 1134, 0, 2268, 3}),
                          U16s({100, 50})}))});
    auto units = [](double v) { return int32_t(v * 0.004409171075837742 * 4 + 0.5); };
    std::vector<RulerPair> tabs, levels;
    ASSERT_TRUE(shape->GetTabStops(tabs));
    EXPECT_EQ(tabs, (std::vector<RulerPair>{{units(1134), 2}, {units(2268), 5}}));
    ASSERT_TRUE(shape->GetIndentLevels(levels));
    ASSERT_EQ(levels.size(), 5u);
    const int32_t margins[] = {100, 383, 666, 949, 1232}, indents[] = {50, 333, 616, 899, 1182};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(levels[i], (RulerPair{units(indents[i]), units(margins[i])})) << i;
}

TEST_F(ClientTextbox, ARulerOfTabStopsOnlyGivesNoLevels) {
    Walk({Atom(4006, Cat({U32s({0x4}), U16s({2, 0, 0, 576, 0})}))});
    std::vector<RulerPair> tabs, levels;
    EXPECT_TRUE(shape->GetTabStops(tabs));
    EXPECT_FALSE(shape->GetIndentLevels(levels));
}

TEST_F(ClientTextbox, RulerLevelCountIsSkippedBeforeTheLevels) {
    // A level count (1), then level 1: margin 100, indent 50.
    Walk({Atom(4006, Cat({U32s({0x2 | 0x8 | 0x100}), U16s({1}), U16s({100, 50})}))});
    auto units = [](double v) { return int32_t(v * 0.004409171075837742 * 4 + 0.5); };
    std::vector<RulerPair> levels;
    ASSERT_TRUE(shape->GetIndentLevels(levels));
    EXPECT_EQ(levels.at(0), (RulerPair{units(50), units(100)}));
}

TEST_F(ClientTextbox, ShortAndOverlongAtomsStayInsideTheirBytes) {
    Walk({Atom(3998, U16s({1})), Atom(3999, U16s({1})), Atom(4063, U32s({1})),
          Atom(4006, Cat({U32s({0x4 | 0xF8}), U16s({30, 1, 2})})),  // 30 tabs announced, one there
          RawRecord(4000, 100, Utf16(u"cut"))});
    EXPECT_EQ(shape->GetText(), nullptr);
    EXPECT_EQ(shape->GetTextType(), -1);
    std::vector<RulerPair> tabs, levels;
    EXPECT_TRUE(shape->GetTabStops(tabs));
    EXPECT_EQ(tabs.size(), 1u);
    EXPECT_FALSE(shape->GetIndentLevels(levels));
}

TEST(OutlineText, SlideListTextReachesItsShapeWithRunsLinksAndBullets) {
    // Body master style: level 0 of size 20, level 1 of size 32.
    const ByteVec level = Cat({U32s({0}), U32s({0x20000}), U16s({20})});
    const ByteVec level1 = Cat({U32s({0}), U32s({0x20000}), U16s({32})});
    const ByteVec bodyStyle = Atom(4003, Cat({U16s({2}), level, level1}), 1);
    const ByteVec style =
        Cat({U32s({2}), U16s({0}), U32s({0}), U32s({2}), U16s({1}), U32s({0}),  // paragraphs
             U32s({2}), U32s({0}), U32s({2}), U32s({0})});                      // characters
    const ByteVec link = Container(4082, {Atom(4083, Cat({U32s({0, 9}), ByteVec{4, 0, 0, 0}}))});
    const ByteVec list =
        Container(4080, {Atom(1011, U32s({3, 0, 1, 256, 0})), Atom(3999, U32s({1})),
                         Atom(4000, Utf16(u"A\rB")), Atom(4001, style), link, Atom(4063, U32s({2, 3}))});
    const ByteVec bullets = Atom(4012, Cat({U32s({1u << 23}), U16s({2}), ByteVec(8, 0)}));
    const ByteVec shape =
        Container(0xF004, {Sp(7, 0xA00, 1), ClientAnchor(0, 0, 10, 10), Atom(0xF00D, Atom(3998, U32s({0})))});
    DocStream d;
    d.AddObject(1, Document({bodyStyle, bullets, list}));
    d.AddObject(3, Page(1006, Atom(1007, U32s({0, 0, 0, 0x80000000, 0, 0})), {shape}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(Storage(d), "t.ppt"), 0);
    ASSERT_NE(r.GetSlidePage(0), nullptr);
    ASSERT_EQ(r.GetSlidePage(0)->GetObjectCount(), 1);
    const drawObject* o = r.GetSlidePage(0)->GetObjectAt(0)->GetDrawObject();
    ASSERT_NE(o, nullptr);
    const CTextboxStr* t = o->GetText();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, u"A\rB");
    EXPECT_EQ(o->GetPlaceholderType(), 2);
    ASSERT_EQ(t->paraRuns.size(), 2u);
    ASSERT_EQ(t->charRuns.size(), 2u);
    EXPECT_EQ(t->charRuns[0].size, 20);
    EXPECT_EQ(t->charRuns[1].size, 32);  // the second paragraph is of depth 1
    ASSERT_EQ(o->GetTextInteractions().size(), 1u);
    EXPECT_EQ(o->GetTextInteractions()[0].hyperlinkId, 9u);
    EXPECT_EQ(o->GetTextInteractionRanges().size(), 1u);
    EXPECT_EQ(o->TextExtensions(), (TextExtensionList{{4, 2, 0}}));
}

// The document keeps its bullet lists in the order of the slides' ids; each names its slide and text type.
TEST(OutlineText, ABulletListNamingItsSlideGoesToThatSlidesText) {
    const ByteVec style = Cat({U32s({2}), U16s({0}), U32s({0}), U32s({2}), U32s({0})});
    auto texts = [&](uint32_t ref, uint32_t id) {
        return std::vector<ByteVec>{Atom(1011, U32s({ref, 0, 1, id, 0})), Atom(3999, U32s({1})), Atom(4000, Utf16(u"A")),
                                    Atom(4001, style)};
    };
    std::vector<ByteVec> list = texts(3, 300);
    for (ByteVec& b : texts(4, 256)) list.push_back(std::move(b));
    auto bullet = [](uint16_t picture) { return Atom(4012, Cat({U32s({1u << 23}), U16s({picture}), ByteVec(8, 0)})); };
    // Lists for slide 256, for the title (type 0) of slide 300, and for the body of slide 300.
    const ByteVec rules = Container(4014, {Atom(4015, U32s({256, 1})), bullet(5), Atom(4015, U32s({300, 0})), bullet(6),
                                           Atom(4015, U32s({300, 1})), bullet(7)});
    const ByteVec shape =
        Container(0xF004, {Sp(7, 0xA00, 1), ClientAnchor(0, 0, 10, 10), Atom(0xF00D, Atom(3998, U32s({0})))});
    const ByteVec slideAtom = Atom(1007, U32s({0, 0, 0, 0x80000000, 0, 0}));
    DocStream d;
    d.AddObject(1, Document({rules, Container(4080, list)}));
    d.AddObject(3, Page(1006, slideAtom, {shape}));
    d.AddObject(4, Page(1006, slideAtom, {shape}));
    d.Commit();
    CPowerPointReader r;
    ASSERT_EQ(r.OpenStorage(Storage(d), "t.ppt"), 0);
    for (const auto& [slide, picture] : {std::pair{0, 7u}, {1, 5u}}) {
        ASSERT_NE(r.GetSlidePage(slide), nullptr);
        ASSERT_EQ(r.GetSlidePage(slide)->GetObjectCount(), 1);
        const drawObject* o = r.GetSlidePage(slide)->GetObjectAt(0)->GetDrawObject();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->TextExtensions(), (TextExtensionList{{4, picture, 0}})) << slide;
    }
}

}  // namespace
