/*
 * Checks the stored byte form of drawing objects. The helpers build objects in memory, write them
 * with StoreDrawObject and read the bytes back into a fresh record, a null pointer standing for a
 * refused restore. The round trip stores the restored object a second time and compares both byte
 * strings, so fields need no checks of their own. The other tests pin down sizes, object
 * references stored as numbers, scaling, the refusal of cut or unknown input, and the blob head.
 * EveryKind feeds both the round trip and the cutting test.
 */
#include "docmodel/object_blob.h"

#include <gtest/gtest.h>

#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"
#include "platform/messages.h"
#include "platform/services.h"

namespace docmodel {

using platform::ByteReader;
using platform::ByteWriter;
namespace {

// Fills the whole position table with 0, 5, 10 and so on, whatever the stop count is. Gradient(0)
// therefore still has a stops block in memory but none of its stops in use, a case the size test
// relies on.
FillRecord Gradient(int16_t stops) {
    FillRecord f = FillRecord::OfType(3);
    auto& g = std::get<GradientFill>(f.body);
    g.stopCount = stops;
    GradientStops s;
    for (int i = 0; i < kMaxGradientStops; ++i) s.positions[static_cast<size_t>(i)] = static_cast<int16_t>(i * 5);
    g.stops = s;
    return f;
}

ObjectPtr Rect(RECT frame, FillRecord fill = FillRecord::OfType(1)) {
    auto obj = CreateDrawObject(0);
    obj->setKind(kRectangle);
    obj->frame = frame;
    obj->rect = frame;
    obj->as<RectData>()->fill = std::move(fill);
    return obj;
}

std::vector<uint8_t> Stored(const ObjectRecord& obj, const ConnectionMap* map = nullptr) {
    ByteWriter w;
    StoreDrawObject(w, map, obj);
    return w.take();
}

// RestoreDrawObject returns the number of bytes it consumed, and 0 means it refused the input.
// That 0 becomes a null pointer here, and used is written in both cases.
ObjectPtr Restored(const std::vector<uint8_t>& bytes, size_t* used = nullptr, int* counter = nullptr) {
    auto obj = CreateDrawObject240();
    ByteReader in(bytes);
    const size_t n = RestoreDrawObject(*obj, in, counter);
    if (used) *used = n;
    return n ? std::move(obj) : nullptr;
}

// One object of most kinds, each with the owned blocks its kind stores.
std::vector<ObjectPtr> EveryKind() {
    std::vector<ObjectPtr> out;
    const RECT r{100, 200, 3000, 4000};
    out.push_back(Rect(r, Gradient(3)));

    auto path = CreateDrawObject(0);
    path->setKind(kShape);
    path->as<PathData>()->points = {{0, 0, 1}, {10, 20, 2}, {30, 40, 0x10}};
    out.push_back(std::move(path));

    auto box = CreateDrawObject(0);
    box->setKind(kTextBox);
    auto* t = box->as<TextBoxData>();
    t->text.bytes = {'h', 'e', 'l', 'l', 'o'};
    t->text.length = 5;
    t->attr = TextAttribute{240, 2736, 100, 1, 0, 0, 0, {}};
    t->secondFill = Gradient(2);
    t->frame = TextFrameRecord{1, {1, 10, 20, 30, 40}, {1, 2, 3, 4}};
    box->textLayout.emplace();
    box->textLayout->text.bytes = {'x', 'y'};
    // The length is a field apart from the byte vector, so both are set by hand and have to agree.
    // The same goes for dataLength and the media bytes below.
    box->textLayout->text.length = 2;
    out.push_back(std::move(box));

    auto group = CreateDrawObject(0);
    group->setKind(kGroup);
    AppendGroupChild(*group, Rect(r));
    AppendGroupChild(*group, Rect(r, Gradient(4)));
    out.push_back(std::move(group));

    auto table = CreateDrawObject(0);
    table->setKind(kTable);
    auto* td = table->as<TableData>();
    td->columns = 2;
    td->rows = 1;
    // One cell per column and row, here 2 * 1.
    td->cells.resize(2);
    td->cells[0].fill = Gradient(2);
    td->cells[1].content = CreateDrawObject240();
    td->cells[1].content->setKind(kTextBox);
    out.push_back(std::move(table));

    auto button = CreateDrawObject(0);
    button->setKind(kActionButton);
    button->as<ActionButtonData>()->inner = Rect(r);
    out.push_back(std::move(button));

    auto sound = CreateDrawObject(0);
    sound->setKind(kSound);
    auto* md = sound->as<MediaData>();
    md->path = u"C:\\sounds\\ding.wav";
    md->data = std::vector<uint8_t>(33, 7);
    md->dataLength = 33;
    ActionEntry play;
    play.event = 2;
    play.kind = 5;
    play.target = u"next";
    play.media.path = u"ding.wav";
    play.media.data = std::vector<uint8_t>(5, 1);
    play.media.dataLength = 5;
    sound->actions = ObjectActionTable{{play}};
    out.push_back(std::move(sound));

    auto picture = CreateDrawObject(0);
    picture->setKind(kPicture);
    auto* pd = picture->as<PictureData>();
    PictureFrame f;
    f.width = 3;
    f.height = 2;
    f.bitCount = 8;
    f.palette = {1, 2, 3, 4};
    // Three 8-bit pixels take 3 bytes, padded to 4 per row, so two rows need 8 bytes.
    f.pixels = std::vector<uint8_t>(8, 9);
    pd->frames = std::vector<PictureFrame>{f};
    pd->frameCount = 1;
    pd->values = {5, 6};
    pd->path = u"pic.bmp";
    out.push_back(std::move(picture));

    auto shaped = Rect(r);
    shaped->transform = ObjectTransform{0x10, 450, 0, 0, 0, ShadowRecord{}};
    shaped->link = LinkInfo{};
    shaped->link->siteCount = 2;
    // The list has three entries against a siteCount of 2, so the round trip also covers a list
    // longer than its count.
    shaped->link->sites = {{1, 2}, {3, 4}, {0, 0}};
    ObjectEffectRecord effect;
    // The flags must not be 0: CopyDrawObject, for one, treats an effect without flags as absent.
    effect.flags = 1;
    effect.a.media.path = u"whoosh.wav";
    shaped->effect = effect;
    out.push_back(std::move(shaped));

    auto units = CreateDrawObject(0);
    units->setKind(kUnits);
    units->as<UnitsData>()->units = {u'a', u'b', u'c'};
    out.push_back(std::move(units));
    return out;
}

TEST(ObjectBlob, StoredSizesOfRectanglesAndGroups) {
    const RECT r{0, 0, 1000, 1000};
    auto solid = Rect(r);
    auto gradient = Rect(r, Gradient(3));
    auto noStops = Rect(r, Gradient(0));
    auto group = CreateDrawObject(0);
    group->setKind(kGroup);
    AppendGroupChild(*group, Rect(r));
    AppendGroupChild(*group, Rect(r));
    // A plain rectangle takes 240 bytes. Gradient stops add a block of 160, which gives 400, but
    // only if at least one stop is in use. A group is its own 240 bytes plus the full size of its
    // members: 240 + 2 * 240 = 720.
    struct Case {
        const ObjectRecord* obj;
        size_t size;
    } cases[] = {{solid.get(), 240}, {gradient.get(), 400}, {noStops.get(), 240}, {group.get(), 720}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetStoredObjectSize(*c.obj), c.size);
        EXPECT_EQ(Stored(*c.obj).size(), c.size);
    }
}

TEST(ObjectBlob, EveryKindRestoresToWhatWasStored) {
    for (const auto& obj : EveryKind()) {
        SCOPED_TRACE(obj->kind);
        const std::vector<uint8_t> bytes = Stored(*obj);
        EXPECT_EQ(bytes.size(), GetStoredObjectSize(*obj));
        size_t used = 0;
        int counter = 0;
        ObjectPtr back = Restored(bytes, &used, &counter);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(used, bytes.size());
        // The counter goes up once per restored object: the group and its two rectangles.
        if (obj->kind == kGroup) EXPECT_EQ(counter, 3);
        const std::vector<uint8_t> again = Stored(*back);
        EXPECT_EQ(again.size(), bytes.size());
        // Stops at the first difference, as one wrong byte often shifts all that follow. The
        // shorter length bounds the loop because a size mismatch above does not end the test.
        for (size_t i = 0; i < std::min(again.size(), bytes.size()); ++i)
            if (again[i] != bytes[i]) {
                ADD_FAILURE() << "differs at " << i;
                break;
            }
        EXPECT_EQ(back->frame, obj->frame);
    }
}

TEST(ObjectBlob, RestoreKeepsNoStoredReferenceOrShadowItem) {
    auto obj = Rect({0, 0, 10, 10});
    obj->transform = ObjectTransform{};
    obj->transform->shadow = ShadowRecord{};
    // The items exist in memory only: the shadow comes back, its three items do not.
    obj->transform->shadow->items.resize(3);
    ObjectPtr back = Restored(Stored(*obj));
    ASSERT_TRUE(back && back->transform && back->transform->shadow);
    EXPECT_TRUE(back->transform->shadow->items.empty());

    auto target = Rect({0, 0, 10, 10});
    auto outside = Rect({0, 0, 10, 10});
    auto connector = CreateDrawObject(0);
    connector->setKind(kConnector);
    connector->as<ConnectorData>()->start.object = {target.get(), 0};
    connector->as<ConnectorData>()->end.object = {outside.get(), 0};
    // A reference is stored as its one-based place in this map. The start refers to target, the
    // first entry, and becomes 1; outside is not in the map, so the end becomes 0.
    ConnectionMap map{target.get(), connector.get()};
    ObjectPtr c = Restored(Stored(*connector, &map));
    ASSERT_TRUE(c);
    const auto* d = c->as<ConnectorData>();
    EXPECT_EQ(d->start.object, (ObjectRef{nullptr, 1}));
    EXPECT_EQ(d->end.object, (ObjectRef{nullptr, 0}));

    ObjectPtr t = Restored(Stored(*target));
    // The order must match the map used for storing, since number 1 is looked up as the first
    // entry here. The vector only borrows the objects, which t and c keep alive.
    std::vector<ObjectRecord*> order{t.get(), c.get()};
    ResolveBlobReferences(order);
    EXPECT_EQ(c->as<ConnectorData>()->start.object.object, t.get());
    EXPECT_EQ(c->as<ConnectorData>()->end.object.object, nullptr);
}

TEST(ObjectBlob, ScaledStoreTruncatesGeometry) {
    auto obj = Rect({0, 0, 1001, 3});
    obj->link = LinkInfo{};
    obj->link->siteCount = 1;
    obj->link->sites = {{101, -7}};
    ByteWriter w;
    // Halving cuts the fraction off toward zero: 1001 gives 500 and 3 gives 1. The negative site
    // coordinate tells truncation from rounding down, as -7 becomes -3 and not -4.
    StoreDrawObjectScaled(w, nullptr, *obj, 50);
    ObjectPtr back = Restored(w.take());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame, (RECT{0, 0, 500, 1}));
    EXPECT_EQ(back->rect, (RECT{0, 0, 500, 1}));
    EXPECT_EQ(back->link->sites[0].x, 50);
    EXPECT_EQ(back->link->sites[0].y, -3);
}

TEST(ObjectBlob, DamagedStoredObjectsStopLikeAnUnknownKind) {
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Messages(messages);
    // Every cut of every kind's stored form restores nothing and reads nothing beyond the cut.
    for (const auto& obj : EveryKind()) {
        const std::vector<uint8_t> bytes = Stored(*obj);
        // Starts with an empty input and ends before the full length, which would restore. The
        // step of 7 is no divisor of 240, so cuts also fall inside fields.
        for (size_t cut = 0; cut < bytes.size(); cut += 7) {
            const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(Restored(part), nullptr) << obj->kind << " cut at " << cut;
        }
    }
    std::vector<uint8_t> unknown = Stored(*Rect({0, 0, 1, 1}));
    // The kind is stored at the very start, so this turns the rectangle into an object of kind 5,
    // which the restore does not know.
    unknown[0] = 5;
    // Drops whatever the cut inputs above reported, so that the count below covers the unknown
    // kind alone.
    messages.Clear();
    EXPECT_EQ(Restored(unknown), nullptr);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, u"Unknown Object Data in Restore Object");
}

TEST(ObjectBlob, HeadRoundTripsAndRefusesOtherMagic) {
    ByteWriter w;
    WriteBlobHead(w, {kBlobMagic, 2, 0, {1, 2, 3, 4}});
    std::vector<uint8_t> bytes = w.take();
    ASSERT_EQ(bytes.size(), kBlobHeadSize);
    BlobHead head;
    ASSERT_TRUE(ReadBlobHead(bytes, head));
    EXPECT_EQ(head.count, 2u);
    EXPECT_EQ(head.box, (RECT{1, 2, 3, 4}));
    // Flipping a single bit is enough to make the magic differ.
    bytes[0] ^= 1;
    EXPECT_FALSE(ReadBlobHead(bytes, head));
    EXPECT_FALSE(ReadBlobHead(std::span<const uint8_t>(bytes).first(20), head));
}

}  // namespace
}  // namespace docmodel
