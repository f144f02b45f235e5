/*
 * Pins the byte layout that the record readers and writers share. The tests poke values into
 * zeroed images at fixed offsets, read them through a ByteReader and compare the resulting fields;
 * several then write the record back and compare bytes, so a field moved on one side shows up.
 * Stored pointer words and counts come back in separate slot structures instead of being followed.
 * Other tests start from a record in memory and look at the size or bytes the writer gives.
 */
#include "docmodel/record_io.h"

#include <gtest/gtest.h>

#include "docmodel/object_ops.h"
#include "image_builder.h"

using namespace docmodel;
using platform::ByteReader;
using platform::ByteWriter;

namespace {

// The writer comes in as a callable so that writers with extra arguments fit too: the lambdas for
// WriteObjectRecord bind its chained flag, the others just forward.
template <class Rec, class Fn>
size_t WrittenSize(const Rec& rec, Fn write) {
    ByteWriter w;
    write(w, rec);
    return w.size();
}

}  // namespace

// The sizes are part of the format, because later fields are found by fixed offsets. A chained
// object is 16 bytes longer than a plain one, 256 against 240, and a fill takes 64 bytes even for
// type 9, which has no case in the transparency test below.
TEST(RecordIo, WritersProduceTheStatedSizes) {
    ObjectRecord rect;
    rect.setKind(kRectangle);
    ObjectRecord text;
    text.setKind(kTextBox);
    FillRecord gradient = FillRecord::OfType(3);
    // A count far beyond the stop table must not lengthen the record; the expected size stays 64.
    std::get<GradientFill>(gradient.body).stopCount = 99;
    struct Case {
        const char* name;
        size_t written, expected;
    } cases[] = {
        {"colour entry", WrittenSize(ColorEntry{}, [](auto& w, auto& r) { WriteColorEntry(w, r); }), 8},
        {"colour record", WrittenSize(ColorRecord{}, [](auto& w, auto& r) { WriteColorRecord(w, r); }), 14},
        {"line", WrittenSize(LineRecord{}, [](auto& w, auto& r) { WriteLineRecord(w, r); }), 32},
        {"gradient fill", WrittenSize(gradient, [](auto& w, auto& r) { WriteFillRecord(w, r); }), 64},
        {"other fill", WrittenSize(FillRecord::OfType(9), [](auto& w, auto& r) { WriteFillRecord(w, r); }),
         64},
        {"stops", WrittenSize(GradientStops{}, [](auto& w, auto& r) { WriteGradientStops(w, r); }), 160},
        {"text attribute", WrittenSize(TextAttribute{}, [](auto& w, auto& r) { WriteTextAttribute(w, r); }),
         20},
        {"text layout", WrittenSize(TextLayoutRecord{}, [](auto& w, auto& r) { WriteTextLayout(w, r); }),
         124},
        {"transform", WrittenSize(ObjectTransform{}, [](auto& w, auto& r) { WriteTransform(w, r); }), 16},
        {"shadow", WrittenSize(ShadowRecord{}, [](auto& w, auto& r) { WriteShadow(w, r); }), 132},
        {"link info", WrittenSize(LinkInfo{}, [](auto& w, auto& r) { WriteLinkInfo(w, r); }), 24},
        {"link entry", WrittenSize(LinkEntry{}, [](auto& w, auto& r) { WriteLinkEntry(w, r); }), 24},
        {"connector end", WrittenSize(ConnectorEnd{}, [](auto& w, auto& r) { WriteConnectorEnd(w, r); }), 16},
        {"media", WrittenSize(MediaReference{}, [](auto& w, auto& r) { WriteMediaReference(w, r); }), 24},
        {"action entry", WrittenSize(ActionEntry{}, [](auto& w, auto& r) { WriteActionEntry(w, r); }), 552},
        {"effect", WrittenSize(ObjectEffectRecord{}, [](auto& w, auto& r) { WriteEffectRecord(w, r); }), 108},
        {"path point", WrittenSize(PathPoint{}, [](auto& w, auto& r) { WritePathPoint(w, r); }), 10},
        {"text style", WrittenSize(TextStyleRecord{}, [](auto& w, auto& r) { WriteTextStyle(w, r); }), 308},
        {"picture frame", WrittenSize(PictureFrame{}, [](auto& w, auto& r) { WritePictureFrame(w, r); }), 82},
        {"text frame", WrittenSize(TextFrameRecord{}, [](auto& w, auto& r) { WriteTextFrame(w, r); }), 36},
        {"table cell", WrittenSize(TableCell{}, [](auto& w, auto& r) { WriteTableCell(w, r); }), 288},
        {"object", WrittenSize(rect, [](auto& w, auto& r) { WriteObjectRecord(w, r, false); }), 240},
        {"chained object", WrittenSize(text, [](auto& w, auto& r) { WriteObjectRecord(w, r, true); }), 256},
        {"page", WrittenSize(PageRecord{}, [](auto& w, auto& r) { WritePageRecord(w, r); }), 2040},
    };
    // The case name is printed on failure, since the line number is the same for the whole table.
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;
}

// A text object keeps its line block at 80, before its fill at 112.
TEST(RecordIo, ATextObjectsLineBlockReadsAndWritesAt80) {
    Image img(240);
    // Offsets are from the record start. The line block at 80 has its style at +0, width at +2 and
    // colour at +10, so red sits at 90; the fill type follows at 112.
    img.u16(0, kText).u16(80, 1).i32(82, 320).u8(90, 0x40).u16(112, 1).u16(196, 7);
    ByteReader in(img.span());
    ObjectRecord obj;
    ObjectSlots slots;
    ReadObjectRecord(in, obj, false, &slots);
    ASSERT_TRUE(in.ok());
    const auto* t = obj.as<TextData>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->line.style, 1);
    EXPECT_EQ(t->line.width, 320);
    EXPECT_EQ(t->line.color.entry.red, 0x40);
    EXPECT_EQ(t->value196, 7);
    ByteWriter out;
    WriteObjectRecord(out, obj, false);
    ASSERT_EQ(out.data().size(), 240u);
    EXPECT_EQ(out.data()[80], 1);
    // The width is stored low byte first: 320 is 0x140, so byte 82 holds 0x40 and byte 83 holds
    // 0x01, and 0x40 | 0x01 << 8 gives 320 again.
    EXPECT_EQ(out.data()[82] | out.data()[83] << 8, 320);
}

// Gives distinct values to many fields of one rectangle, so that two swapped offsets cannot cancel
// out, then requires the written record to equal the image byte for byte.
TEST(RecordIo, CraftedRectangleImageReadsBackFieldByField) {
    // 240 bytes of record plus the 16-byte tail of a chained object, which is read because the
    // flag passed below is true.
    Image img(256);
    // Rectangles are four 32-bit values in the order left, top, right, bottom. The bounds start at
    // 6, so writing 6 and 18 sets left and bottom and leaves the middle two zero.
    img.u16(0, kRectangle).u32(2, 0x40).i32(6, -5).i32(18, 900).i32(22, 10).u32(38, 0x50).u16(46, 0x800);
    img.u16(48, 1).u16(54, 3).u16(56, 2).u8(58, 1).u8(59, 12).i32(64, 100).i32(76, 400);
    // Line at 80: solid, width 250, round caps, red.
    img.u16(80, 1).i32(82, 250).u8(88, 0x40).u8(90, 0xFF).u8(94, 1);
    // Fill at 112: gradient with 3 stops, margins 20 / 10, transparency 128 and 64.
    img.u16(112, 3)
        .u8(142, 2)
        .u16(148, 20)
        .u16(150, 10)
        .u16(154, 3)
        .u32(156, 0x1234)
        .u8(160, 128)
        .u8(161, 64);
    // 0xFFF6 is -10 as a signed 16-bit number (65526 - 65536), which checks that the corner values
    // are read with their sign.
    img.u16(176, 0xFFF6).u16(178, 250);
    // The chained tail: running number at 240, paint word at 244, pending paint at 246 and the
    // word for the next object at 252.
    img.i32(240, 77).u16(244, 0x101).u16(246, 1).u32(252, 0x99);

    ByteReader in(img.span());
    ObjectRecord obj;
    ObjectSlots slots;
    ReadObjectRecord(in, obj, true, &slots);
    ASSERT_TRUE(in.ok());
    // Ending at 256 shows that the tail was consumed; a caller reading on from here depends on
    // that position.
    EXPECT_EQ(in.pos(), 256u);
    EXPECT_EQ(obj.kind, kRectangle);
    // Words at 2, 38 and 252 are handed over as raw numbers. Turning them into objects is left to
    // the caller.
    EXPECT_EQ(slots.transform, 0x40u);
    EXPECT_EQ(slots.link, 0x50u);
    EXPECT_EQ(obj.bounds, (RECT{-5, 0, 0, 900}));
    EXPECT_EQ(obj.frame.left, 10);
    EXPECT_EQ(obj.protection, 0x800);
    EXPECT_EQ(obj.state, 1);
    EXPECT_EQ(obj.styleNumber, 3);
    EXPECT_EQ(obj.layer, 2);
    EXPECT_EQ(obj.pageFormByte, 1);
    EXPECT_EQ(obj.placeholderKind, 12);
    EXPECT_EQ(obj.rect, (RECT{100, 0, 0, 400}));
    const auto* rect = obj.as<RectData>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->line.style, 1);
    EXPECT_EQ(rect->line.width, 250);
    EXPECT_EQ(rect->line.cap, 0x40);
    EXPECT_EQ(rect->line.color.entry.red, 0xFF);
    EXPECT_EQ(rect->line.color.entry.kind, 1);
    const auto* g = std::get_if<GradientFill>(&rect->fill.body);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->style, 2);
    EXPECT_EQ(g->marginHigh, 20);
    EXPECT_EQ(g->marginLow, 10);
    EXPECT_EQ(g->stopCount, 3);
    EXPECT_EQ(g->alpha, 128);
    EXPECT_EQ(g->endAlpha, 64);
    EXPECT_EQ(rect->roundV, -10);
    EXPECT_EQ(rect->roundH, 250);
    EXPECT_EQ(obj.runningNumber, 77);
    EXPECT_EQ(obj.paintWord, 0x101);  // the whole word, not its low byte
    EXPECT_EQ(obj.pendingPaint, 1);
    EXPECT_EQ(slots.next, 0x99u);

    ByteWriter out;
    // The slots go back in so that the words at 2, 38 and 252 can be restored. Comparing the whole
    // image also catches stray bytes that no field check above mentions.
    WriteObjectRecord(out, obj, true, &slots);
    EXPECT_EQ(out.data(), img.bytes);
}

// Bytes 196 and 239 lie in the kind-specific area and have no field checked here. They must still
// pass through reading, CopyDrawObject and writing, or saving a copied object would lose data.
TEST(RecordIo, UnnamedKindAreaBytesSurviveACopyAndAStore) {
    Image img(240);
    img.u16(0, kPreset).u16(192, 61).u8(196, 0xAB).u8(239, 0xCD);
    // The adjust values are 32-bit and start at 204, so adjust[7] is at 204 + 7 * 4 = 232, where
    // 0xFFFFFFF0 reads as -16.
    img.u16(198, 450).u32(200, 1234).u32(204, 5400).u32(232, 0xFFFFFFF0u);
    ByteReader in(img.span());
    ObjectRecord obj;
    ReadObjectRecord(in, obj, false);
    const PresetData* preset = obj.as<PresetData>();
    EXPECT_EQ(preset->shapeType, 61);
    EXPECT_EQ(preset->anchorAngle, 450);
    EXPECT_EQ(preset->anchorLength, 1234);
    EXPECT_EQ(preset->adjust[0], 5400);
    EXPECT_EQ(preset->adjust[7], -16);
    ObjectRecord copy;
    ASSERT_EQ(CopyDrawObject(copy, obj), 1);
    ByteWriter out;
    WriteObjectRecord(out, copy, false);
    EXPECT_EQ(out.data()[196], 0xAB);
    EXPECT_EQ(out.data()[239], 0xCD);
    EXPECT_EQ(out.data(), img.bytes);
}

TEST(RecordIo, ShortImagesFailWithoutReadingPastTheirEnd) {
    // Long enough to hold the kind word at 0 but short of the 240 bytes a record needs.
    Image img(100);
    img.u16(0, kLine);
    ByteReader in(img.span());
    ObjectRecord obj;
    ReadObjectRecord(in, obj, false);
    EXPECT_FALSE(in.ok());
    // The kind word itself was within the image, yet the record keeps kind 0: a failed read does
    // not leave a half-filled object of the stored kind.
    EXPECT_EQ(obj.kind, 0);

    ByteReader page(Image(2039).span());
    PageRecord rec;
    ReadPageRecord(page, rec);
    EXPECT_FALSE(page.ok());
}

// The offset depends on the fill type, so a reader using one shared place would fail here. Type 3
// agrees with the rectangle image above, where the fill at 112 has its transparency at 160, which
// is 112 + 48.
TEST(RecordIo, EachFillTypeKeepsItsTransparencyAtItsOwnPlace) {
    struct Case {
        uint16_t type;
        size_t place;
    } cases[] = {{1, 20}, {2, 42}, {3, 48}, {4, 46}, {5, 60}, {6, 36}};
    for (const auto& c : cases) {
        Image img(64);
        img.u16(0, c.type).u8(c.place, 0x7E);
        ByteReader in(img.span());
        FillRecord fill;
        ReadFillRecord(in, fill);
        EXPECT_EQ(fill.type(), c.type);
        EXPECT_EQ(GetFillAlpha(&fill), 0x7E) << "type " << c.type;
        ByteWriter out;
        WriteFillRecord(out, fill);
        // Just the type and the transparency were poked, so equality means the writer put the
        // value back at the same place and left the rest zero.
        EXPECT_EQ(out.data(), img.bytes) << "type " << c.type;
    }
}

TEST(RecordIo, PaletteColourEntryImage) {
    ColorEntry e;
    MakeIndexedColorEntry(e, 7);
    ByteWriter out;
    WriteColorEntry(out, e);
    // The index 7 is stored at byte 6 and the kind 1 at byte 4, while the three colour bytes stay
    // 255. The entry therefore carries the index, not a colour looked up for it.
    EXPECT_EQ(out.data(), (std::vector<uint8_t>{255, 255, 255, 0, 1, 0x60, 7, 0}));
}

// The writer limits the count to 16 even though the record in memory says 40. Without that limit a
// reader trusting the count would run past the stop table.
TEST(RecordIo, GradientStopCountIsStoredWithinTheTable) {
    FillRecord fill = FillRecord::OfType(3);
    auto& g = std::get<GradientFill>(fill.body);
    g.stopCount = 40;
    g.stops.emplace();
    ByteWriter out;
    WriteFillRecord(out, fill);
    // The count is at 42 within the fill, the same place as 154 = 112 + 42 in the rectangle image.
    EXPECT_EQ(out.data()[42], 16);
}

TEST(RecordIo, CraftedPageImageReadsBackFieldByField) {
    Image img(2040);
    img.u16(0, 2).u16(2, 1).u16(6, 1);
    const char layer[] = "Base Layer";
    // The first layer entry starts at 4, with its flags at 6 and its name at 8. The loop leaves
    // out the literal's terminating zero, as the image is already zeroed.
    for (size_t i = 0; i < sizeof layer - 1; ++i) img.u8(8 + i, static_cast<uint8_t>(layer[i]));
    img.u16(964, 9).u16(966, 1).i32(968, 191577).i32(972, 135458).u16(1002, 1).u16(1004, 1).u16(1068, 7);
    img.u8(1084, 'P').u8(1085, '1');
    img.u32(1256, 5).i32(1292, 3).u16(1308, 4).u16(1312, 1).i32(1314, 777).u16(1722, 0x4005);
    img.u16(1734, 2).u32(1738, 9).i32(1810, 12).i32(1814, 4).u16(1830, 8).u16(1832, 2);

    ByteReader in(img.span());
    PageRecord page;
    // Receives the counts and stored offsets of data kept outside the 2040-byte image, such as the
    // objects.
    Slots slots;
    ReadPageRecord(in, page, &slots);
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(page.layerCount, 2);
    EXPECT_EQ(page.currentLayer, 1);
    EXPECT_EQ(page.layers[0].flags, 1);
    EXPECT_EQ(page.layers[0].name, "Base Layer");
    EXPECT_EQ(page.props.paperCode, 9);
    EXPECT_EQ(page.props.orientation, 1);
    EXPECT_EQ(page.props.width, 191577);
    EXPECT_EQ(page.props.height, 135458);
    EXPECT_EQ(page.props.master, 1);
    EXPECT_EQ(page.props.background.type(), 1);
    EXPECT_EQ(page.props.pageFlags, 7);
    EXPECT_EQ(page.props.name, "P1");
    EXPECT_EQ(page.masterKind, 4);
    EXPECT_EQ(page.guides.horizontal.count, 1);
    EXPECT_EQ(page.guides.horizontal.positions[0], 777);
    EXPECT_EQ(page.timing.timingWord, 0x4005);
    EXPECT_EQ(page.textStyles.capacity, 8);
    // 5 and 9 are returned exactly as poked at 1256 and 1738; reading the page does not follow
    // them.
    EXPECT_EQ(slots.pointers[0], 5u);
    EXPECT_EQ(slots.pointers[2], 9u);
    EXPECT_EQ(slots.counts[0], 3);
    EXPECT_EQ(slots.counts[1], 2);
    EXPECT_EQ(slots.counts[2], 12);
    EXPECT_EQ(slots.counts[3], 4);
    EXPECT_EQ(slots.counts[4], 2);
}

TEST(RecordIo, ConnectorEndsReadAsStoredNumbers) {
    Image img(240);
    // The two ends are 16 bytes each, at 114 and 130. Within an end the object number is at +0, x
    // at +4 and the side at +12, so 126 is the side of the start.
    img.u16(0, kConnector).i32(114, 4).i32(118, 100).u16(126, 512).i32(130, 9).u32(180, 0xDEAD).u16(184, 24);
    ByteReader in(img.span());
    ObjectRecord obj;
    ObjectSlots slots;
    ReadObjectRecord(in, obj, false, &slots);
    const auto* c = obj.as<ConnectorData>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->start.object.number, 4);
    // Reading sets just the number. The pointer stays null until the numbers are matched to
    // objects in a separate step.
    EXPECT_EQ(c->start.object.object, nullptr);
    EXPECT_EQ(c->start.x, 100);
    EXPECT_EQ(c->start.side, 512);
    EXPECT_EQ(c->end.object.number, 9);
    ByteWriter out;
    WriteObjectRecord(out, obj, false);
    EXPECT_EQ(out.data()[180], 0);  // the cached route is never stored
}
