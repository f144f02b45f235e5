/*
 * Tests the operations on single object records: creation, usability, numbering, deep copy and
 * freeing, and the helpers for fills, colours, point lists, actions, text, shadows and text
 * styles. OwningObjects builds records whose optional blocks and bodies hold data of their own, so
 * that sharing or losing a block shows when a copy outlives its source. The copying tests also pin
 * down what a copy changes on purpose, such as live text becoming plain bytes and gradient stops
 * being clamped.
 */
#include "docmodel/object_ops.h"

#include <gtest/gtest.h>

#include "docmodel/environment.h"

using namespace docmodel;

namespace {

// A live text whose XML is fixed in advance, so a test knows exactly which bytes a copy has to
// contain after SaveXml.
class StoredText final : public ZTextContainer {
  public:
    explicit StoredText(std::string xml) : xml_(std::move(xml)) {}
    bool SaveXml(std::string& out) const override {
        out = xml_;
        return true;
    }

  private:
    std::string xml_;
};

ObjectPtr Make(uint16_t kind) {
    auto obj = CreateDrawObject(0);
    obj->setKind(kind);
    return obj;
}

// Takes over the members, whose order in the vector becomes their order in the group.
ObjectPtr Group(std::vector<ObjectPtr> members) {
    auto g = Make(kGroup);
    for (auto& m : members) AppendGroupChild(*g, std::move(m));
    return g;
}

// Sets only the first entries of the stop table and takes the stop count from the list. The table
// is indexed without a check, so the list must not be longer than the table. Nothing is clamped
// here, which lets tests pass positions outside the margins.
FillRecord Gradient(int16_t high, int16_t low, std::initializer_list<int16_t> positions) {
    FillRecord fill = FillRecord::OfType(3);
    auto& g = std::get<GradientFill>(fill.body);
    g.marginHigh = high;
    g.marginLow = low;
    g.stops.emplace();
    int i = 0;
    for (int16_t p : positions) g.stops->positions[static_cast<size_t>(i++)] = p;
    g.stopCount = static_cast<int16_t>(positions.size());
    return fill;
}

// One object of every kind that owns data, each holding some.
std::vector<ObjectPtr> OwningObjects() {
    // The order matters: the copy tests take the path as first, the picture as number 1, the text
    // box as number 3 and the connector as last.
    std::vector<ObjectPtr> all;
    auto path = Make(kShape);
    path->as<PathData>()->points = {{0, 0, 2}, {10, 10, 2}, {20, 0, 0x10}};
    path->as<PathData>()->fill = Gradient(0, 0, {10, 90});
    all.push_back(std::move(path));

    auto picture = Make(kPicture);
    auto& pd = *picture->as<PictureData>();
    pd.frameCount = 1;
    pd.frames.emplace(1);
    (*pd.frames)[0].palette = {1, 2, 3};
    (*pd.frames)[0].pixels = std::vector<uint8_t>(16, 7);
    pd.values = {5, 6};
    pd.path = u"C:\\pic.png";
    all.push_back(std::move(picture));

    auto text = Make(kText);
    text->as<TextData>()->text.bytes = {'h', 'i'};
    text->as<TextData>()->text.length = 2;
    text->as<TextData>()->attr.emplace();
    text->as<TextData>()->points.points = {{1, 1, 0}, {2, 2, 0}};
    all.push_back(std::move(text));

    auto box = Make(kTextBox);
    auto& bd = *box->as<TextBoxData>();
    // A length of -1 goes with text that lives in a container instead of in the bytes. Copying has
    // to fetch it through SaveXml.
    bd.text.length = -1;
    bd.text.live = std::make_unique<StoredText>("<DOC/>");
    bd.secondFill = FillRecord::OfType(5);
    std::get<PictureFill>(bd.secondFill->body).data = std::vector<uint8_t>(8, 1);
    std::get<PictureFill>(bd.secondFill->body).length = 8;
    bd.frame.emplace();
    all.push_back(std::move(box));

    auto array = Make(kArray);
    // An array owns the object it repeats, so a copy needs its own template as well as its own
    // offsets.
    array->as<ArrayData>()->templ = Make(kRectangle);
    array->as<ArrayData>()->grid.offsets = {{1, 2}, {3, 4}};
    all.push_back(std::move(array));

    auto table = Make(kTable);
    auto& td = *table->as<TableData>();
    td.columns = 2;
    td.rows = 1;
    td.cells.resize(2);
    // Only one cell has content and only the other has a fill, so both the filled and the empty
    // case of each are copied.
    td.cells[1].content = Make(kTextBox);
    td.cells[0].fill = Gradient(0, 0, {50});
    all.push_back(std::move(table));

    auto button = Make(kActionButton);
    button->as<ActionButtonData>()->inner = Make(kPreset);
    all.push_back(std::move(button));

    auto sound = Make(kSound);
    sound->as<MediaData>()->path = u"a.wav";
    sound->as<MediaData>()->data = std::vector<uint8_t>(4, 9);
    sound->as<MediaData>()->dataLength = 4;
    all.push_back(std::move(sound));

    auto ole = Make(kOle);
    ole->as<OleData>()->data = std::vector<uint8_t>(3, 1);
    ole->as<OleData>()->dataLength = 3;
    all.push_back(std::move(ole));

    auto units = Make(kUnits);
    units->as<UnitsData>()->units = {u'a', u'b'};
    all.push_back(std::move(units));

    auto connector = Make(kConnector);
    // Given a route only so that the copy can be seen to drop it.
    connector->as<ConnectorData>()->route = {{1, 1, 0}};
    all.push_back(std::move(connector));

    // Extras on one of them.
    ObjectRecord& first = *all.front();
    // The path object gets every optional block at once, so a single copy exercises all of them.
    first.transform.emplace();
    first.transform->shadow.emplace();
    first.transform->shadow->xOffset = 5;
    first.transform->shadow->items.resize(2);
    first.link.emplace();
    first.link->sites.resize(9000);  // more than a 16-bit byte size of 8-byte sites can hold
    // Both arrays come to 72000 bytes, 9000 * 8 and 3000 * 24, so a copy that keeps its byte size
    // in 16 bits would lose entries.
    first.link->siteCount = 9000;
    first.link->connections.resize(3000);  // more than 65536 bytes of 24-byte entries
    first.link->connectionCount = 3000;
    // Creates the text layout that the next lines change, so it has to run before them.
    InitTextLayout(first, DocEnvironment{});
    first.textLayout->text.length = -1;
    first.textLayout->text.live = std::make_unique<StoredText>("<X/>");
    first.actions.emplace();
    SetObjectAction(*first.actions, 1, 2, 3, u"next", 0, 0, u"snd.wav");
    first.effect.emplace();
    // Without a flag the copy would leave the effect out, as the picture in a later test shows.
    first.effect->flags = 1;
    first.effect->a.media.data = std::vector<uint8_t>(2, 0);
    return all;
}

}  // namespace

TEST(ObjectRecords, FreshRecordsAreZeroButTheStyleAndLayer) {
    auto obj = CreateDrawObject(4);
    EXPECT_EQ(obj->kind, 0);
    EXPECT_EQ(obj->styleNumber, 0x7010);
    // The layer is the one field taken from the argument; CreateDrawObject240 has no argument and
    // uses 0.
    EXPECT_EQ(obj->layer, 4);
    EXPECT_EQ(obj->runningNumber, 0);
    EXPECT_FALSE(obj->transform || obj->link || obj->textLayout || obj->actions || obj->effect);
    EXPECT_EQ(CreateDrawObject240()->layer, 0);
}

TEST(ObjectRecords, KindTableAndUsability) {
    struct Case {
        int kind;
        bool usable;
        std::u16string_view name;
    } cases[] = {
        {0, false, u"없음"},    {1, true, u"선"},         {2, true, u"사각형"},     {5, false, u"코드"},
        {11, false, u"블랜드"}, {13, true, u"클립아트"},  {14, false, u"외부개체"}, {16, true, u"치수기입선"},
        {19, false, u"차트"},   {23, false, u"워드아트"}, {24, true, u"도형"},      {25, true, u"OLE개체"},
        {26, true, u""},        {27, false, u""},
    };
    for (const auto& c : cases) {
        ObjectRecord obj;
        // Only the kind is set, so the kinds expected to be usable here are those that need no
        // data. Kind 26 shows that usable and named are separate: it is usable and has an empty
        // name.
        obj.setKind(static_cast<uint16_t>(c.kind));
        EXPECT_EQ(IsObjectUsable(obj), c.usable) << "kind " << c.kind;
        EXPECT_EQ(KindDisplayName(c.kind), c.name) << "kind " << c.kind;
    }
}

// Each case sits at the edge of its rule: a path needs two points, a group at least one member, an
// array its template and a button its inner object.
TEST(ObjectRecords, KindsThatNeedDataAreUsableOnlyWithIt) {
    auto onePoint = Make(kShape);
    onePoint->as<PathData>()->points.resize(1);
    auto twoPoints = Make(kShape);
    twoPoints->as<PathData>()->points.resize(2);
    auto metafile = Make(kPicture);
    metafile->as<PictureData>()->frameCount = 1;
    // With this picture type no frames are needed, while the bitmap below has the same frame count
    // and fails without them.
    metafile->as<PictureData>()->pictureType = 21;
    auto bitmapWithoutFrames = Make(kPicture);
    bitmapWithoutFrames->as<PictureData>()->frameCount = 1;
    auto dataOnly = Make(kMovie);
    dataOnly->as<MediaData>()->data.emplace(1);
    dataOnly->as<MediaData>()->dataLength = 1;
    auto emptyData = Make(kMovie);
    // Data is present here but has no length, which counts as no data at all.
    emptyData->as<MediaData>()->data.emplace();
    auto emptyGroup = Make(kGroup), noTemplate = Make(kArray), noInner = Make(kActionButton);
    auto silent = Make(kSound);
    struct Case {
        const char* what;
        const ObjectRecord& obj;
        bool usable;
    } cases[] = {
        {"path of one point", *onePoint, false},       {"path of two points", *twoPoints, true},
        {"metafile without frames", *metafile, true},  {"bitmap without frames", *bitmapWithoutFrames, false},
        {"empty group", *emptyGroup, false},           {"array without template", *noTemplate, false},
        {"button without inner", *noInner, false},     {"movie with data", *dataOnly, true},
        {"movie with zero length", *emptyData, false}, {"sound with nothing", *silent, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsObjectUsable(c.obj), c.usable) << c.what;
}

// Running numbers come from a counter that outlives the single call, so two objects numbered one
// after the other differ by 1. Within a group the group gets its number first and its members
// follow.
TEST(ObjectRecords, NumberingIsConsecutiveAndNumbersMembersAfterTheirGroup) {
    auto a = CreateDrawObject(0), b = CreateDrawObject(0);
    NumberObjects(*a);
    NumberObjects(*b);
    EXPECT_EQ(b->runningNumber, a->runningNumber + 1);

    std::vector<ObjectPtr> members;
    members.push_back(Make(kLine));
    members.push_back(Make(kLine));
    // Only a running number of 0 asks for a new one. If the group gets n, the first member gets n
    // + 1 and this one stays 5.
    members.back()->runningNumber = 5;  // already numbered: kept
    auto g = Group(std::move(members));
    NumberObjects(*g);
    const auto& m = *GroupMembers(*g);
    EXPECT_EQ(m[0]->runningNumber, g->runningNumber + 1);
    EXPECT_EQ(m[1]->runningNumber, 5);
}

TEST(ObjectRecords, DeepCopyOfNestedGroupsMakesNewNumberedMembersInOrder) {
    std::vector<ObjectPtr> inner;
    inner.push_back(Make(kLine));
    std::vector<ObjectPtr> members;
    members.push_back(Make(kRectangle));
    members.push_back(Group(std::move(inner)));
    members.push_back(Make(kEllipse));
    auto src = Group(std::move(members));
    // The source is numbered first so that the copy's numbers can be told from it. As numbered
    // objects keep their number, the copied members can only get new ones if cloning did not carry
    // the old ones over.
    NumberObjects(*src);

    auto copy = CloneDrawObject(*src, 0);
    NumberObjects(*copy);
    const auto& s = *GroupMembers(*src);
    const auto& c = *GroupMembers(*copy);
    ASSERT_EQ(c.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(c[i].get(), s[i].get());
        EXPECT_EQ(c[i]->kind, s[i]->kind);
        // Members are compared by address, kind and number: a new object of the same kind,
        // numbered after the whole source was done.
        EXPECT_GT(c[i]->runningNumber, src->runningNumber);
        EXPECT_NE(c[i]->runningNumber, s[i]->runningNumber);
    }
    const auto& nested = *GroupMembers(*c[1]);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_NE(nested[0].get(), GroupMembers(*s[1])->front().get());
    EXPECT_GT(nested[0]->runningNumber, 0);
}

TEST(ObjectRecords, DeepCopyOfEveryOwningKindSharesNothing) {
    for (auto& src : OwningObjects()) {
        ObjectRecord copy;
        ASSERT_EQ(CopyDrawObject(copy, *src), 1) << "kind " << src->kind;
        // Freeing the source must leave the copy whole (the sanitizer build catches sharing).
        const uint16_t kind = src->kind;
        // From here on the copy has to live on its own blocks; src is null, which is why the kind
        // was saved before.
        src.reset();
        EXPECT_EQ(copy.kind, kind);
        // Frees the body and the optional blocks but leaves the record itself, so its members can
        // still be examined.
        EXPECT_EQ(FreeDrawObjectData(copy), 1);
        EXPECT_FALSE(copy.transform || copy.link || copy.textLayout || copy.actions || copy.effect);
    }
}

TEST(ObjectRecords, CopyFixesWhatMustNotBeCarried) {
    auto all = OwningObjects();
    ObjectRecord copy;
    CopyDrawObject(copy, *all.front());
    EXPECT_EQ(copy.link->sites.size(), 9000u);  // every site and connection, however many
    EXPECT_EQ(copy.link->connections.size(), 3000u);
    EXPECT_EQ(copy.transform->shadow->items.size(), 2u);
    ASSERT_TRUE(copy.textLayout);
    // The live container is replaced by its saved XML, and the length changes from -1 to the
    // number of bytes: 4 for "<X/>", and 6 for the "<DOC/>" of the text box below.
    EXPECT_FALSE(copy.textLayout->text.isLive());
    EXPECT_EQ(std::string(copy.textLayout->text.bytes.begin(), copy.textLayout->text.bytes.end()), "<X/>");
    EXPECT_EQ(copy.textLayout->text.length, 4);

    ObjectRecord box;
    CopyDrawObject(box, *all[3]);
    EXPECT_EQ(box.as<TextBoxData>()->text.length, 6);
    ObjectRecord connector;
    CopyDrawObject(connector, *all.back());
    // The route is left behind, so code using a copied connector must not expect one.
    EXPECT_TRUE(connector.as<ConnectorData>()->route.empty());

    ObjectRecord noEffect;
    all[1]->effect.emplace();  // flags 0: treated as absent
    CopyDrawObject(noEffect, *all[1]);
    EXPECT_FALSE(noEffect.effect);
}

// A return of 0 does not mean that nothing was copied. The common part and the optional blocks are
// there and belong to the copy, so they still have to be freed, and FreeDrawObjectData answers 0
// for such a kind as well.
TEST(ObjectRecords, RefusedKindsCopyOnlyTheCommonPartAndOwnExtras) {
    auto src = Make(kChart);
    src->transform.emplace();
    src->transform->rotation = 900;
    ObjectRecord copy;
    EXPECT_EQ(CopyDrawObject(copy, *src), 0);
    ASSERT_TRUE(copy.transform);
    src.reset();
    EXPECT_EQ(copy.transform->rotation, 900);
    EXPECT_EQ(FreeDrawObjectData(copy), 0);
}

TEST(ObjectRecords, GradientStopsAreClampedIntoTheMarginsWhenCopied) {
    FillRecord src = Gradient(20, 10, {5, 50, 95});
    FillRecord copy;
    // Stops have to lie strictly inside the margins. With 10 at the low and 20 at the high end the
    // range is 11 to 79, so 5 rises to 11, 95 falls to 79 and 50 stays.
    CopyFillData(copy, src);
    const auto& g = std::get<GradientFill>(copy.body);
    EXPECT_EQ(g.stops->positions[0], 11);
    EXPECT_EQ(g.stops->positions[1], 50);
    EXPECT_EQ(g.stops->positions[2], 79);

    FillRecord plain;
    // This copy takes the stops as they are, so the 5 outside the margin survives.
    CopyFillWithStops(plain, &src);
    EXPECT_EQ(std::get<GradientFill>(plain.body).stops->positions[0], 5);
}

TEST(ObjectRecords, GradientStopCountBeyondTheTableIsBounded) {
    FillRecord src = Gradient(0, 50, {});
    // The table has 16 places. Copying lowers the count to 16, while usedStops gives 16 for the
    // source without changing its field.
    std::get<GradientFill>(src.body).stopCount = 300;
    FillRecord copy;
    CopyFillData(copy, src);
    const auto& g = std::get<GradientFill>(copy.body);
    EXPECT_EQ(g.stopCount, 16);
    // All positions start at 0 and the low margin is 50, so each of them is raised to 51.
    for (int16_t p : g.stops->positions) EXPECT_EQ(p, 51);
    EXPECT_EQ(std::get<GradientFill>(src.body).usedStops(), 16);
}

TEST(ObjectRecords, ReplacingAFillKeepsTheOldTransparency) {
    FillRecord dst = Gradient(0, 0, {});
    std::get<GradientFill>(dst.body).alpha = 90;
    std::get<GradientFill>(dst.body).endAlpha = 30;
    FillRecord solid;
    InitSolidFill(solid, RGB(1, 2, 3), 0);
    // The fill changes from gradient to solid, yet the transparency of the old one, 90, wins over
    // the one the new fill brings.
    ReplaceFillData(dst, solid, false);
    EXPECT_EQ(dst.type(), 1);
    EXPECT_EQ(GetFillAlpha(&dst), 90);

    FillRecord back = Gradient(0, 0, {});
    // The assignment runs first and makes solid a copy of dst, which is then replaced by a
    // gradient. A solid fill has one transparency only, so 90 carries over, while the earlier 30
    // for the end was already lost and stays 0.
    ReplaceFillData(solid = dst, back, false);
    EXPECT_EQ(std::get<GradientFill>(solid.body).alpha, 90);
    EXPECT_EQ(std::get<GradientFill>(solid.body).endAlpha, 0);
}

TEST(ObjectRecords, ColourEntries) {
    ColorEntry e;
    // The index keeps its low byte only: 300 - 256 = 44.
    MakeIndexedColorEntry(e, 300);
    EXPECT_EQ(e.paletteIndex, 44);
    EXPECT_EQ(e.marker, 0x60);
    MakeRgbColorEntry(e, RGB(10, 20, 30));
    EXPECT_EQ(e, (ColorEntry{10, 20, 30, 0, 1, 0, 0}));
}

TEST(ObjectRecords, PointLists) {
    PointList one, copy;
    one.points = {{1, 2, 0}};
    copy.points = {{9, 9, 0}, {8, 8, 0}};
    // A list with a single point is copied as empty, and the two points the target had before are
    // gone too.
    CopyPointList(copy, one);
    EXPECT_TRUE(copy.points.empty());

    PointList list;
    list.points = {{0, 0, 0}, {49, 99, 0}};  // bounds 50 x 100
    // Bounds count both edges, 49 - 0 + 1 = 50 and 99 - 0 + 1 = 100. The height doubles, so 99
    // becomes 198, and a width of 50 is treated as 100, so 49 becomes 98.
    ScalePointList(list, 50, 200);
    EXPECT_EQ(list.points[1].x, 98);  // width 50 scales as 100
    EXPECT_EQ(list.points[1].y, 198);
}

// A table holds one entry per event, so a second call with event 7 replaces the first instead of
// adding to it.
TEST(ObjectRecords, ActionsReplaceByEventAndCutLongPaths) {
    ObjectActionTable table;
    SetObjectAction(table, 7, 1, 0, u"first", 0, 0, u"");
    SetObjectAction(table, 7, 2, 5, u"second", 3, 4, std::u16string(600, u'p'));
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_EQ(table.entries[0].kind, 2);
    EXPECT_EQ(table.entries[0].target, u"second");
    EXPECT_EQ(table.entries[0].media.kind, 3);
    ASSERT_TRUE(table.entries[0].media.path);
    EXPECT_EQ(table.entries[0].media.path->size(), 255u);
    // The stored path takes two bytes per character and a closing zero: (255 + 1) * 2 = 512.
    EXPECT_EQ(MediaRecordStoredSize(table.entries[0].media), 512);
}

TEST(ObjectRecords, ReadingTextNeverDestroysIt) {
    auto box = Make(kTextBox);
    auto& text = box->as<TextBoxData>()->text;
    text.bytes = {'a', 'b', 0, 'c'};
    // A negative length without a live container means the length is unknown: reading stops at the
    // zero byte and gives "ab". Neither the length nor the bytes may change by reading.
    text.length = -7;
    std::string out;
    EXPECT_EQ(GetTextLayoutString(out, false, *box), nullptr);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(text.length, -7);
    EXPECT_EQ(text.bytes.size(), 4u);

    text.bytes = {'x', 'y', 'z'};
    // With a valid length the bytes beyond it are ignored, so three bytes give "xy".
    text.length = 2;
    GetTextLayoutString(out, false, *box);
    EXPECT_EQ(out, "xy");

    text.length = -1;
    text.live = std::make_unique<StoredText>("<DOC/>");
    // For live text the container itself is returned and still belongs to the object; plain text
    // gives null.
    EXPECT_EQ(GetTextLayoutString(out, false, *box), text.live.get());
}

TEST(ObjectRecords, ShadowsWithoutOffsetAreNotKept) {
    auto obj = Make(kRectangle);
    ShadowRecord s;
    s.xOffset = 3;
    EXPECT_EQ(SetObjectShadow(*obj, &s), 1);
    ASSERT_TRUE(obj->transform && obj->transform->shadow);
    // Setting a shadow without offset removes the one already there, but the transform that held
    // it stays.
    s.xOffset = 0;
    SetObjectShadow(*obj, &s);
    EXPECT_FALSE(obj->transform->shadow);
    // Tables refuse a shadow, which the return value of 0 tells the caller.
    EXPECT_EQ(SetObjectShadow(*Make(kTable), &s), 0);
    EXPECT_FALSE(ShadowHasOffset(nullptr));
}

TEST(ObjectRecords, StyleFieldsByMask) {
    TextAttribute src, dst;
    src.size = 240;
    src.flags = 0x1 | 0x8;
    src.fontSet = 3;
    // The two mask bits select the size and the 0x8 flag. The flag 0x1 and the font set are not
    // selected, so they keep the target's values.
    CopyStyleFields(dst, src, 0x4000 | 0x8000);
    EXPECT_EQ(dst.size, 240);
    // The size in units is computed afresh from the size: 240 * 16384 / 1440 is 2730 in whole
    // numbers, plus 5 gives 2735.
    EXPECT_EQ(dst.sizeUnits, 240 * 16384 / 1440 + 5);
    EXPECT_EQ(dst.flags, 0x8);
    EXPECT_EQ(dst.fontSet, 0);
    CopyStyleFields(dst, src, 0xFFFC000);
    EXPECT_EQ(dst, src);
}
