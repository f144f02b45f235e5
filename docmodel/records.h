#pragma once
// The drawing-object record and the records hanging off it. Every owned block is a member (an optional,
// a vector, a unique_ptr); the byte images of these records live in record_io.h. Fields that no
// operation interprets are carried as plain bytes so that copies and stores keep them unchanged.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/text_services.h"
#include "types/wintypes.h"

namespace docmodel {

constexpr uint16_t kNoStyle = 0x7010;
constexpr int kMaxGradientStops = 16;
constexpr int kPathUnits = 256;  // a 512-byte path buffer: 255 units and a zero

struct ColorEntry {
    uint8_t red = 0, green = 0, blue = 0, fourth = 0;
    uint8_t kind = 0;    // 1 plain; 2 and 4 with an amount; 8 with a second colour
    uint8_t marker = 0;  // 0x60: a palette colour, `paletteIndex` selects it
    uint16_t paletteIndex = 0;
    friend bool operator==(const ColorEntry&, const ColorEntry&) = default;
};
constexpr uint8_t kPaletteMarker = 0x60;

struct ColorRecord {
    ColorEntry entry;
    // kinds 2 and 4: an i16 amount and two bytes; kind 8: the second colour's four bytes.
    std::array<uint8_t, 4> detail{};
    uint16_t plain = 0;
    friend bool operator==(const ColorRecord&, const ColorRecord&) = default;
};

struct LineRecord {
    uint16_t style = 0;  // 0 none, 1 solid, 2..21 dashes
    int32_t width = 0;   // document units
    uint8_t startEnd = 0, endEnd = 0;
    uint8_t cap = 0;  // 0x40 round, 0x80 square
    uint8_t plain9 = 0;
    ColorRecord color;
    uint16_t typeCode = 0;
    uint8_t startSize = 0, endSize = 0;
    friend bool operator==(const LineRecord&, const LineRecord&) = default;
};

struct GradientStops {
    std::array<int16_t, kMaxGradientStops> positions{};  // per cent
    std::array<ColorEntry, kMaxGradientStops> colors{};
    friend bool operator==(const GradientStops&, const GradientStops&) = default;
};

// Fill bodies by fill type. Each keeps the bytes it does not name, so a stored fill survives unchanged.
struct NoFill {};
struct SolidFill {
    ColorRecord color;
    int16_t value16 = 0, value18 = 0;
    uint8_t alpha = 0;
    std::array<uint8_t, 43> rest{};
};
struct TwoColorFill {
    ColorRecord first, second;
    uint16_t value30 = 0;
    int16_t value32 = 0;
    int32_t value34 = 0;
    std::array<uint8_t, 4> value38{};
    uint8_t alpha = 0;
    std::array<uint8_t, 21> rest{};
};
struct GradientFill {
    ColorRecord first, second;
    uint8_t style = 0, value31 = 0;
    int16_t value32 = 50, value34 = 50;
    int16_t marginHigh = 0;  // at 36: stops stay below 100 - this
    int16_t marginLow = 0;   // at 38: stops stay above this
    int16_t value40 = 0;
    int16_t stopCount = 0;  // never trusted beyond kMaxGradientStops
    std::optional<GradientStops> stops;
    uint8_t alpha = 0, endAlpha = 0;
    std::array<uint8_t, 14> rest{};
    int usedStops() const;
};
struct PatternFill {
    ColorRecord foreground, background;
    int16_t value30 = 0;  // 0x7FFF when made from an imported picture
    int16_t value32 = 0, value34 = 0, value36 = 0;
    uint32_t itemNumber = 0;
    std::optional<std::string> fileName;  // ANSI, at most 255 bytes
    uint8_t alpha = 0;
    std::array<uint8_t, 17> rest{};
};
struct PictureFill {
    std::array<uint8_t, 50> lead{};
    int32_t length = 0;
    std::optional<std::vector<uint8_t>> data;
    uint8_t alpha = 0;
    std::array<uint8_t, 3> rest{};
};
struct OtherFill {
    uint16_t type = 6;
    std::array<uint8_t, 34> lead{};
    uint8_t alpha = 0;
    std::array<uint8_t, 27> rest{};
};

struct FillRecord {
    std::variant<NoFill, SolidFill, TwoColorFill, GradientFill, PatternFill, PictureFill, OtherFill> body;
    uint16_t type() const;
    static FillRecord OfType(uint16_t type);
};

struct TextAttribute {
    int16_t size = 0;       // 1/1440 inch
    int16_t sizeUnits = 0;  // size * 16384 / 1440 + 5
    uint16_t widthPercent = 0;
    uint16_t flags = 0;
    uint16_t fontSet = 0;
    uint16_t value10 = 0, value12 = 0;
    std::array<uint8_t, 6> rest{};
    friend bool operator==(const TextAttribute&, const TextAttribute&) = default;
};

struct InsetBlock {
    // Bit 0 absolute units, bit 1 keep width, bit 2 fit to text, bit 3 keep lines whole (a converted
    // text set not to wrap; stored files of the program never set it), bit 4 fit pending.
    static constexpr uint16_t kNoWrap = 0x08;
    uint16_t flags = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const InsetBlock&, const InsetBlock&) = default;
};

// An object's text: stored bytes, or (length -1) a live text container that the object owns.
struct TextBody {
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    std::unique_ptr<ZTextContainer> live;

    TextBody() = default;
    // A copy holds the storage form: a live container is saved, never shared.
    TextBody(const TextBody& other);
    TextBody& operator=(const TextBody& other);
    TextBody(TextBody&&) noexcept = default;
    TextBody& operator=(TextBody&&) noexcept = default;
    bool isLive() const { return length == -1 && live != nullptr; }
    bool empty() const { return !isLive() && bytes.empty(); }
    void clear();
};

struct TextLayoutRecord {
    uint16_t word0 = 0;
    InsetBlock insets;
    TextAttribute attr;
    ColorRecord color;
    uint16_t word54 = 0;
    uint16_t word56 = 0;
    std::array<uint8_t, 36> further{};
    TextBody text;
    std::array<uint8_t, 6> plain102{};
    RECT laidOut;
};

struct ShadowRecord {
    uint16_t kind = 0;  // 2 once tested for an offset
    std::array<uint8_t, 4> plain2{};
    std::vector<std::array<uint8_t, 32>> items;
    std::array<uint8_t, 40> plain12{};
    int32_t xOffset = 0, yOffset = 0;
    std::array<uint8_t, 72> plain60{};
};

struct ObjectTransform {
    uint16_t flags = 0;  // 0x10 horizontal flip, 0x20 vertical flip
    int16_t rotation = 0, skewX = 0, skewY = 0;
    uint32_t carried = 0;
    std::optional<ShadowRecord> shadow;
};

// A reference to another object of the same page. Between reading and connection resolution it holds
// the stored pre-order number; afterwards the object (or none).
struct ObjectRef {
    ObjectRecord* object = nullptr;
    int32_t number = 0;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

struct LinkEntry {
    uint16_t word0 = 0;
    uint16_t site = 0;
    ObjectRef counterpart;
    ObjectRef connector;
    friend bool operator==(const LinkEntry&, const LinkEntry&) = default;
};

// Connection sites and attached connectors. `sites` and `connections` are the allocated entries
// (their sizes are the rooms); the counts say how many are in use.
struct LinkInfo {
    uint16_t word0 = 0;
    int16_t siteCount = 0;
    std::vector<POINT> sites;
    int16_t connectionCount = 0;
    std::vector<LinkEntry> connections;
    std::array<uint8_t, 6> rest{};
};

struct MediaReference {
    uint16_t kind = 0;
    uint16_t word2 = 0;
    std::optional<std::u16string> path;  // at most 255 units
    int32_t dataLength = 0;
    std::optional<std::vector<uint8_t>> data;
    int32_t itemId = 0;
    std::array<uint8_t, 4> plain{};
};

struct ActionEntry {
    uint16_t event = 0;
    uint16_t kind = 0;
    uint16_t parameter = 0;
    std::u16string target;  // at most 255 units
    MediaReference media;   // its two leading words carry two further action values
};

struct ObjectActionTable {
    std::vector<ActionEntry> entries;
};

struct EffectEntry {
    uint16_t word0 = 0;
    std::array<uint8_t, 8> plain2{};
    MediaReference media;
    std::array<uint8_t, 10> plain34{};
    uint16_t word44 = 0;
};

struct ObjectEffectRecord {
    uint16_t flags = 0;  // 0: no effect; such a record is treated as absent
    uint16_t word2 = 0;
    EffectEntry a, b;
    std::array<uint8_t, 8> plain{};
};

struct PathPoint {
    int32_t x = 0, y = 0;
    uint16_t flags = 0;
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

struct PointList {
    uint16_t word0 = 0;
    std::vector<PathPoint> points;
};

struct TextStyleRecord {
    // Unnamed bytes of the 308-byte image; named fields below override their places.
    std::array<uint8_t, 308> plain{};
    FillRecord fillA;   // at 76
    uint16_t size = 0;  // tenths of a point
    uint16_t value146 = 0;
    uint16_t fontIndex = 0;
    FillRecord fillB;  // at 160; its colour is the text colour
    uint16_t para226 = 0;
    int32_t para228 = 0;
    std::array<uint16_t, 7> para232{};  // words 232, 234, ... 244
    ColorRecord color246;
    uint16_t textKind = 0;
    uint16_t level = 0;
    // Held only in memory: the stored entry has no place for them, so entries read from a file have
    // none. Whether the entry gives its level's indent pair, and that pair (first line, other lines, in
    // 2.5 mm units); for a style's tab entry, its tab stops.
    uint16_t indentSwitch = 0;
    int32_t indentFirst = 0, indentOther = 0;
    struct TabStop {
        int32_t kind = 0, position = 0;
        friend bool operator==(const TabStop&, const TabStop&) = default;
    };
    std::vector<TabStop> tabs;
};

struct PictureFrame {
    std::array<uint8_t, 82> plain{};
    int32_t width = 0, height = 0;
    uint16_t bitCount = 0;
    std::vector<uint32_t> palette;
    std::optional<std::vector<uint8_t>> pixels;
    uint32_t delay = 0;
};

struct TextFrameRecord {
    uint16_t word0 = 0;
    InsetBlock insets;
    RECT textBox;
};

struct TableCell {
    RECT rect;
    FillRecord fill;
    std::array<LineRecord, 6> lines{};  // left, top, right, bottom, two diagonals
    ObjectPtr content;                  // the cell's own text box, 240-byte form
    uint16_t flags = 0;

    TableCell() = default;
    TableCell(const TableCell& other);
    TableCell& operator=(const TableCell& other);
    TableCell(TableCell&&) noexcept = default;
    TableCell& operator=(TableCell&&) noexcept = default;
    ~TableCell();
};

struct ConnectorEnd {
    ObjectRef object;
    int32_t x = 0, y = 0;
    uint16_t side = 0, site = 0;
    friend bool operator==(const ConnectorEnd&, const ConnectorEnd&) = default;
};

// Kind areas.
struct LineData {
    LineRecord line;
};
struct RectData {
    LineRecord line;
    FillRecord fill;
    int16_t roundV = 0, roundH = 0;
};
struct EllipseData {  // kinds 3 and 4
    LineRecord line;
    FillRecord fill;
    int16_t startAngle = 0, endAngle = 0, arcStyle = 0;
};
struct PathData {
    std::vector<PathPoint> points;
    LineRecord line;
    FillRecord fill;
    int16_t fillMode = 1;
    int16_t runCount = 0;
};
struct PolygonData {
    int16_t corners = 0;
    int16_t mode = 0;
    LineRecord line;
    FillRecord fill;
};
struct PictureData {
    int16_t pictureType = 0;  // 21: a metafile
    int16_t frameCount = 0;
    uint32_t flags = 0;
    std::optional<std::vector<PictureFrame>> frames;
    std::vector<uint32_t> values;
    int32_t itemNumber = 0;
    std::optional<std::u16string> path;
    int16_t shownFrame = 0;  // run time: the frame a running animation shows
};
struct TextData {  // kind 9
    LineRecord line;
    FillRecord fill;
    TextBody text;
    std::optional<TextAttribute> attr;
    PointList points;
    uint16_t value196 = 0;
    RECT textRect;
};
struct GroupData {
    ObjectChain members;
    int16_t flagWord = 0;
    int16_t mainPart = 0;
    GroupData() = default;
    GroupData(const GroupData& other);
    GroupData& operator=(const GroupData& other);
    GroupData(GroupData&&) noexcept = default;
    GroupData& operator=(GroupData&&) noexcept = default;
    ~GroupData();
};
struct ArrayGrid {
    int16_t columns = 0, rows = 0;
    int32_t columnStep = 0, rowStep = 0, xShift = 0, yShift = 0;
    int16_t stepIsGap = 0;
    std::vector<POINT> offsets;  // columns x rows
    std::array<uint8_t, 14> rest{};
};
struct ArrayData {
    ObjectPtr templ;
    ArrayGrid grid;
    int32_t cellsLeft = 0;
    ArrayData() = default;
    ArrayData(const ArrayData& other);
    ArrayData& operator=(const ArrayData& other);
    ArrayData(ArrayData&&) noexcept = default;
    ArrayData& operator=(ArrayData&&) noexcept = default;
    ~ArrayData();
};
struct TextBoxData {
    LineRecord line;
    FillRecord fill;
    TextBody text;
    std::optional<TextAttribute> attr;
    std::optional<FillRecord> secondFill;
    std::optional<TextFrameRecord> frame;
};
struct DimensionData {
    LineRecord line;
    POINT start, end;
    std::array<int32_t, 4> extensions{};
};
struct ConnectorData {
    LineRecord line;
    int16_t style = 0;
    ConnectorEnd start, end;
    std::array<int32_t, 8> segments{};
    uint16_t segmentCode = 0;
    std::vector<PathPoint> route;  // cached, run time only
};
struct TableData {
    uint16_t style = 0;
    std::vector<TableCell> cells;
    int16_t columns = 0, rows = 0;
};
struct ActionButtonData {
    ObjectPtr inner;  // 240-byte form
    uint8_t state = 0;  // run time: bit 1 (value 2) while the show holds the button pressed
    ActionButtonData() = default;
    ActionButtonData(const ActionButtonData& other);
    ActionButtonData& operator=(const ActionButtonData& other);
    ActionButtonData(ActionButtonData&&) noexcept = default;
    ActionButtonData& operator=(ActionButtonData&&) noexcept = default;
    ~ActionButtonData();
};
struct MediaData {  // kinds 21 and 22
    std::optional<std::u16string> path;
    int32_t dataLength = 0;
    std::optional<std::vector<uint8_t>> data;
};
struct PresetData {
    LineRecord line;
    FillRecord fill;
    RECT shapeRect;
    int16_t shapeType = 0;
    int16_t anchorAngle = 0;   // tenths of a degree, first to second point
    int32_t anchorLength = 0;  // distance between the two points
    std::array<int32_t, 8> adjust{};
};
struct OleData {
    int32_t dataLength = 0;
    std::optional<std::vector<uint8_t>> data;
};
struct UnitsData {
    std::vector<char16_t> units;
};

using KindData =
    std::variant<std::monostate, LineData, RectData, EllipseData, PathData, PolygonData, PictureData,
                 TextData, GroupData, ArrayData, TextBoxData, DimensionData, ConnectorData, TableData,
                 ActionButtonData, MediaData, PresetData, OleData, UnitsData>;

// The kind-specific data a fresh record of `kind` carries (none for kinds that own nothing).
KindData MakeKindData(uint16_t kind);

struct ObjectRecord {
    uint16_t kind = 0;
    std::optional<ObjectTransform> transform;
    RECT bounds;
    RECT frame;
    std::optional<LinkInfo> link;
    std::optional<TextLayoutRecord> textLayout;
    uint16_t protection = 0;
    uint16_t state = 0;
    std::optional<ObjectActionTable> actions;
    uint16_t styleNumber = kNoStyle;
    uint16_t layer = 0;
    uint8_t pageFormByte = 0;
    uint8_t placeholderKind = 0;
    std::optional<ObjectEffectRecord> effect;
    RECT rect;
    KindData data;
    // The kind area's bytes as stored; only the places no field of `data` names are meaningful.
    std::array<uint8_t, 160> areaPlain{};

    // Chained (page) form.
    int32_t runningNumber = 0;
    uint16_t paintWord = 0;  // bit 0x1: do not draw
    uint16_t pendingPaint = 0;
    uint32_t tail248 = 0;

    template <class T>
    T* as() {
        return std::get_if<T>(&data);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&data);
    }
    // Sets the kind and gives the record that kind's empty data (and, for a new kind, no stored bytes).
    void setKind(uint16_t k);
};

// The fill and line of a kind that has them, or null.
FillRecord* ObjectFill(ObjectRecord& obj);
const FillRecord* ObjectFill(const ObjectRecord& obj);
LineRecord* ObjectLine(ObjectRecord& obj);
// Group members, or null for a non-group.
ObjectChain* GroupMembers(ObjectRecord& obj);
const ObjectChain* GroupMembers(const ObjectRecord& obj);

}  // namespace docmodel
