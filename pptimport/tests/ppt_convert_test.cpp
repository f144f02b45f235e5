// PowerPoint files into documents: the maps, shape attributes, text pieces and whole small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "docmodel/bin_cache.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/convert/convert_internal.h"
#include "pptimport/tests/support/ppt_builder.h"
#include "platform/image.h"
#include "platform/tests/picture_fixtures.h"
#include "richtext/char_format.h"
#include "richtext/doc_text.h"
#include "richtext/object_text.h"

using docmodel::CVelmarCacheItem;
using docmodel::KWString;
using docmodel::kBinKindUnknown;

using namespace ppttest;
using namespace pptimport;
using docmodel::CVelmarDoc;

namespace {

constexpr uint32_t kMasterId = 0x80000001;

std::unique_ptr<drawObject> ShapeWith(std::initializer_list<OptEntry> props, int32_t code = 1) {
    auto s = CreateShapeObject(code);
    for (const OptEntry& e : props) s->SetProperty(e);
    std::vector<OptEntry> table(props);
    s->SetParameterTable(std::move(table));
    return s;
}

struct Recorder final : PptTextSink {
    std::map<const docmodel::ObjectRecord*, PptConvertedText> texts;
    void Store(docmodel::ObjectRecord& obj, PptConvertedText text) override { texts[&obj] = std::move(text); }
};

// Gives the reader's import the recorder as its text sink for the scope.
struct SinkScope {
    SinkScope(CPowerPointReader& reader, Recorder& texts) : reader(reader), before(reader.Context().textSink) {
        reader.Context().textSink = std::shared_ptr<PptTextSink>(&texts, [](PptTextSink*) {});
    }
    ~SinkScope() { reader.Context().textSink = before; }
    CPowerPointReader& reader;
    std::shared_ptr<PptTextSink> before;
};

// A text box; `more` holds further atoms of its text (a ruler, runs).
ByteVec TextShape(uint32_t id, const std::u16string& text, uint32_t type = 4, uint32_t anchor = 0,
                  const ByteVec& more = {}) {
    return Container(0xF004, {Sp(id, 0xA00, 202), Atom(0xF00B, Cat({U16s({135}), U32s({anchor})}), 1),
                              ClientAnchor(0, 0, 576, 288),
                              Atom(0xF00D, Cat({Atom(3999, U32s({type})), Atom(4000, Utf16(text)), more}))});
}

ByteVec SlideInfo(uint8_t effect, uint8_t direction) {
    ByteVec info(16, 0);
    info[0] = 0xD0, info[1] = 0x07;  // 2000 ms
    info[8] = direction, info[9] = effect;
    info[10] = 0x01;
    return Atom(1017, info);
}

// A document of masters and slides; each slide is (master id, shapes).
std::unique_ptr<CPowerPointReader> OpenFile(std::vector<ByteVec> masters, std::vector<ByteVec> slides,
                                            const ByteVec& docExtra = {}, std::map<std::string, ByteVec> streams = {}) {
    std::vector<std::pair<uint32_t, uint32_t>> masterRefs, slideRefs;
    DocStream d;
    std::vector<ByteVec> lists;
    uint32_t ref = 2;
    std::vector<std::pair<uint32_t, ByteVec>> objects;
    for (size_t i = 0; i < masters.size(); ++i, ++ref) objects.emplace_back(ref, masters[i]);
    for (size_t i = 0; i < slides.size(); ++i, ++ref) objects.emplace_back(ref, slides[i]);
    auto list = [&](size_t first, size_t count, uint32_t firstId, uint16_t instance) {
        std::vector<ByteVec> children;
        for (size_t i = 0; i < count; ++i) children.push_back(SlidePersist(uint32_t(first + i), uint32_t(firstId + i)));
        return Container(4080, children, instance);
    };
    d.AddObject(1, Container(1000, {Atom(1001, U32s({5760, 4320, 4320, 5760, 0, 0, 0, 0, 1, 0})),
                                    list(2, masters.size(), kMasterId, 1), list(2 + masters.size(), slides.size(), 256, 0),
                                    docExtra}));
    for (auto& [r, bytes] : objects) d.AddObject(r, bytes);
    d.Commit();
    auto reader = std::make_unique<CPowerPointReader>();
    EXPECT_EQ(reader->OpenStorage(Storage(d, std::move(streams)), "/nowhere/t.ppt"), 0);
    return reader;
}

TEST(PptConvertMaps, TablesOfCodes) {
    struct Case {
        int (*map)(int);
        int in, out;
    } cases[] = {
        {MapPptMasterKind, 2, 1},      {MapPptMasterKind, 4, 4},   // the notes master is the document's 4
        {MapPptMasterKind, 6, 8},      {MapPptMasterKind, 0, 2},   {MasterKindToPageMode, 4, 3},
        {MasterKindToPageMode, 8, 4},  {MasterKindToPageMode, 1, 2}, {MapPptSlideLayout, 17, 3},
        {MapPptSlideLayout, 4, 30},    {MapPptSlideLayout, 12, 4},  {MapPptSlideLayout, 16, 0},
        {MapPptConnectionSite, 0, 1024}, {MapPptConnectionSite, 2, 2048}, {MapPptConnectionSite, 9, 512},
        {MapPptConnectionSite, -3, -3}, {MapPptPlaceholderKind, 9, 13}, {MapPptPlaceholderKind, 7, 7},
        {MapPptPlaceholderKind, 10, 0}, {MapPptTextType, 6, 1},     {MapPptTextType, 3, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.map(c.in), c.out) << c.in;
    EXPECT_EQ(MapPptSchemeColorIndex(3), 1);
    EXPECT_EQ(MapPptSchemeColorIndex(0x107), 10);  // the low byte counts
    EXPECT_EQ(MapPptSchemeColorIndex(8), 255);
}

TEST(PptConvertMaps, MasterNumbersSkipMissingMasters) {
    // Position 0 had no page: position 1's master is the document's first.
    const std::vector<std::pair<int32_t, int32_t>> table{{-1, 0}, {0, 7}, {1, 9}};
    EXPECT_EQ(FindMasterPosition(table, 7), 1);
    EXPECT_EQ(FindMasterPosition(table, 9), 2);
    EXPECT_EQ(FindMasterPosition(table, 0), 0);
}

TEST(PptConvertMaps, UnitsAnglesAndBends) {
    EXPECT_EQ(PptToModel(5760), 163840 - 20);
    EXPECT_EQ(PptToModel(4320), 122880 - 15);
    EXPECT_EQ(NormalizeAngle(-30), 330);
    EXPECT_EQ(NormalizeAngle(725), 5);
    EXPECT_EQ(AdjustRotationForFlips(330, 2, 0), 30);
    EXPECT_EQ(AdjustRotationForFlips(90, 2, 0x40), 270);  // one flip in a quarter band turns by 180
    EXPECT_EQ(AdjustRotationForFlips(90, 1, 0x40), 90);    // but not a line
    EXPECT_EQ(AdjustRotationForFlips(30, 2, 0xC0), 330);
    EXPECT_EQ(SwapRectForRotation({0, 0, 100, 20}, 90), (RECT{40, -40, 60, 60}));
    EXPECT_EQ(SwapRectForRotation({0, 0, 100, 20}, 30), (RECT{0, 0, 100, 20}));
    EXPECT_EQ(ConnectorBend(0, 1000, 0), 500);
    EXPECT_EQ(ConnectorBend(100, 100, 21600), 130);  // a short span counts as 30
    EXPECT_EQ(ConnectorBend(100, 90, 21600), 71);  // -29.5 truncated toward zero
}

TEST(PptConvertMaps, ContrastTakesTheNearestKey) {
    EXPECT_EQ(LookupPptContrast(1.0f), 50);
    EXPECT_EQ(LookupPptContrast(1.012f), 51);  // no key: the nearest, never -100 after 2v - 100
    EXPECT_EQ(LookupPptContrast(2.0f), 75);
    EXPECT_EQ(LookupPptContrast(32768.0f), 100);
    EXPECT_EQ(LookupPptContrast(-4.0f), 0);
}

TEST(PptConvertMaps, ColourSchemeOrderAndTheSixtyFourCap) {
    const uint32_t s[8] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007, 0x000008};
    std::vector<docmodel::ColorRecord> current(80);
    current[20].entry.red = 99;
    std::vector<docmodel::ColorRecord> out;
    EXPECT_EQ(CopyPptColorScheme(s, out, 80, &current), 64);
    ASSERT_EQ(out.size(), 64u);
    const int expected[11] = {1, 4, 2, 3, 2, 2, 5, 3, 6, 7, 8};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(out[size_t(i)].entry.red, expected[i]) << i;
    EXPECT_EQ(out[20].entry.red, 99);
    EXPECT_EQ(out[63].entry.paletteIndex, 63);
    EXPECT_EQ(out[63].entry.marker, docmodel::kPaletteMarker);
}

TEST(PptConvertShapes, LineWidthsClassesArrowsAndDashes) {
    struct Case {
        uint32_t emu;
        int32_t width;
        uint16_t widthClass;
    } cases[] = {{12700, 227, 3}, {9525, 170, 2}, {9000, 161, 0}, {400000, 6450, 0}};
    for (const Case& c : cases) {
        auto s = ShapeWith({{459, c.emu}, {511, 0x80008}});
        docmodel::LineRecord line;
        ConvertPptLine(nullptr, line, *s);
        EXPECT_EQ(line.width, c.width) << c.emu;
        EXPECT_EQ(line.typeCode, c.widthClass) << c.emu;
        EXPECT_EQ(line.style, 1);
    }
    auto s = ShapeWith({{462, 7}, {464, 2}, {466, 2}, {467, 0}, {465, 9}, {461, 2}, {511, 0x80008}, {448, 0x123456}});
    docmodel::LineRecord line;
    ConvertPptLine(nullptr, line, *s);
    EXPECT_EQ(line.style, 5);
    EXPECT_EQ(line.startEnd, 15);
    EXPECT_EQ(line.startSize, 6);  // 3 x index(2) + index(0)
    EXPECT_EQ(line.endEnd, 0);
    EXPECT_EQ(line.typeCode, 11);
    EXPECT_EQ(line.color.entry.red, 0x56);
    // Without both line bits there is no line.
    auto off = ShapeWith({{511, 0x80000}});
    ConvertPptLine(nullptr, line, *off);
    EXPECT_EQ(line.style, 0);
}

TEST(PptConvertShapes, FillsByType) {
    docmodel::FillRecord fill;
    // A shaded fill of type 7 at -90 degrees, focus 100.
    auto shaded = ShapeWith({{447, 0x10}, {384, 7}, {395, uint32_t(-90) << 16}, {396, 100}});
    ConvertPptFill(nullptr, fill, *shaded, nullptr, nullptr);
    ASSERT_EQ(fill.type(), 3);
    const auto& g = std::get<docmodel::GradientFill>(fill.body);
    EXPECT_EQ(g.style, 1);
    EXPECT_EQ(g.value32, 100);
    EXPECT_EQ(g.value34, 50);
    EXPECT_EQ(g.value40, 900);
    // A solid scheme colour becomes a palette entry, with its transparency.
    auto solid = ShapeWith({{447, 0x10}, {385, 0x8000003}, {386, 0x8000}});
    ConvertPptFill(nullptr, fill, *solid, nullptr, nullptr);
    ASSERT_EQ(fill.type(), 1);
    const auto& s = std::get<docmodel::SolidFill>(fill.body);
    EXPECT_EQ(s.color.entry.marker, docmodel::kPaletteMarker);
    EXPECT_EQ(s.color.entry.paletteIndex, 1);
    EXPECT_EQ(s.alpha, 128);
    // Not filled, or a picture fill without a reader: no fill.
    auto none = ShapeWith({{447, 0x100000}, {384, 0}});
    ConvertPptFill(nullptr, fill, *none, nullptr, nullptr);
    EXPECT_EQ(fill.type(), 0);
    auto picture = ShapeWith({{447, 0x10}, {384, 3}, {390, 1}});
    ConvertPptFill(nullptr, fill, *picture, nullptr, nullptr);
    EXPECT_EQ(fill.type(), 0);
}

TEST(PptConvertShapes, PatternColoursGoIntoACopyOfABitmapOnly) {
    const auto dir = std::filesystem::temp_directory_path();
    auto write = [&](const char* name, std::vector<uint8_t> bytes) {
        const auto path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    };
    std::vector<uint8_t> bmp(70, 0);
    bmp[0] = 'B', bmp[1] = 'M';
    std::vector<uint8_t> jpeg(70, 0x11);
    jpeg[0] = 0xFF, jpeg[1] = 0xD8;
    const std::string bmpPath = write("pemora-pattern-test.bmp", bmp), jpegPath = write("pemora-pattern-test.jpg", jpeg);
    CVelmarDoc doc;
    const uint16_t a = AddRecolouredPattern(doc, bmpPath, 0x030201, 0x0A0B0C);
    const uint16_t b = AddRecolouredPattern(doc, jpegPath, 0x030201, 0x0A0B0C);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    const auto data = doc.GetBinCache().FindItem(a)->Data();
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 54, data.begin() + 62), (std::vector<uint8_t>{3, 2, 1, 0, 0x0A, 0x0B, 0x0C, 0}));  // blue, green, red, 0
    const auto kept = doc.GetBinCache().FindItem(b)->Data();
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), jpeg);
    // The shared file itself is unchanged.
    std::ifstream in(bmpPath, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bmp);
    std::filesystem::remove(bmpPath);
    std::filesystem::remove(jpegPath);
}

TEST(PptConvertShapes, APicturesTransparentColourBecomesClear) {
    // White, red, white-ish: only the exact colour of the key turns clear.
    const std::vector<uint8_t> png = fixtures::Png(3, 1, {0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFE}, false);
    const auto path = (std::filesystem::temp_directory_path() / "pemora-keyed-test.png").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    struct Case {
        uint32_t key;
        std::vector<uint32_t> alphas;  // empty: added unchanged
    };
    for (const Case& c : {Case{0xFFFFFF, {0, 0xFF, 0xFF}}, Case{0x0000FF, {0xFF, 0, 0xFF}}, Case{0x00FF00, {}}}) {
        CVelmarDoc doc;
        const uint16_t id = AddKeyedPicture(doc, path, nullptr, c.key);
        ASSERT_NE(id, 0);
        const auto data = doc.GetBinCache().FindItem(id)->Data();
        const std::vector<uint8_t> bytes(data.begin(), data.end());
        if (c.alphas.empty()) {
            EXPECT_EQ(bytes, png) << c.key;
            continue;
        }
        const auto picture = platform::DecodePicture(bytes);
        ASSERT_TRUE(picture) << c.key;
        for (int x = 0; x < 3; ++x) EXPECT_EQ(picture->Pixel(x, 0) >> 24, c.alphas[size_t(x)]) << c.key << " " << x;
    }
    std::filesystem::remove(path);
}

TEST(PptConvertShapes, OnePictureUnderTwoCropsDrawsFromTwoItems) {
    // The bin cache merges equal bytes, and an item holds a single crop: a second frame showing the
    // picture under other margins must not recrop the first.
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {});
    CVelmarDoc doc;
    const std::vector<uint8_t> png = fixtures::Png(4, 2, std::vector<uint32_t>(8, 0xFF0000FF), false);
    const uint16_t id = doc.GetBinCache().AddItem(png, kBinKindUnknown, 0, KWString(u"p.png"), 0);
    ASSERT_NE(id, 0);
    ConvertRun run{doc, *reader, ""};
    EXPECT_EQ(ItemForCrop(run, id, {1, 0, 2, 0}), id);
    EXPECT_EQ(ItemForCrop(run, id, {1, 0, 2, 0}), id);
    const uint16_t whole = ItemForCrop(run, id, {});
    ASSERT_NE(whole, 0);
    EXPECT_NE(whole, id);
    EXPECT_EQ(ItemForCrop(run, id, {}), whole);
    const auto bytes = doc.GetBinCache().FindItem(whole)->Data();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), png);
    EXPECT_NE(ItemForCrop(run, id, {0, 1, 0, 0}), whole);
}

// A picture frame that gives a line shows it as an unfilled rectangle on the picture's frame, the two
// grouped; without a line the picture stays alone.
TEST(PptConvertShapes, APictureFramesLineBecomesItsBorder) {
    const std::vector<uint8_t> png = fixtures::Png(2, 2, std::vector<uint32_t>(4, 0xFF0000FF), false);
    const ByteVec blip = Atom(0xF01E, Cat({ByteVec(16, 7), ByteVec{0xFF}, ByteVec(png.begin(), png.end())}), 0x6E0);
    const ByteVec entry = Atom(0xF007, Cat({ByteVec{6, 6}, ByteVec(16, 7), U16s({0}), U32s({uint32_t(blip.size()), 1, 0}),
                                            ByteVec{0, 0, 0, 0}}), 6);
    const ByteVec store = Container(1035, {Container(0xF000, {Container(0xF001, {entry}, 1)})});
    for (const bool lined : {true, false}) {
        // Picture 1, line on (bits 0x80008) in red, 2 points wide.
        const ByteVec lineProps = lined ? Cat({U16s({448}), U32s({0xFE0000FF}), U16s({459}), U32s({25400}),
                                               U16s({511}), U32s({0x80008})})
                                        : ByteVec{};
        const ByteVec props = Cat({U16s({260}), U32s({1}), lineProps});
        const ByteVec shape = Container(0xF004, {Sp(20, 0xA00, 75), Atom(0xF00B, props, lined ? 4 : 1),
                                                 ClientAnchor(0, 0, 576, 288)});
        auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {shape})}, store,
                               {{"Pictures", blip}});
        CVelmarDoc doc;
        ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
        const auto& objects = doc.slides().at(0)->objects;
        ASSERT_EQ(objects.size(), 1u) << lined;
        if (!lined) {
            EXPECT_EQ(objects[0]->kind, docmodel::kPicture);
            continue;
        }
        ASSERT_EQ(objects[0]->kind, docmodel::kGroup);
        const docmodel::ObjectChain& members = *docmodel::GroupMembers(*objects[0]);
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0]->kind, docmodel::kPicture);
        ASSERT_EQ(members[1]->kind, docmodel::kRectangle);
        EXPECT_EQ(members[1]->rect, members[0]->rect);
        const auto* border = members[1]->as<docmodel::RectData>();
        EXPECT_EQ(border->fill.type(), 0);
        EXPECT_NE(border->line.style, 0);
        EXPECT_EQ(border->line.width, 455);  // 25400 EMU in document units
    }
}

// A group turned by a quarter lays its members into its swapped anchor, as a single shape's rectangle
// is swapped: a box filling a wide group turned 90 degrees is tall before the turn, wide as shown.
TEST(PptConvertShapes, AQuarterTurnedGroupSwapsItsMembersRectangle) {
    for (const int turn : {90, 30}) {
        const ByteVec head = Container(0xF004, {Spgr(0, 0, 576, 288), Sp(30, 0x201, 0),
                                                Atom(0xF00B, Cat({U16s({4}), U32s({uint32_t(turn) << 16})}), 1),
                                                ClientAnchor(0, 0, 576, 288)});
        const ByteVec box = Container(0xF004, {Sp(31, 0xA02, 1), ChildAnchor(0, 0, 576, 288)});
        auto reader = OpenFile({Page(1016, SlideAtom(0), {})},
                               {Page(1006, SlideAtom(kMasterId), {Container(0xF003, {head, box})})});
        CVelmarDoc doc;
        ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
        const auto& objects = doc.slides().at(0)->objects;
        ASSERT_EQ(objects.size(), 1u) << turn;
        ASSERT_EQ(objects[0]->kind, docmodel::kGroup);
        const RECT r = docmodel::GroupMembers(*objects[0])->at(0)->rect;
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        if (turn == 90) {
            EXPECT_NEAR(h, 2 * w, 4);
            EXPECT_NEAR((r.left + r.right) / 2, 8191, 4);  // the centre stays
        } else {
            EXPECT_NEAR(w, 2 * h, 4);
        }
    }
}

TEST(PptConvertShapes, FreeformAndRoundedBoxScaling) {
    // The y axis has no extent: it stays; x scales by a ratio in floating point.
    std::vector<POINT> pts{{0, 5}, {3, 5}, {9, 5}};
    FitPointsToAnchor(pts, {100, 0, 110, 50});
    EXPECT_EQ(pts[0], (POINT{100, 5}));
    EXPECT_EQ(pts[1], (POINT{103, 5}));  // 3 x 10/9 = 3.33, truncated
    EXPECT_EQ(pts[2], (POINT{110, 5}));
    EXPECT_EQ(RoundedCorners(10800, {0, 0, 0, 0}), (std::pair<int16_t, int16_t>{1000, 1000}));
    EXPECT_EQ(RoundedCorners(5400, {0, 0, 200, 100}), (std::pair<int16_t, int16_t>{500, 250}));
    EXPECT_EQ(RoundedCorners(5400, {0, 0, 100, 200}), (std::pair<int16_t, int16_t>{250, 500}));
}

TEST(PptConvertShapes, AFreeformClosedAfterItsLastVertexIsClosed) {
    // Three vertices, each reached by an escaped line segment, then close and end.
    auto shape = CreateShapeObject(2560);
    const ByteVec segments = U16s({9, 9, 2, 0x4000, 0xAC00, 0x0001, 0xAC00, 0x0001, 0xAC00, 0x6001, 0x8000});
    shape->SetVertices(3, Cat({U16s({0, 0, 100, 0, 50, 80}), segments}));
    const auto points = FreeformPoints(*shape, {{0, 0}, {100, 0}, {50, 80}});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].flags & 0x01, 0x01);
    EXPECT_EQ(points[2].flags & 0x2018, 0x2018);  // the subpath ends closed: a filled shape
}

TEST(PptConvertShapes, ActionsByKind) {
    CPowerPointReader reader;
    struct Case {
        uint8_t action, jump;
        int32_t link;  // 0 none
        int kind, value;
    } cases[] = {{3, 6, 0, 2, 0xFFF5}, {3, 1, 0, 2, 0xFFF3}, {2, 0, 0, 4, 0}, {5, 0, 0, 5, 0}, {6, 0, 0, 5, 0}, {9, 0, 0, -1, 0}};
    for (const Case& c : cases) {
        docmodel::ObjectActionTable table;
        ConvertPptActions(&reader, table, {Interaction{0, 0, c.action, 0, c.jump, 0}});
        if (c.kind < 0) {
            EXPECT_TRUE(table.entries.empty());
            continue;
        }
        ASSERT_EQ(table.entries.size(), 2u);
        EXPECT_EQ(table.entries[0].event, 1);
        EXPECT_EQ(table.entries[0].kind, 1);
        EXPECT_EQ(table.entries[1].event, 2);
        EXPECT_EQ(table.entries[1].kind, c.kind);
        EXPECT_EQ(table.entries[1].parameter, c.value);
    }
}

TEST(PptConvertText, FieldCodesStandInsideTheRuns) {
    struct Case {
        int type;
        std::vector<std::u16string> runs;
        std::u16string first;
    } cases[] = {
        {8, {u"*"}, u"<*SlideNumber*>"},
        {6, {u"Page ", u"* of"}, u"Page "},
        {6, {u"Footer"}, u"<*Footer*>Footer"},
        {4, {u"a*"}, u"a*"},
    };
    for (const Case& c : cases) {
        PptConvertedText t;
        for (const auto& r : c.runs) t.runs.push_back(PptTextRun{r});
        t.runs.back().charStyle = 0x08;
        InsertPptField(c.type, t);
        EXPECT_EQ(t.runs[0].text, c.first);
        EXPECT_EQ(t.runs.size(), c.runs.size());
        EXPECT_EQ(t.runs.back().charStyle, 0x08);  // run formats survive
    }
    PptConvertedText t;
    t.runs = {PptTextRun{u"Page "}, PptTextRun{u"* of \uD55C"}};
    InsertPptField(6, t);
    EXPECT_EQ(t.runs[1].text, u"<*Footer*> of \uD55C");  // characters beyond any code page stay
}

TEST(PptConvertText, BulletsLinksSpacingAndSplits) {
    struct Bullet {
        int mask;
        uint16_t ch;
        std::u16string face;
        uint16_t kind, out;
    } bullets[] = {{1, 110, u"Monotype Sorts", 3, 9632}, {1, 65, u"Monotype Sorts", 5, 8226},
                   {1, 65, u"Wingdings 3", 3, 0x25BA},    {1, 8226, u"Arial", 5, 8226},
                   {1, 65, u"Wingdings", 5, 65},           {2, 65, u"Arial", 2, 0},
                   // Codes of symbol faces become the characters they show.
                   {1, 0xF06C, u"Wingdings", 3, 0x25CF},   {1, 65, u"Wingdings 2", 3, 0x2B25},
                   {1, 118, u"Monotype Sorts", 3, 0x2756}, {1, 50, u"Monotype Sorts", 5, 8226},
                   {1, 0xF0B7, u"Symbol", 5, 8226},         {1, 0xF0E0, u"Symbol", 3, 0x25CA}};
    for (const Bullet& b : bullets) {
        const PptBullet r = MapPptStyleBullet(b.mask, b.ch, b.face);
        EXPECT_EQ(r.kind, b.kind) << b.ch;
        EXPECT_EQ(r.ch, b.out) << b.ch;
    }
    struct Link {
        uint8_t action, jump;
        std::u16string target;
        uint16_t kind, value;
        std::u16string text;
    } links[] = {{4, 0, u"0,2,Intro", 2, 1, u"슬라이드 Intro"},
                 {4, 0, u"mailto:a", 8, 0, u"mailto:a"},
                 {4, 0, u"a@b", 8, 0, u"a@b"},
                 {4, 0, u"x.doc", 4, 0, u"x.doc"},
                 {4, 0, u"http://a,b", 3, 0, u"http://a,b"},
                 {4, 0, u"1,x,T", 2, 0xFFFF, u"슬라이드 T"},
                 {3, 6, u"", 2, 0xFFF5, u"쇼 마침"}};
    for (const Link& l : links) {
        std::u16string target = l.target;
        uint16_t kind = 9, value = 9;
        ConvertPptTextLink(l.action, l.jump, target, kind, value);
        EXPECT_EQ(kind, l.kind);
        EXPECT_EQ(value, l.value);
        EXPECT_EQ(target, l.text);
    }
    EXPECT_EQ(ConvertPptLineSpacing(90), -10);
    EXPECT_EQ(ConvertPptLineSpacing(-5), 65436);
    EXPECT_EQ(ConvertPptLineSpacing(-40000), 65436);  // negative, however large
    // Gaps: per cent as stored, a fixed gap in eighths of a point as per cent of its line.
    EXPECT_EQ(ConvertPptParagraphGap(50, 24), 50);
    EXPECT_EQ(ConvertPptParagraphGap(-96, 10), 100);   // 12 points below a 10-point line
    EXPECT_EQ(ConvertPptParagraphGap(-114, 18), 66);
    EXPECT_EQ(ConvertPptParagraphGap(-30000, 0), 900);  // no size: the default; capped
    EXPECT_EQ(ConvertPptParagraphGap(20000, 18), 900);
    std::u16string first, text = u"ab\tcd";
    EXPECT_EQ(SplitWideTextAt(first, text, u'\t'), 1);
    EXPECT_EQ(first, u"ab");
    EXPECT_EQ(text, u"cd");
    EXPECT_EQ(SplitWideTextAt(first, text, u'\t'), 1);
    EXPECT_EQ(first, u"cd");
    EXPECT_EQ(text, u"");
    EXPECT_EQ(SplitWideTextAt(first, text, u'\t'), 0);
}

// Fixed gaps and fixed line spacing land on the nearest whole layout pixel once the engine takes its
// share of its own line and cuts it: a per cent reckoned from 1.2 x the size left 11-point text a pixel
// short at every gap, and a fixed line spacing was dropped, each line keeping the face's own height.
TEST(PptConvert, FixedGapsAndLineSpacingLandOnTheNearestPixel) {
    for (int size = 8; size <= 60; ++size) {
        richtext::ZCharAttrib a;
        a.SetPointSizeTenths(size * 10);
        const int line = richtext::ZTextMetrics(nullptr, a, nullptr).LineHeight(u'a');
        for (int eighths : {24, 40, 48, 57, 96, 114, 150}) {
            const int percent = ConvertPptParagraphGap(-eighths, size);
            EXPECT_EQ(line * percent / 100, (eighths + 3) / 6) << size << " pt, " << eighths << " eighths";
        }
        // From 0.8 to 1.5 times the size, as a title's or a body's spacing is set.
        for (int eighths = size * 8 * 8 / 10; eighths <= size * 8 * 3 / 2; eighths += 7) {
            const int gap = ConvertPptFixedLineSpacing(-eighths, size);
            EXPECT_EQ(line + line * gap / 100, (eighths + 3) / 6) << size << " pt, spacing " << eighths;
        }
    }
    EXPECT_EQ(ConvertPptFixedLineSpacing(-30000, 10), 900);  // capped
    EXPECT_EQ(ConvertPptFixedLineSpacing(-1, 40), -100);
}

TEST(PptConvertText, StorageFormOfParagraphsRunsAndLinks) {
    PptConvertedText t;
    PptTextRun hello{u"Hello world!"};
    hello.pointSize = 12;
    hello.newParagraph = true;
    PptTextRun empty;
    empty.newParagraph = true;
    empty.start = 13;
    empty.pointSize = 12;
    t.runs = {hello, empty};
    // The range ends before its last position.
    t.links.push_back({6, 11, 2, 3, u"슬라이드 4"});
    const std::string form = WritePptTextStorage(t);
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Solvenmarch ZTEXT utf8-->\n"
        "<DOC IndendSpace=\"0,5|6,11|12,17|18,23|24,29|\" UserTab=\"\" TabSize=\"10\">\n"
        " <HLS Attrib=\"0\">\n"
        "  <HL Attrib=\"1\">\n"
        "   <![CDATA[\xEC\x8A\xAC\xEB\x9D\xBC\xEC\x9D\xB4\xEB\x93\x9C 4]]>\n"
        "  </HL>\n"
        "  <HL Attrib=\"2\">\n"
        "   <![CDATA[3]]>\n"
        "  </HL>\n"
        " </HLS>\n"
        " <TEXTOBJ virtual=\"0\">\n"
        "  <P Format=\"9\" BulletType=\"0\" BulletCode=\"0\" BulletSize=\"0\" BulletColor=\"R=0,G=0,B=0,MODEL=128\" StartNum=\"0\" LineGap=\"0\" ParaTopGap=\"0\" ParaBottomGap=\"0\">\n"
        "   <TEXT facecode=\"0\" pointSize=\"12\" Attrib=\"0\" color=\"R=0,G=0,B=0\">\n"
        "    <![CDATA[Hello ]]>\n"
        "   </TEXT>\n"
        "   <TEXT facecode=\"0\" pointSize=\"12\" Attrib=\"0\" color=\"R=0,G=0,B=0\" HL=\"0\">\n"
        "    <![CDATA[world]]>\n"
        "   </TEXT>\n"
        "   <TEXT facecode=\"0\" pointSize=\"12\" Attrib=\"0\" color=\"R=0,G=0,B=0\">\n"
        "    <![CDATA[!]]>\n"
        "   </TEXT>\n"
        "  </P>\n"
        "  <P Format=\"9\" BulletType=\"0\" BulletCode=\"0\" BulletSize=\"0\" BulletColor=\"R=0,G=0,B=0,MODEL=128\" StartNum=\"0\" LineGap=\"0\" ParaTopGap=\"0\" ParaBottomGap=\"0\">\n"
        "   <DF facecode=\"0\" pointSize=\"12\" Attrib=\"0\" color=\"R=0,G=0,B=0\"/>\n"
        "  </P>\n"
        " </TEXTOBJ>\n"
        "</DOC>\n\n\n";
    EXPECT_EQ(form, expected);
}

// A converted text keeps its own look when it is read as a placeholder's text against a style that
// has a bullet, gaps, another size and another colour: nothing it says is left to the style.
TEST(PptConvertText, AStoredTextReadAgainstItsPlaceholdersStyleKeepsItsOwnValues) {
    CVelmarDoc doc;
    docmodel::TextStyleRecord style;
    docmodel::InitTextStyleRecord(style, 2, 440, 0x08, -1, RGB(255, 0, 0));
    docmodel::SetTextStyleParagraph(style, 1, 0x2022, 80, 4, 20, 30, 40, 0);
    doc.AddDefaultStyleEntry(2, 0, &style);
    docmodel::ObjectRecord box;
    box.setKind(docmodel::kTextBox);
    box.placeholderKind = 2;
    PptConvertedText t;
    PptTextRun plain{u"plain"};
    plain.pointSize = 12;
    plain.newParagraph = true;
    t.runs = {plain};
    richtext::ZObjectText read(&doc, &box);
    read.Load(WritePptTextStorage(t));
    const richtext::ZTextEditParag* p = read.doc().first();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->format().bulletType, 0);
    EXPECT_EQ(p->format().flags, 9);
    EXPECT_EQ(p->format().lineGap, 0);
    EXPECT_EQ(p->format().topGap, 0);
    EXPECT_EQ(p->format().bottomGap, 0);
    EXPECT_FALSE(p->format().HasBulletColour());
    const richtext::ZCharFormat* f = p->chars().At(0).format;
    EXPECT_EQ(f->GetAttrib().GetPointSize(), 12);
    EXPECT_EQ(f->GetAttrib().faceCode(), 0u);
    EXPECT_EQ(f->GetAttrib().GetFlags() & 0xFF, 0);
    EXPECT_EQ(f->GetColour().Ref(), RGB(0, 0, 0));
    EXPECT_EQ(p->chars().At(0).styleFollow, 0u);
    EXPECT_EQ(p->styleFollow(), 0u);
}

TEST(PptConvertFile, SlidesMastersObjectsTextsAndTransitions) {
    const ByteVec master = Page(1016, SlideAtom(0), {TextShape(10, u"Master")});
    const ByteVec box = Container(0xF004, {Sp(20, 0xA00, 1), ClientAnchor(0, 0, 576, 288)});
    const ByteVec slide1 = Page(1006, SlideAtom(kMasterId), {box, TextShape(21, u"A\rB\u00A0C\x0B" u"D", 4, 1)},
                                {SlideInfo(13, 2)});
    const ByteVec slide2 = Page(1006, SlideAtom(kMasterId), {}, {SlideInfo(13, 1)});
    auto reader = OpenFile({master}, {slide1, slide2});
    CVelmarDoc doc;
    Recorder texts;
    SinkScope scope(*reader, texts);
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "/nowhere/t.ppt", 0, nullptr), 2);
    ASSERT_EQ(doc.slides().count(), 2);
    const auto* page = doc.slides().at(0);
    EXPECT_EQ(page->props.width, 163820);
    EXPECT_EQ(page->props.height, 122865);
    EXPECT_EQ(page->props.orientation, 1);
    EXPECT_EQ(page->props.master, 1);
    ASSERT_EQ(page->objects.size(), 2u);
    EXPECT_EQ(page->objects[0]->kind, docmodel::kRectangle);
    EXPECT_EQ(page->objects[0]->frame, (RECT{0, 0, PptToModel(576), PptToModel(288)}));
    EXPECT_EQ(page->objects[1]->kind, docmodel::kTextBox);
    const PptConvertedText& t = texts.texts.at(page->objects[1].get());
    EXPECT_EQ(t.PlainText(), u"A\nB C\nD");
    ASSERT_EQ(t.runs.size(), 3u);
    EXPECT_TRUE(t.runs[1].newParagraph);
    EXPECT_EQ(t.anchor, 32);  // anchored in the middle
    EXPECT_EQ(page->timing.transition, 7);
    EXPECT_EQ(page->timing.direction, 1);
    EXPECT_EQ(page->timing.timingWord, 0x4000);
    EXPECT_EQ(doc.slides().at(1)->timing.transition, 8);
    EXPECT_EQ(doc.slides().at(1)->timing.direction, 0);
    ASSERT_GE(doc.masters().count(), 1);
    EXPECT_EQ(doc.masters().at(0)->masterKind, 2);
    ASSERT_EQ(doc.masters().at(0)->objects.size(), 1u);
    EXPECT_EQ(texts.texts.at(doc.masters().at(0)->objects[0].get()).PlainText(), u"Master");
}

TEST(PptConvertFile, ShadowsKeepTheirColour) {
    // An offset shadow in red, 2 points to the right and down.
    const ByteVec props = Atom(0xF00B, Cat({U16s({512}), U32s({0}), U16s({513}), U32s({0x0000FF}), U16s({517}),
                                            U32s({25400}), U16s({518}), U32s({25400})}), 4);
    const ByteVec box = Container(0xF004, {Sp(20, 0xA00, 1), props, ClientAnchor(0, 0, 576, 288)});
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {box})});
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const auto& obj = *doc.slides().at(0)->objects.at(0);
    ASSERT_TRUE(obj.transform && obj.transform->shadow);
    const docmodel::ColorRecord c = docmodel::GetShadowColour(*obj.transform->shadow);
    EXPECT_EQ(c.entry.kind, 1);
    EXPECT_EQ(c.entry.red, 0xFF);
    EXPECT_EQ(c.entry.green, 0);
    EXPECT_EQ(obj.transform->shadow->xOffset, 455);
}

TEST(PptConvertFile, SlideTitlesFollowTheirMastersStyleAndAnchor) {
    // The master's title style: one level, a 40-point size in the scheme's title colour (entry 5); its
    // title placeholder is anchored in the middle.
    const ByteVec style = Atom(4003, Cat({U16s({1}), U32s({0}), U32s({0x60000}), U16s({40}), U32s({0x05000000})}), 0);
    const ByteVec scheme = Atom(2032, U32s({0xFFFFFF, 0, 0x808080, 0, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF}), 1);
    const ByteVec master = Page(1016, SlideAtom(0), {TextShape(10, u"Master title", 0, 1)}, {style, scheme});
    // The slide's title names no size and no anchor of its own and has no format runs.
    const ByteVec title =
        Container(0xF004, {Sp(21, 0xA00, 202), Atom(0xF00B, Cat({U16s({769}), U32s({10})}), 1), ClientAnchor(0, 0, 576, 288),
                           Atom(0xF00D, Cat({Atom(3999, U32s({0})), Atom(4000, Utf16(u"Title"))}))});
    auto reader = OpenFile({master}, {Page(1006, SlideAtom(kMasterId), {title})});
    CVelmarDoc doc;
    Recorder texts;
    SinkScope scope(*reader, texts);
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const PptConvertedText& t = texts.texts.at(doc.slides().at(0)->objects.at(0).get());
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.runs[0].pointSize, 40);
    EXPECT_EQ(t.anchor, 32);
    // The colour names its palette entry and carries the slide scheme's red, green and blue.
    EXPECT_EQ(t.runs[0].colour.marker, docmodel::kPaletteMarker);
    EXPECT_EQ(t.runs[0].colour.paletteIndex, 8);
    EXPECT_EQ(t.runs[0].colour.red, 0xFF);
    EXPECT_EQ(t.runs[0].colour.green, 0xFF);
    EXPECT_EQ(t.runs[0].colour.blue, 0);
}

TEST(PptConvertFile, APagesOnlyColourSchemeIsTaken) {
    // One scheme of its own, background red: the slide's palette starts with it.
    const ByteVec scheme = Atom(2032, U32s({0x0000FF, 0xFFFFFF, 0x808080, 0, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF}), 1);
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {}, {scheme})});
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const auto& colours = doc.slides().at(0)->colourScheme.colors;
    ASSERT_GE(colours.size(), 11u);
    EXPECT_EQ(colours[0].entry.red, 0xFF);
    EXPECT_EQ(colours[0].entry.blue, 0);
    EXPECT_EQ(colours[1].entry.green, 0);  // the text colour, s3
}

TEST(PptConvertFile, LinesOfASlideThatFollowsItsMastersSchemeTakeTheMastersColours) {
    // Scheme colour 6 is red on the master and cyan in the slide's own scheme, which the slide does not
    // show (flag 2: it follows the master's scheme).
    const ByteVec masterScheme = Atom(2032, U32s({0xFFFFFF, 0, 0x808080, 0, 0, 0, 0x0000FF, 0}), 1);
    const ByteVec ownScheme = Atom(2032, U32s({0xFFFFFF, 0, 0x808080, 0, 0, 0, 0xCADF00, 0}), 1);
    const ByteVec line = Container(0xF004, {Sp(20, 0xA00, 20),
                                            Atom(0xF00B, Cat({U16s({448}), U32s({0x08000006}), U16s({511}),
                                                              U32s({0x80008})}), 2),
                                            ClientAnchor(0, 0, 576, 288)});
    for (const uint32_t flags : {2u, 0u}) {
        const ByteVec slideAtom = Atom(1007, U32s({0, 0, 0, kMasterId, 0, flags}));
        auto reader = OpenFile({Page(1016, SlideAtom(0), {}, {masterScheme})},
                               {Page(1006, slideAtom, {line}, {ownScheme})});
        CVelmarDoc doc;
        ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
        const auto* data = doc.slides().at(0)->objects.at(0)->as<docmodel::LineData>();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->line.color.entry.red, flags ? 0xFF : 0x00) << flags;
        EXPECT_EQ(data->line.color.entry.green, flags ? 0x00 : 0xDF) << flags;
    }
}

TEST(PptConvertFile, TextsWithoutRulersHangOnlyInTheBody) {
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})},
                           {Page(1006, SlideAtom(kMasterId), {TextShape(20, u"Title", 0), TextShape(21, u"Body", 1)})});
    CVelmarDoc doc;
    Recorder texts;
    SinkScope scope(*reader, texts);
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const auto& objects = doc.slides().at(0)->objects;
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(texts.texts.at(objects.at(0).get()).indents, (Pairs{{0, 0}, {5, 5}, {10, 10}, {15, 15}, {20, 20}}));
    EXPECT_EQ(texts.texts.at(objects.at(1).get()).indents, (Pairs{{0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 24}}));
}

// The converted text of the first object of a one-slide file with that master and that shape, converted
// into the given document; docExtra goes into the document container.
PptConvertedText FirstSlideText(const ByteVec& master, const ByteVec& shape, CVelmarDoc& doc,
                                const ByteVec& docExtra = {}) {
    auto reader = OpenFile({master}, {Page(1006, SlideAtom(kMasterId), {shape})}, docExtra);
    Recorder texts;
    SinkScope scope(*reader, texts);
    EXPECT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const docmodel::PageRecord* slide = doc.slides().at(0);
    if (!slide || slide->objects.empty()) return {};
    return texts.texts[slide->objects.front().get()];
}

// The converted text of the first slide's first object.
PptConvertedText ConvertFirstText(CPowerPointReader& reader) {
    CVelmarDoc doc;
    Recorder texts;
    SinkScope scope(reader, texts);
    EXPECT_EQ(ConvertPowerPoint(doc, reader, "t.ppt", 0, nullptr), 1);
    const docmodel::PageRecord* slide = doc.slides().at(0);
    if (!slide || slide->objects.empty()) return {};
    return texts.texts[slide->objects.front().get()];
}

PptConvertedText FirstSlideText(const ByteVec& master, const ByteVec& shape) {
    CVelmarDoc doc;
    return FirstSlideText(master, shape, doc);
}

// The converted text of a slide's one text box holding `text` with the given style-run atom.
PptConvertedText ConvertTextWithRuns(const std::u16string& text, const ByteVec& runs, CVelmarDoc& doc,
                                     const ByteVec& docExtra = {}) {
    const ByteVec shape =
        Container(0xF004, {Sp(20, 0xA00, 202), ClientAnchor(0, 0, 576, 288),
                           Atom(0xF00D, Cat({Atom(3999, U32s({4})), Atom(4000, Utf16(text)), runs}))});
    return FirstSlideText(Page(1016, SlideAtom(0), {}), shape, doc, docExtra);
}

PptConvertedText ConvertTextWithRuns(const std::u16string& text, const ByteVec& runs) {
    CVelmarDoc doc;
    return ConvertTextWithRuns(text, runs, doc);
}

// The document's font list: fonts 0, 1 ... by name.
ByteVec FontList(std::initializer_list<std::u16string> names) {
    std::vector<ByteVec> fonts;
    for (const std::u16string& name : names) {
        ByteVec body = Utf16(name);
        body.resize(68, 0);
        fonts.push_back(Atom(4023, body));
    }
    return Container(1010, {Container(2005, fonts)});
}

TEST(PptConvertFile, TextsWithoutRulersTakeMarginsAndTabStopsFromTheirStyle) {
    // The master's body style, one level: margin 271, indent 67, default tab 283 and one tab stop at 576
    // (master units, 576 an inch).
    const ByteVec style =
        Atom(4003, Cat({U16s({1}), U32s({0x108500}), U16s({271, 67, 283, 1, 576, 0}), U32s({0})}), 1);
    const ByteVec master = Page(1016, SlideAtom(0), {}, {style});
    auto reader = OpenFile({master}, {Page(1006, SlideAtom(kMasterId), {TextShape(21, u"Body\tx", 1)})});
    CVelmarDoc doc;
    Recorder texts;
    SinkScope scope(*reader, texts);
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const PptConvertedText& t = texts.texts.at(doc.slides().at(0)->objects.at(0).get());
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // Tenths of an inch; the levels the style does not give hang as before.
    ASSERT_EQ(t.indents.size(), 5u);
    EXPECT_EQ(t.indents[0], (std::pair<int32_t, int32_t>{1, 5}));
    EXPECT_EQ(t.indents[1], (std::pair<int32_t, int32_t>{5, 9}));
    EXPECT_EQ(t.tabs, (Pairs{{10, 2}}));
    EXPECT_EQ(t.tabSize, 5);
}

TEST(PptConvertFile, ARulersOwnValuesComeFirstAndWhatItLeavesOutIsTheStyles) {
    // The master's body style: margin 271, indent 67, default tab 283. The text's ruler gives a default
    // tab of 635 and the first level's indent (238) only.
    const ByteVec style = Atom(4003, Cat({U16s({1}), U32s({0x8500}), U16s({271, 67, 283}), U32s({0})}), 1);
    const ByteVec ruler = Atom(4006, Cat({U32s({0x101}), U16s({635, 238})}));
    auto reader = OpenFile({Page(1016, SlideAtom(0), {}, {style})},
                           {Page(1006, SlideAtom(kMasterId), {TextShape(21, u"Body", 1, 0, ruler)})});
    const PptConvertedText t = ConvertFirstText(*reader);
    ASSERT_EQ(t.indents.size(), 5u);
    EXPECT_EQ(t.indents[0], (std::pair<int32_t, int32_t>{4, 5})) << "the ruler's indent, the style's margin";
    EXPECT_EQ(t.indents[1], (std::pair<int32_t, int32_t>{9, 5})) << "later levels follow the ruler's own";
    EXPECT_EQ(t.tabSize, 11) << "the ruler's default tab";
}

TEST(PptConvertFile, BulletColoursReachTheStorageForm) {
    // One paragraph with a bullet (flags: on, own colour), stored red; then ones in the run's blue
    // text colour, their bullets stating no colour of their own, storing none or not saying they have one.
    const struct {
        uint32_t paraMask;
        ByteVec fields;
        uint8_t red, blue;
    } cases[] = {{0xA7, Cat({U16s({0x5, 0x2022}), U32s({0xFE0000FF})}), 0xFF, 0},
                 {0x81, U16s({0x1, 0x2022}), 0, 0xFF},
                 {0x92, U16s({0x1, 0x2022, 0}), 0, 0xFF},
                 {0xB2, Cat({U16s({0x1, 0x2022, 0}), U32s({0})}), 0, 0xFF},
                 {0x82, U16s({0x3, 0x2022}), 0, 0xFF}};
    for (const auto& c : cases) {
        const ByteVec runs = Atom(4001, Cat({U32s({2}), U16s({0}), U32s({c.paraMask}), c.fields, U32s({2}),
                                             U32s({0x40000}), U32s({0xFEFF0000})}));
        const PptConvertedText t = ConvertTextWithRuns(u"A", runs);
        ASSERT_FALSE(t.runs.empty());
        ASSERT_TRUE(t.runs[0].bulletColour) << c.paraMask;
        EXPECT_EQ(t.runs[0].bulletColour->red, c.red) << c.paraMask;
        EXPECT_EQ(t.runs[0].bulletColour->blue, c.blue) << c.paraMask;
        const std::string form = WritePptTextStorage(t);
        EXPECT_NE(form.find("BulletColor=\"R="), std::string::npos) << c.paraMask;
        EXPECT_EQ(form.find("MODEL=128"), std::string::npos) << c.paraMask;
    }
}

TEST(PptConvertFile, ARunsBulletGivenOnlyByItsFontIsNoNumbering) {
    // Bullet mask 2 (a bullet font alone) numbers a master style level, but a run keeps its character.
    const ByteVec runs = Atom(4001, Cat({U32s({2}), U16s({0}), U32s({0x82}), U16s({0x1, 0x2022}), U32s({2}),
                                         U32s({0})}));
    const PptConvertedText t = ConvertTextWithRuns(u"A", runs);
    ASSERT_FALSE(t.runs.empty());
    EXPECT_EQ(t.runs[0].bulletKind, 5);
    EXPECT_EQ(t.runs[0].bulletChar, 0x2022);
    EXPECT_EQ(MapPptStyleBullet(2, 0x2022, u"Arial").kind, 2);
}

// The start numbers of the paragraphs of a storage form, in order.
std::vector<std::string> StartNumbers(const std::string& form) {
    std::vector<std::string> out;
    for (size_t at = form.find("StartNum=\""); at != std::string::npos; at = form.find("StartNum=\"", at + 1)) {
        const size_t from = at + 10;
        out.push_back(form.substr(from, form.find('"', from) - from));
    }
    return out;
}

// A body text numbered by its own extension records: their numbering and first number stand before
// the master's body levels (which here give none), and the first number opens the list only.
TEST(PptConvertFile, ABodyTextsOwnNumberingAndFirstNumberReachTheStorageForm) {
    // Extension entry 0: numbering word (has-number 1, scheme 1: capital letters) and first number 3.
    const ByteVec numbering = Atom(4012, Cat({U32s({0x3800000}), U16s({0xFFFF, 1, 1, 3}), ByteVec(8, 0)}));
    const ByteVec tags = Container(0xF011, {Container(5000, {Container(5002, {Container(5003, {numbering})})})});
    // Both paragraphs bulleted (flags word 1, character 0x2022); one plain character run.
    const ByteVec runs = Atom(4001, Cat({U32s({4}), U16s({0}), U32s({0x81}), U16s({0x1, 0x2022}), U32s({4}), U32s({0})}));
    const ByteVec shape =
        Container(0xF004, {Sp(20, 0xA00, 202), ClientAnchor(0, 0, 576, 288), tags,
                           Atom(0xF00D, Cat({Atom(3999, U32s({1})), Atom(4000, Utf16(u"A\rB")), runs}))});
    const PptConvertedText t = FirstSlideText(Page(1016, SlideAtom(0), {}), shape);
    ASSERT_GE(t.runs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(t.runs[i].bulletKind, 2) << i;
        EXPECT_EQ(t.runs[i].bulletChar, MapAutoNumberScheme(0x10001)) << i;
        EXPECT_EQ(t.runs[i].startNumber, 3) << i;
    }
    const std::string form = WritePptTextStorage(t);
    EXPECT_EQ(StartNumbers(form), (std::vector<std::string>{"3", "0"}));
}

// Numbered paragraphs that each give the first number, with a line after a line break between them:
// the list goes on over that line, so only its first paragraph restarts the count.
TEST(PptConvertFile, ALineAfterALineBreakDoesNotReopenANumberedList) {
    PptConvertedText t;
    auto add = [&](const char16_t* text, bool numbered, bool continuation) {
        PptTextRun r;
        r.text = text;
        r.newParagraph = true;
        r.continuation = continuation;
        if (numbered) r.bulletKind = 2, r.bulletChar = 1, r.startNumber = 1;
        t.runs.push_back(r);
    };
    add(u"one", true, false);
    add(u"its second line", false, true);
    add(u"two", true, false);
    const std::string form = WritePptTextStorage(t);
    EXPECT_EQ(StartNumbers(form), (std::vector<std::string>{"1", "0", "0"})) << form;
}

// A line break (11) inside a bulleted paragraph with gaps before and after: the line after it goes on
// in the same paragraph, without a bullet of its own and without the gaps between its lines.
TEST(PptConvertFile, ALineBreakContinuesItsParagraph) {
    const ByteVec bulleted = Cat({U16s({0}), U32s({0x6081}), U16s({0x1, 0x2022}), U16s({20, 30})});
    const ByteVec runs = Atom(4001, Cat({U32s({8}), bulleted, U32s({6}), bulleted, U32s({14}), U32s({0})}));
    const PptConvertedText t = ConvertTextWithRuns(u"One\vtwo\rThree", runs);
    ASSERT_EQ(t.runs.size(), 3u);
    const struct {
        std::u16string text;
        bool continuation, bullet;
        int32_t before, after;
    } expected[] = {{u"One", false, true, 20, 0}, {u"two", true, false, 0, 30}, {u"Three", false, true, 20, 30}};
    for (size_t i = 0; i < 3; ++i) {
        const PptTextRun& r = t.runs[i];
        EXPECT_EQ(r.text, expected[i].text);
        EXPECT_TRUE(r.newParagraph) << i;
        EXPECT_EQ(r.continuation, expected[i].continuation) << i;
        EXPECT_EQ(r.bulletKind != 0, expected[i].bullet) << i;
        EXPECT_EQ(r.spaceBefore, expected[i].before) << i;
        EXPECT_EQ(r.spaceAfter, expected[i].after) << i;
    }
    const std::string form = WritePptTextStorage(t);
    EXPECT_EQ(form.find("Continuation=\"1\""), form.rfind("Continuation=\"1\""));
    EXPECT_NE(form.find("Continuation=\"1\""), std::string::npos);
}

// A line break just before the paragraph's end leaves an empty line as high as the break, not as
// small as the paragraph mark; a line left empty between two breaks keeps its own break's size.
TEST(PptConvertFile, AnEmptyLineAfterALineBreakTakesTheBreaksSize) {
    auto sized = [](uint32_t count, uint16_t size) { return Cat({U32s({count, 0x20000}), U16s({size})}); };
    const ByteVec para = Cat({U32s({12}), U16s({0}), U32s({0})});
    const ByteVec runs = Atom(4001, Cat({para, sized(3, 20), sized(1, 22), sized(1, 8), sized(1, 14), sized(1, 10),
                                         sized(5, 16)}));
    const PptConvertedText t = ConvertTextWithRuns(u"Abc\v\r\v\rDef", runs);
    ASSERT_EQ(t.runs.size(), 5u);
    const struct {
        std::u16string text;
        bool continuation;
        int32_t size;
    } expected[] = {{u"Abc", false, 20}, {u"", true, 22}, {u"", false, 14}, {u"", true, 14}, {u"Def", false, 16}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.runs[i].text, expected[i].text) << i;
        EXPECT_EQ(t.runs[i].continuation, expected[i].continuation) << i;
        EXPECT_EQ(t.runs[i].pointSize, expected[i].size) << i;
    }
}

TEST(PptConvertFile, ATextBoxSetNotToWrapKeepsItsLinesWhole) {
    for (const uint32_t wrap : {0u, 2u}) {
        const ByteVec shape = Container(
            0xF004, {Sp(20, 0xA00, 202), Atom(0xF00B, Cat({U16s({133}), U32s({wrap})}), 1), ClientAnchor(0, 0, 576, 288),
                     Atom(0xF00D, Cat({Atom(3999, U32s({4})), Atom(4000, Utf16(u"one long line"))}))});
        auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {shape})});
        CVelmarDoc doc;
        ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
        const auto* box = doc.slides().at(0)->objects.at(0)->as<docmodel::TextBoxData>();
        ASSERT_TRUE(box && box->frame) << wrap;
        const uint16_t flags = box->frame->insets.flags;
        EXPECT_EQ((flags & docmodel::InsetBlock::kNoWrap) != 0, wrap == 2) << flags;
        EXPECT_EQ((flags & 0x2) != 0, wrap == 0) << flags;
    }
}

TEST(PptConvertFile, FixedLineSpacingKeepsLinesApart) {
    // One paragraph run of 3 characters spaced a fixed 370 master units, then one plain character run.
    const ByteVec runs = Atom(4001, Cat({U32s({3}), U16s({0}), U32s({0x1000}), U16s({uint16_t(-370)}), U32s({3}), U32s({0})}));
    const PptConvertedText t = ConvertTextWithRuns(u"A\rB", runs);
    ASSERT_EQ(t.runs.size(), 2u);
    // 370 eighths are 62 layout pixels from line to line: the default 18-point line (29) and 114 % of it.
    for (const PptTextRun& r : t.runs) EXPECT_EQ(r.lineSpacing, 114);
}

TEST(PptConvertFile, FixedLineSpacingIsTakenFromTheParagraphsLargestSize) {
    // A fixed 370 over both paragraphs; the first starts with an 18-point tab before 28-point text.
    const ByteVec runs = Atom(4001, Cat({U32s({6}), U16s({0}), U32s({0x1000}), U16s({uint16_t(-370)}),
                                         U32s({1, 0x20000}), U16s({18}), U32s({5, 0x20000}), U16s({28})}));
    const PptConvertedText t = ConvertTextWithRuns(u"\tAB\rC", runs);
    ASSERT_EQ(t.runs.size(), 3u);
    ASSERT_TRUE(t.runs[0].newParagraph && t.runs[2].newParagraph);
    // 62 layout pixels from line to line over the 28-point line of 45: 38 % of it in both paragraphs.
    EXPECT_EQ(t.runs[0].lineSpacing, 38);
    EXPECT_EQ(t.runs[2].lineSpacing, 38);
}

// A file whose master holds `masterShape` and whose one slide holds `slideShape` and a text box of its
// own, converted into `doc`: the slide's two text boxes, in that order.
std::pair<const docmodel::TextBoxData*, const docmodel::TextBoxData*> FollowedAndOwnBoxes(
    CVelmarDoc& doc, const ByteVec& masterShape, const ByteVec& slideShape) {
    const ByteVec box = TextShape(22, u"Box", 4);
    auto reader =
        OpenFile({Page(1016, SlideAtom(0), {masterShape})}, {Page(1006, SlideAtom(kMasterId), {slideShape, box})});
    EXPECT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const auto& objects = doc.slides().at(0)->objects;
    if (objects.size() < 2) return {nullptr, nullptr};
    return {objects[0]->as<docmodel::TextBoxData>(), objects[1]->as<docmodel::TextBoxData>()};
}

TEST(PptConvertFile, SlidePlaceholdersWithoutFillOfTheirOwnShowTheirMasters) {
    // The master's title is not filled; the slide's title names only its master.
    const ByteVec masterTitle =
        Container(0xF004, {Sp(10, 0xA00, 202), Atom(0xF00B, Cat({U16s({447}), U32s({0x100000})}), 1), ClientAnchor(0, 0, 576, 288),
                           Atom(0xF00D, Cat({Atom(3999, U32s({0})), Atom(4000, Utf16(u"Master"))}))});
    const ByteVec title =
        Container(0xF004, {Sp(21, 0xA00, 202), Atom(0xF00B, Cat({U16s({769}), U32s({10})}), 1), ClientAnchor(0, 0, 576, 288),
                           Atom(0xF00D, Cat({Atom(3999, U32s({0})), Atom(4000, Utf16(u"Title"))}))});
    // A filled text box of the slide keeps its own fill.
    CVelmarDoc doc;
    const auto [followed, own] = FollowedAndOwnBoxes(doc, masterTitle, title);
    ASSERT_TRUE(followed && followed->secondFill && own && own->secondFill);
    EXPECT_EQ(followed->secondFill->type(), 0);
    EXPECT_EQ(own->secondFill->type(), 1);
}

TEST(PptConvertFile, SlidePlaceholdersWithoutMarginsOfTheirOwnTakeTheirMasters) {
    // The master's body sets all four text margins to 0; the slide's body names its master and a left
    // margin of its own (45720 EMU).
    const ByteVec masterBody = Container(
        0xF004, {Sp(10, 0xA00, 202),
                 Atom(0xF00B, Cat({U16s({129}), U32s({0}), U16s({130}), U32s({0}), U16s({131}), U32s({0}), U16s({132}), U32s({0})}), 4),
                 ClientAnchor(0, 0, 576, 288), Atom(0xF00D, Cat({Atom(3999, U32s({1})), Atom(4000, Utf16(u"Master"))}))});
    const ByteVec body = Container(
        0xF004, {Sp(21, 0xA00, 202), Atom(0xF00B, Cat({U16s({769}), U32s({10}), U16s({129}), U32s({45720})}), 2),
                 ClientAnchor(0, 0, 576, 288), Atom(0xF00D, Cat({Atom(3999, U32s({1})), Atom(4000, Utf16(u"Body"))}))});
    // A text box of the slide that names no master keeps the default margins.
    CVelmarDoc doc;
    const auto [followed, own] = FollowedAndOwnBoxes(doc, masterBody, body);
    ASSERT_TRUE(followed && followed->frame && own && own->frame);
    const docmodel::InsetBlock& f = followed->frame->insets;
    EXPECT_EQ(f.left, 819);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.right, 0);
    EXPECT_EQ(f.bottom, 0);
    EXPECT_EQ(own->frame->insets.left, 1612);
    EXPECT_EQ(own->frame->insets.top, 838);
}

TEST(PptConvertFile, OneSlideFlagFillsOnlyThatSlide) {
    const ByteVec master = Page(1016, SlideAtom(0), {});
    std::vector<ByteVec> slides;
    for (int i = 0; i < 4; ++i) slides.push_back(Page(1006, SlideAtom(kMasterId), {SimpleShape(uint32_t(30 + i))}));
    auto reader = OpenFile({master}, slides);
    CVelmarDoc doc;
    EXPECT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", kImportOneSlide | 2, nullptr), 4);
    ASSERT_EQ(doc.slides().count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doc.slides().at(i)->objects.size(), i == 2 ? 1u : 0u) << i;
}

struct ProgressLog final : IImportProgress {
    std::vector<int> positions;
    void SetProgress(int, int, int position, int) override { positions.push_back(position); }
};

TEST(PptConvertFile, BackgroundHeaderFooterAndProgress) {
    const ByteVec bg = Container(0xF004, {Sp(1, 0xC00, 1), Atom(0xF00B, Cat({U16s({385}), U32s({0x0000FF})}), 1)});
    const ByteVec drawing = Container(1036, {Container(0xF002, {Container(0xF003, {}), bg})});
    const ByteVec hf = Container(4057, {Atom(4058, U16s({0, 0x25})), Atom(4026, Utf16(u"1 May"), 0),
                                        Atom(4026, Utf16(u"Foot"), 2)});
    const ByteVec slide = Container(1006, {SlideAtom(kMasterId), drawing, hf});
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {slide, slide, slide});
    CVelmarDoc doc;
    ProgressLog log;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, &log), 3);
    const auto* page = doc.slides().at(0);
    ASSERT_EQ(page->props.background.type(), 1);
    EXPECT_EQ(std::get<docmodel::SolidFill>(page->props.background.body).color.entry.red, 0xFF);
    ASSERT_TRUE(page->headerFooter);
    EXPECT_EQ(page->headerFooter->plain[0], 0x08 | 0x02);  // footer and date
    EXPECT_EQ(page->headerFooter->plain[1], 0);            // a fixed date
    EXPECT_EQ(page->headerFooter->texts[1], u"Foot");
    EXPECT_EQ(page->headerFooter->texts[2], u"1 May");
    EXPECT_EQ(log.positions, (std::vector<int>{100, 200, 466, 733, 1000}));
}

TEST(PptConvertFile, DocumentTextStylesBecomeDefaultStyles) {
    // A title style of one level: no paragraph fields, a 40-point size.
    const ByteVec title = Atom(4003, Cat({U16s({1}), U32s({0}), U32s({0x20000}), U16s({40})}), 0);
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {})}, title);
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "t.ppt", 0, nullptr), 1);
    const auto& entries = doc.defaultStyles().entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [](const docmodel::TextStyleRecord& e) {
        return e.textKind == 3 && e.level == 0;
    });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->size, 400);
}

TEST(PptConvertFile, OpenFailuresGiveTheirMessages) {
    CVelmarDoc doc;
    std::string message;
    EXPECT_EQ(ImportPowerPointFile(doc, "/nowhere/x.ppt", nullptr, message, 0, nullptr), 0);
    EXPECT_EQ(message, "파일 '/nowhere/x.ppt' 을(를) 읽을 수 없습니다.");
}

}  // namespace

TEST(PptConvertFile, ShapesWithActionsConvertWithTheirEvents) {
    // A five-point star whose mouse-over action opens a web address, beside a box that runs on a click.
    auto info = [](uint16_t instance, uint8_t action, uint32_t link) {
        ByteVec atom = Cat({U32s({0, link}), ByteVec{action, 0, 0, 0}, U32s({0})});
        return Container(4082, {Atom(4083, atom)}, instance);
    };
    const ByteVec star = Container(0xF004, {Sp(30, 0xA00, 12), ClientAnchor(10, 10, 200, 200),
                                            Container(0xF011, {info(1, 4, 1)})});
    const ByteVec box = Container(0xF004, {Sp(31, 0xA00, 1), ClientAnchor(300, 300, 400, 400),
                                           Container(0xF011, {info(0, 3, 0), info(1, 4, 1)})});
    const ByteVec links = Container(1033, {Container(4055, {Atom(4051, U32s({1, 0, 0})),
                                                            Atom(4026, Utf16(u"http://example.com/"), 1)})});
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {star, box})}, links);
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "/nowhere/t.ppt", 0, nullptr), 1);
    const auto& objects = doc.slides().at(0)->objects;
    ASSERT_EQ(objects.size(), 2u);
    auto triggers = [](const docmodel::ObjectRecord& o) {
        std::vector<std::pair<int, int>> out;
        if (o.actions)
            for (const auto& e : o.actions->entries) out.emplace_back(e.event, e.kind);
        return out;
    };
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(triggers(*objects[0]), (Pairs{{1, 3}}));  // resting on the star shows its address
    EXPECT_EQ(triggers(*objects[1]), (Pairs{{1, 3}, {2, 2}}));
}

// A freeform star as other writers store it: eleven 32-bit vertices in an array with room for twelve,
// its segments in a property of their own (move, ten lines, close, end), filled, with a mouse-over action.
TEST(PptConvertFile, AClosedFreeformStarWithRoomToSpareIsFilledAndKeepsItsAction) {
    const int32_t star[11][2] = {{100, 0}, {124, 69}, {195, 69}, {138, 111}, {159, 180}, {100, 138},
                                 {41, 180}, {62, 111}, {5, 69}, {76, 69}, {100, 0}};
    ByteVec vertices = U16s({11, 12, 8});
    for (const auto& v : star) vertices = Cat({vertices, U32s({uint32_t(v[0]), uint32_t(v[1])})});
    vertices = Cat({vertices, ByteVec(8, 0)});  // the twelfth element, unused
    const ByteVec segments = U16s({13, 13, 2, 0x4000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0x6001, 0x8000});
    const ByteVec props =
        Atom(0xF00B, Cat({U16s({385}), U32s({0x0000FF}), U16s({447}), U32s({0x100010}), U16s({0x8000 | 325}),
                          U32s({uint32_t(vertices.size())}), U16s({0x8000 | 326}), U32s({uint32_t(segments.size())}),
                          vertices, segments}),
             4);
    const ByteVec hover = Container(4082, {Atom(4083, Cat({U32s({0, 0}), ByteVec{3, 0, 1, 0}, U32s({0})}))}, 1);
    const ByteVec shape =
        Container(0xF004, {Sp(30, 0xA00, 0), props, ClientAnchor(10, 10, 210, 190), Container(0xF011, {hover})});
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {shape})});
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "/nowhere/t.ppt", 0, nullptr), 1);
    const auto& objects = doc.slides().at(0)->objects;
    ASSERT_EQ(objects.size(), 1u);
    const auto* path = objects[0]->as<docmodel::PathData>();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->points.size(), 11u);
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(path->points[i].flags, 0x02) << i;
    EXPECT_EQ(path->points.back().flags & 0x2018, 0x2018);  // closed at its last vertex
    EXPECT_EQ(path->fill.type(), 1);
    ASSERT_TRUE(objects[0]->actions.has_value());
    EXPECT_TRUE(std::any_of(objects[0]->actions->entries.begin(), objects[0]->actions->entries.end(),
                            [](const docmodel::ActionEntry& e) { return e.event == 1 && e.kind == 2; }));
}

// A triangle of 16-bit vertices in a space of 1000 x 1000 that the file may name (geoRight, geoBottom),
// anchored over 100 x 100 master units; its segments given.
TEST(PptConvertFile, FreeformVerticesMapThroughTheSpaceTheFileNamesAndArcsAreLeftOut) {
    const ByteVec vertices = U16s({3, 3, 0xFFF0, 0, 0, 500, 0, 500, 500});
    const ByteVec lines = U16s({5, 5, 2, 0x4000, 1, 1, 0x6001, 0x8000});
    const ByteVec arc = U16s({5, 5, 2, 0x4000, 0xA302, 1, 0x6001, 0x8000});  // an arc takes two of them
    struct Case {
        const char* name;
        bool space;
        const ByteVec& segments;
        POINT last;  // master units; {-1, -1}: no object
    } cases[] = {
        {"named space", true, lines, {50, 50}},
        {"no space: the vertices' box fills the anchor", false, lines, {100, 100}},
        {"arc", true, arc, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteVec space = c.space ? Cat({U16s({322}), U32s({1000}), U16s({323}), U32s({1000})}) : ByteVec{};
        const ByteVec props = Atom(0xF00B, Cat({space, U16s({0x8000 | 325}), U32s({uint32_t(vertices.size())}),
                                               U16s({0x8000 | 326}), U32s({uint32_t(c.segments.size())}), vertices,
                                               c.segments}),
                                   c.space ? 4 : 2);
        const ByteVec shape = Container(0xF004, {Sp(30, 0xA00, 0), props, ClientAnchor(0, 0, 100, 100)});
        auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {shape})});
        CVelmarDoc doc;
        ASSERT_EQ(ConvertPowerPoint(doc, *reader, "/nowhere/t.ppt", 0, nullptr), 1);
        const auto& objects = doc.slides().at(0)->objects;
        if (c.last.x < 0) {
            EXPECT_TRUE(objects.empty());
            continue;
        }
        ASSERT_EQ(objects.size(), 1u);
        const auto& points = objects[0]->as<docmodel::PathData>()->points;
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[2].x, PptToModel(c.last.x));
        EXPECT_EQ(points[2].y, PptToModel(c.last.y));
    }
}

TEST(PptConvertFile, SlideSoundsBecomeBinaryItemsOrStopWhatPlays) {
    const ByteVec wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const ByteVec sounds = Container(2020, {Container(2022, {Atom(4026, Utf16(u"ding"), 0), Atom(4026, Utf16(u".wav"), 1),
                                                             Atom(4026, Utf16(u"5"), 2), Atom(2023, wave)})});
    auto info = [](uint16_t flags, uint32_t sound) {
        ByteVec b(16, 0);
        for (int i = 0; i < 4; ++i) b[size_t(4 + i)] = static_cast<uint8_t>(sound >> (8 * i));
        b[10] = static_cast<uint8_t>(flags), b[11] = static_cast<uint8_t>(flags >> 8);
        return Atom(1017, b);
    };
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})},
                           {Page(1006, SlideAtom(kMasterId), {}, {info(0x10, 5)}),
                            Page(1006, SlideAtom(kMasterId), {}, {info(0x100, 0)}),
                            Page(1006, SlideAtom(kMasterId), {}, {info(0x10, 9)})},  // no such sound
                           sounds);
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "/nowhere/t.ppt", 0, nullptr), 3);
    const auto& first = doc.slides().at(0)->timing.sound;
    ASSERT_TRUE(first.has_value());
    const CVelmarCacheItem* item = doc.GetBinCache().FindItem(first->itemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(item->Data().begin(), item->Data().end()), wave);
    ASSERT_TRUE(doc.slides().at(1)->timing.sound.has_value());
    EXPECT_EQ(doc.slides().at(1)->timing.sound->kind, 1);
    EXPECT_FALSE(doc.slides().at(2)->timing.sound.has_value());
}

// Linked media become movie and sound objects by their file names, with their play counts and the
// click that plays them; a file that is not there keeps its stored name.
TEST(PptConvertShapes, LinkedMediaBecomeMoviesAndSoundsThatPlayOnAClick) {
    const std::vector<uint8_t> png = fixtures::Png(2, 2, std::vector<uint32_t>(4, 0xFF0000FF), false);
    const ByteVec blip = Atom(0xF01E, Cat({ByteVec(16, 7), ByteVec{0xFF}, ByteVec(png.begin(), png.end())}), 0x6E0);
    const ByteVec entry = Atom(0xF007, Cat({ByteVec{6, 6}, ByteVec(16, 7), U16s({0}), U32s({uint32_t(blip.size()), 1, 0}),
                                            ByteVec{0, 0, 0, 0}}), 6);
    auto medium = [](uint16_t type, uint32_t id, uint16_t flags, const std::u16string& path) {
        return Container(type, {Atom(4100, Cat({U32s({id}), U16s({flags, 0})})), Atom(4026, Utf16(path))});
    };
    const ByteVec objects = Container(1033, {medium(4101, 7, 0, u"/nowhere/clip.avi"), medium(4112, 8, 1, u"/nowhere/ding.wav")});
    const ByteVec store = Container(1035, {Container(0xF000, {Container(0xF001, {entry}, 1)})});
    auto shape = [](uint32_t id, uint32_t media) {
        const ByteVec click = Container(4082, {Atom(4083, Cat({U32s({0, 0}), ByteVec{6, 0, 0, 0}, U32s({0})}))});
        return Container(0xF004, {Sp(id, 0xA00, 75), Atom(0xF00B, Cat({U16s({260}), U32s({1})}), 1),
                                  ClientAnchor(0, 0, 576, 288), Container(0xF011, {Atom(3009, U32s({media})), click})});
    };
    auto reader = OpenFile({Page(1016, SlideAtom(0), {})}, {Page(1006, SlideAtom(kMasterId), {shape(20, 7), shape(21, 8)})},
                           Cat({store, objects}), {{"Pictures", blip}});
    CVelmarDoc doc;
    ASSERT_EQ(ConvertPowerPoint(doc, *reader, "/nowhere/t.ppt", 0, nullptr), 1);
    const auto& made = doc.slides().at(0)->objects;
    ASSERT_EQ(made.size(), 2u);
    struct Want {
        int kind;
        std::u16string name;
        int plays;
    } wants[] = {{docmodel::kMovie, u"clip.avi", 1}, {docmodel::kSound, u"ding.wav", 0}};  // the sound loops
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const docmodel::ObjectRecord& o = *made[i];
        EXPECT_EQ(o.kind, wants[i].kind);
        const auto* media = o.as<docmodel::MediaData>();
        ASSERT_TRUE(media && media->path);
        EXPECT_TRUE(media->path->ends_with(wants[i].name));
        EXPECT_EQ(o.areaPlain[2], wants[i].plays);
        ASSERT_TRUE(o.actions.has_value());
        EXPECT_TRUE(std::any_of(o.actions->entries.begin(), o.actions->entries.end(),
                                [](const docmodel::ActionEntry& e) { return e.event == 2 && e.kind == 5; }));
    }
}
