// Shapes of an imported page into drawing objects: geometry, lines, fills, shadows, rotation and
// actions; the colour conversions the styles and texts share.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/kstring.h"
#include "docmodel/context.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_create.h"
#include "docmodel/object_ops.h"
#include "docmodel/picture_type.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/transform.h"
#include "platform/codepage.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/convert/convert_internal.h"

using docmodel::BinPictureInfo;
using docmodel::CVelmarCacheItem;
using docmodel::CVelmarDocBinCache;
using docmodel::GetPictureType;
using docmodel::KWString;
using docmodel::kBinKindUnknown;

using base::KString;

namespace pptimport {

using docmodel::ColorEntry;
using docmodel::FillRecord;
using docmodel::LineRecord;
using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

// The order of the tests is the rule: bit 2 of slideFlags lets the master's scheme win even where
// the page has one of its own, then the page's own scheme counts, and the master's serves as the
// last resort. The null result has to be handled by the caller, as SchemeSourcePage does.
const CPptDrawObjectCtrl* PptShownSchemePage(const CPptDrawObjectCtrl& page, const CPptDrawObjectCtrl* master) {
    if (master && master->HasColorScheme() && (page.slideFlags & 2)) return master;
    if (page.HasColorScheme()) return &page;
    return master && master->HasColorScheme() ? master : nullptr;
}

namespace {

constexpr double kUnitFactor = 28.44088933327778;
// EMUs (12700 to a point) to document units: one point gives 227.55, which the truncating
// conversions below store as 227.
constexpr double kEmuFactor = 0.017917760279965004;
constexpr uint32_t kSchemeFlag = 0x8000000;
constexpr uint16_t kPngKind = 12;

// Truncation toward zero into the range of T: crafted coordinates must not overflow the cast.
template <class T = int32_t>
T Truncate(double v) {
    // NaN is the one value unequal to itself. It gives 0 here because clamp would hand it on to a
    // cast with no defined result.
    if (!(v == v)) return 0;
    return static_cast<T>(std::clamp(v, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
}

// The property arrives unsigned but holds a signed length, so it is reinterpreted before scaling
// and a negative margin or offset stays negative. There is no rounding: 25400 gives 455.11 and is
// stored as 455.
int32_t EmuToModel(uint32_t emu) {
    return Truncate(static_cast<double>(static_cast<int32_t>(emu)) * kEmuFactor);
}

// Drops the top byte, where the file's colour values keep the scheme flag or a scheme index.
// Callers must therefore sort out scheme references first, or the index bits would come out as a
// shade of red.
ColorEntry Rgb(uint32_t c) {
    ColorEntry e;
    docmodel::MakeRgbColorEntry(e, c & 0xFFFFFF);
    e.kind = 1;
    return e;
}

// The colour stays a reference to slot n of the document's palette. Red, green and blue are filled
// with 255 whatever the slot holds, so code that needs the real shade must look it up by the
// index, as ResolveThroughPalette does.
ColorEntry Palette(int n) {
    ColorEntry e;
    docmodel::MakeIndexedColorEntry(e, n);
    e.red = e.green = e.blue = 255;
    e.kind = 1;
    e.marker = docmodel::kPaletteMarker;
    e.paletteIndex = static_cast<uint16_t>(n);
    return e;
}

docmodel::ColorRecord ColourRecord(const ColorEntry& e) {
    docmodel::ColorRecord r;
    r.entry = e;
    return r;
}

// True where a turn lies nearer to a quarter or three-quarter turn than to upright: 45 and 134 are
// inside, 44 and 135 outside. The angle must already be in 0 to 359, so callers pass it through
// NormalizeAngle.
bool InMiddleBands(int r) {
    return (r >= 45 && r <= 134) || (r >= 225 && r <= 314);
}

// A flip is kept as an inverted rectangle, with right below left or bottom below top. Lines and
// connectors read their direction from that; code that needs positive extents has to normalise the
// result first.
RECT FlipRect(RECT r, uint32_t flags) {
    if (flags & 0x80) std::swap(r.top, r.bottom);
    if (flags & 0x40) std::swap(r.left, r.right);
    return r;
}

// Flips, normalised rotation and the swap for quarter turns, then document units.
RECT PrepareGeometry(const drawObject& shape, bool flips) {
    RECT r = shape.GetAnchorRect();
    if (flips) r = FlipRect(r, shape.GetShapeFlags());
    // The conversion to document units comes last, so the halving in SwapRectForRotation works on
    // the file's own integers and each edge is rounded once.
    return PptRectToModel(SwapRectForRotation(r, NormalizeAngle(shape.GetRotation())));
}

// All three rectangles start out equal. Groups pass an empty one and get their real extent from
// UpdateObjectGeometry after their children are added.
ObjectPtr NewObject(uint16_t kind, const RECT& rect) {
    ObjectPtr obj = docmodel::CreateDrawObject(0);
    obj->setKind(kind);
    obj->rect = rect;
    obj->frame = rect;
    obj->bounds = rect;
    return obj;
}

// A property that is present with the value 0 returns 0; the fallback stands in only for an absent
// one.
uint32_t PropOr(const drawObject& shape, uint16_t id, uint32_t fallback) {
    uint32_t v = fallback;
    return shape.GetParameterSet().FindValue(id, v) ? v : fallback;
}

// Percent to a byte, rounded: 20 gives 51. Zero and negative values give 0, and 100 or more gives
// 255, so the cast cannot wrap.
uint8_t TransparencyByte(int64_t t) {
    if (t <= 0) return 0;
    if (t < 100) return static_cast<uint8_t>(static_cast<double>(t) * 255 * 0.01 + 0.5);
    return 255;
}

int ArrowIndex(uint32_t v) {
    switch (v) {
        case 0: return 0;
        case 4: return 1;
        case 2: return 2;
        default: return -1;
    }
}

// Packs width and length into one number, three lengths to each width: width 2 (index 2) with
// length 4 (index 1) gives 3 * 2 + 1 = 7. If either value is unknown the result is 0, the same as
// for the first width with the first length.
uint8_t ArrowSize(uint32_t w, uint32_t l) {
    const int a = ArrowIndex(w), b = ArrowIndex(l);
    return a < 0 || b < 0 ? 0 : static_cast<uint8_t>(3 * a + b);
}

uint8_t ArrowKind(uint32_t k) {
    switch (k) {
        case 1: return 9;
        case 2: return 15;
        case 3: return 29;
        case 4: return 31;
        case 5: return 22;
        default: return 0;
    }
}

// Several dash patterns share one document kind, so the mapping cannot be reversed. 0 and unknown
// values give 1; the kind 0 is left for ConvertPptLine, which uses it for a line that is not
// shown.
uint16_t DashKind(uint32_t d) {
    switch (d) {
        case 1: case 6: return 4;
        case 2: case 5: return 2;
        case 3: case 8: return 3;
        case 4: case 10: return 9;
        case 7: return 5;
        case 9: return 6;
        default: return 1;
    }
}

// For style 0 the width must equal a table entry exactly. The entries are truncated document
// units, so the caller has to truncate too: a one-point line is 227 and gets class 3, while a
// rounded 228 would match nothing and fall to class 0. The other styles have a class of their own
// whatever the width.
uint16_t WidthClass(uint32_t style, int32_t width) {
    switch (style) {
        case 0: {
            static constexpr int32_t widths[] = {56, 113, 170, 227, 341, 512, 682, 1024, 1365};
            for (int i = 0; i < 9; ++i)
                if (widths[i] == width) return static_cast<uint16_t>(i);
            return 0;
        }
        case 1: return 9;
        case 2: return 11;
        case 3: return 10;
        case 4: return 12;
        default: return static_cast<uint16_t>(style);
    }
}

// A scheme or plain colour as RGB through the document's current palette.
uint32_t ResolveThroughPalette(docmodel::CVelmarDoc* doc, uint32_t c) {
    // A scheme reference with no document or current page to look it up in falls back to its low
    // 24 bits, just like a plain colour.
    if (!(c & kSchemeFlag) || !doc || !doc->currentPage()) return c & 0xFFFFFF;
    const auto& colours = doc->currentPage()->colourScheme.colors;
    const int n = MapPptSchemeColorIndex(c & 7);
    // The mapped slots run up to 10, so a document palette with fewer entries is possible here; a
    // slot beyond its end gives black.
    if (n < 0 || static_cast<size_t>(n) >= colours.size()) return 0;
    const auto& e = colours[static_cast<size_t>(n)].entry;
    return uint32_t(e.red) | uint32_t(e.green) << 8 | uint32_t(e.blue) << 16;
}

// The page whose colour scheme a slide's lines and texts take: the one its palette shows. Masters keep
// their own.
const CPptDrawObjectCtrl* SchemeSourcePage(const CPptDrawObjectCtrl* page) {
    // Without the top bit in masterRef the page names no master to look up, so it is its own
    // source.
    if (!page || !(static_cast<uint32_t>(page->masterRef) & 0x80000000u)) return page;
    const CPowerPointReader& reader = page->Reader();
    for (int32_t i = 0; i < reader.GetMasterListCount(); ++i)
        if (reader.GetMasterPage(i) == page) return page;
    // The fallback to the page itself means the result is null only for a null argument.
    // ConvertPptLine and ResolvePptSchemeColor rely on this: they test the page they pass and then
    // dereference the result.
    const CPptDrawObjectCtrl* shown = PptShownSchemePage(*page, reader.GetMasterPageById(page->masterRef));
    return shown ? shown : page;
}

}  // namespace

uint16_t AddRecolouredPattern(docmodel::CVelmarDoc& doc, const std::string& path, uint32_t fore, uint32_t back) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 62 bytes are the 54 bytes of the two bitmap headers plus two palette entries of four bytes.
    // A file that cannot be read yields no bytes and takes the same way out as one that is no
    // bitmap: it is handed to the cache unchanged.
    if (bytes.size() < 62 || bytes[0] != 'B' || bytes[1] != 'M') return doc.GetBinCache().AddFile(KString(path), nullptr);
    const uint32_t colours[2] = {fore, back};
    for (int i = 0; i < 2; ++i) {
        // Overwrites the two palette entries, foreground first, and leaves the pixel bits as they
        // are. A bitmap palette is ordered blue, green, red, the reverse of the colour values
        // here: red, 0x0000FF, is written as 0, 0, 255, 0.
        uint8_t* p = bytes.data() + 54 + 4 * i;
        p[0] = static_cast<uint8_t>(colours[i] >> 16);
        p[1] = static_cast<uint8_t>(colours[i] >> 8);
        p[2] = static_cast<uint8_t>(colours[i]);
        p[3] = 0;
    }
    const int kind = GetPictureType(path);
    return doc.GetBinCache().AddItem(std::move(bytes), kind < 0 ? uint16_t{kBinKindUnknown} : static_cast<uint16_t>(kind), 0, KWString(), 0);
}

uint16_t AddKeyedPicture(docmodel::CVelmarDoc& doc, const std::string& path, const char16_t* name, uint32_t key) {
    std::optional<platform::Picture> picture = platform::DecodePictureFile(path);
    if (!picture || picture->IsEmpty()) return doc.GetBinCache().AddFile(KString(path), name);
    // The key is red in the low byte; pixels are 0xAARRGGBB.
    const uint32_t rgb = (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
    bool keyed = false;
    for (int f = 0; f < picture->FrameCount(); ++f) {
        picture->SelectFrame(f);
        for (uint32_t& px : picture->Pixels())
            if ((px & 0xFFFFFF) == rgb && (px >> 24) != 0) px = rgb, keyed = true;
    }
    picture->SelectFrame(0);
    picture->SetFormat(32, true);
    std::vector<uint8_t> png;
    // With no matching pixel, or when the encoding fails, the file's own bytes are stored instead,
    // so a picture is re-encoded only when the key had an effect.
    if (!keyed || !platform::EncodePicture(*picture, "image/png", png))
        return doc.GetBinCache().AddFile(KString(path), name);
    return doc.GetBinCache().AddItem(std::move(png), kPngKind, 0, KWString(), 0);
}

// Adding 0.5 before the truncation rounds positive values to the nearest unit: 576 master units
// give 16381.95 and are stored as 16382. Values too large for 32 bits stop at the limit.
int32_t PptToModel(int32_t v) {
    return Truncate(static_cast<double>(v) * kUnitFactor + 0.5);
}

RECT PptRectToModel(const RECT& r) {
    return {PptToModel(r.left), PptToModel(r.top), PptToModel(r.right), PptToModel(r.bottom)};
}

// The file's eight scheme slots are not in the palette's order: slot 1 becomes 2, slot 3 becomes
// 1, and 4 to 7 land on 6, 8, 9 and 10. A low byte of 8 or more gives 255, which callers here
// avoid by masking with 7.
int MapPptSchemeColorIndex(uint32_t index) {
    static constexpr int map[] = {0, 2, 3, 1, 6, 8, 9, 10};
    const uint32_t low = index & 0xFF;
    return low < 8 ? map[low] : 255;
}

// The scheme flag alone decides: 0x08000004 is palette slot 6, while any value without the flag is
// plain RGB. ConvertPptColorValue reads unflagged values differently, so the two cannot be
// exchanged.
ColorEntry ConvertPptColorIndex(uint32_t c) {
    return (c & kSchemeFlag) ? Palette(MapPptSchemeColorIndex(c & 7)) : Rgb(c);
}

// Here the top byte decides. 0xFF gives an entry of kind 128 without a colour, 0xFE marks plain
// RGB, and the rest name a scheme slot: in the low bits when the scheme flag is set, otherwise in
// the top byte. Both 0x08000003 and 0x03000000 therefore give palette slot 1.
ColorEntry ConvertPptColorValue(uint32_t c) {
    if (c > 0xFEFFFFFFu) {
        ColorEntry e;
        e.kind = 128;
        return e;
    }
    if ((c >> 24) == 0xFE) return Rgb(c);
    return Palette(MapPptSchemeColorIndex((c & kSchemeFlag) ? (c & 7) : ((c >> 24) & 7)));
}

ColorEntry ConvertPptColor(const CPptDrawObjectCtrl* page, const drawObject* shape, uint32_t c) {
    (void)page;
    if ((c >> 24) == 0xFE) return Rgb(c);
    // With the flag set and a shape given, the number does not name a scheme slot but one of the
    // shape's own colours, such as its line colour for 1 and 2. The comparison takes the whole
    // remainder, so a value with further bits set matches no case and is converted as it is.
    if ((c & kSchemeFlag) && shape) {
        const uint32_t n = c - kSchemeFlag;
        uint32_t v = c;
        switch (n) {
            case 0: case 7: v = shape->GetFillColor(); break;
            case 1: case 2: v = shape->Props().lineColor; break;
            // Where the shape lacks the property, c itself is the fallback and is then read as a
            // scheme reference: 0x08000003 without property 513 ends in palette slot 1.
            case 3: v = PropOr(*shape, 513, c); break;
            case 4: case 5: v = PropOr(*shape, 387, c); break;
            case 6: v = PropOr(*shape, 450, c); break;
            default: break;
        }
        return ConvertPptColorIndex(v);
    }
    return Palette(MapPptSchemeColorIndex((c >> 24) & 7));
}

uint32_t ResolvePptSchemeColor(const CPptDrawObjectCtrl* page, uint32_t c, const CPptDrawObjectCtrl* other) {
    if (!(c & kSchemeFlag)) return c & 0xFFFFFF;
    uint32_t v = page ? SchemeSourcePage(page)->GetSchemeColor(static_cast<int>(c & 7)) : 0;
    // Zero counts as not found, so a scheme colour that is black also lets the other page answer.
    // When neither has a different colour the result stays 0.
    if (v == 0 && other) v = other->GetSchemeColor(static_cast<int>(c & 7));
    return v;
}

int NormalizeAngle(int r) {
    // The remainder keeps the sign of the left operand, so -90 stays -90 here and the next line
    // turns it into 270.
    r %= 360;
    return r < 0 ? r + 360 : r;
}

RECT SwapRectForRotation(const RECT& r, int angle) {
    if (!InMiddleBands(angle)) return r;
    // Exchanges width and height about the same centre, giving the box before the turn that is
    // applied to the object later. For 0, 0, 100, 40 at 90 degrees the result is 30, -30, 70, 70,
    // still centred on 50, 20. A rectangle inverted by a flip passes through with its signs, but
    // the inversion moves to the other axis.
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    RECT o;
    o.left = r.left + (w >> 1) - (h >> 1);
    o.top = r.top + (h >> 1) - (w >> 1);
    o.right = o.left + h;
    o.bottom = o.top + w;
    return o;
}

// The object transform turns the opposite way, so without flips, or with both, 30 becomes 330. A
// single flip mirrors the shape and reverses the sense once more, so the angle stays. In the
// middle bands the flip acts on the swapped box, which takes another half turn: 90 becomes 270.
// The result can be 360 for an input of 0, so the caller normalises again.
int AdjustRotationForFlips(int r, int kind, uint32_t flags) {
    const bool h = flags & 0x40, v = flags & 0x80;
    if (h == v) return 360 - r;
    if (InMiddleBands(r) && kind != 1) return r >= 180 ? r - 180 : r + 180;
    return r;
}

int32_t ConnectorBend(int32_t a, int32_t b, int32_t v) {
    // The adjust value is a share of 21600 on the way from a to b, with 0 standing for the middle.
    // From 100 to 300 it gives 200.
    if (v == 0) v = 10800;
    int64_t d = int64_t{b} - a;
    // Ends closer than 30 units are treated as 30 apart, with the direction kept, so the bend does
    // not collapse onto the ends: with a equal to b and the default value it lies 15 units beyond
    // a.
    if (d > -30 && d < 30) d = d < 0 ? -30 : 30;
    return Truncate(a + static_cast<double>(Truncate<int64_t>(static_cast<double>(v) * static_cast<double>(d) / 21600 + 0.5)));
}

void FitPointsToAnchor(std::vector<POINT>& points, const RECT& anchor) {
    if (points.empty()) return;
    RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
    }
    // Points that already fill the anchor are left untouched, which spares them the truncation
    // below.
    if (box.left == anchor.left && box.top == anchor.top && box.right == anchor.right && box.bottom == anchor.bottom)
        return;
    const double bw = double(box.right) - box.left, bh = double(box.bottom) - box.top;
    const double sx = bw > 0 ? (double(anchor.right) - anchor.left) / bw : 0;
    const double sy = bh > 0 ? (double(anchor.bottom) - anchor.top) / bh : 0;
    // An axis without extent keeps its points where they are.
    for (POINT& p : points) {
        // The truncation applies to the offset from the box, not to the final coordinate. Offsets
        // are not negative with a normalised anchor, so points round the same way on both sides of
        // zero. A box 0 to 50 going to 100 to 200 moves the point 25 to 150.
        if (bw > 0) p.x = Truncate(Truncate<int64_t>((double(p.x) - box.left) * sx) + double(anchor.left));
        if (bh > 0) p.y = Truncate(Truncate<int64_t>((double(p.y) - box.top) * sy) + double(anchor.top));
    }
}

namespace {

// The coordinate space a shape's vertices are given in, when the file names it (its right or bottom
// edge); the left and top edges default to 0, the others to 21600.
std::optional<RECT> GeometrySpace(const drawObject& shape) {
    const CParameterSet& set = shape.GetParameterSet();
    uint32_t v = 0;
    // A file that gives only the left or top edge does not count as naming a space; the caller
    // then stretches the vertices' own bounds onto the anchor instead.
    if (!set.FindValue(322, v) && !set.FindValue(323, v)) return std::nullopt;
    RECT r{0, 0, 21600, 21600};
    // The order matches the property ids 320 to 323, so the id minus 320 picks the edge.
    int32_t* edges[] = {&r.left, &r.top, &r.right, &r.bottom};
    for (uint16_t id = 320; id <= 323; ++id)
        if (set.FindValue(id, v)) *edges[id - 320] = static_cast<int32_t>(v);
    // An empty or inverted space is refused because MapPointsIntoAnchor divides by its width and
    // height.
    if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
    return r;
}

void MapPointsIntoAnchor(const std::vector<POINT>& vertices, const RECT& space, const RECT& anchor,
                         std::vector<POINT>& out) {
    // Scales from the named space and not from the points' bounds, so a path that covers half the
    // space covers half the anchor, and a vertex outside the space lands outside the anchor. In a
    // space 21600 wide and an anchor from 100 to 300, x = 10800 becomes 200. The space must not be
    // empty.
    const double sx = (double(anchor.right) - anchor.left) / (double(space.right) - space.left);
    const double sy = (double(anchor.bottom) - anchor.top) / (double(space.bottom) - space.top);
    for (const POINT& v : vertices)
        out.push_back({Truncate(Truncate<int64_t>((double(v.x) - space.left) * sx) + double(anchor.left)),
                       Truncate(Truncate<int64_t>((double(v.y) - space.top) * sy) + double(anchor.top))});
}

}  // namespace

std::pair<int16_t, int16_t> RoundedCorners(int32_t adjust, const RECT& r) {
    // The adjust value becomes thousandths, with 10800 as the whole: 3600 gives 333. The 64-bit
    // product keeps large values from overflowing before the division.
    const int32_t b = static_cast<int32_t>(int64_t{adjust} * 1000 / 10800);
    const double h = std::abs(double(r.bottom) - r.top), w = std::abs(double(r.right) - r.left);
    const int16_t whole = Truncate<int16_t>(b);
    if (h == 0 && w == 0) return {whole, whole};
    // The longer side gets a smaller share so that the corner measures the same along both sides.
    // With 333 on a box 200 wide and 100 high the pair is 333 and 167, about 33 units each way.
    if (h < w) return {whole, Truncate<int16_t>(h / w * b + 0.5)};
    return {Truncate<int16_t>(b * w / h + 0.5), whole};
}

int LookupPptContrast(float ratio) {
    // Positions 0 to 53 lie on a straight scale of 0.02 a step, and 54 to 100 follow the
    // steepening list. Ratio 1.0 is position 50 and ratio 2.0 is position 75. The table is built
    // once, at the first call.
    static const std::vector<std::pair<float, int>> table = [] {
        std::vector<std::pair<float, int>> t;
        for (int v = 0; v <= 53; ++v) t.emplace_back(static_cast<float>(v * 0.02), v);
        static constexpr float upper[] = {1.09f, 1.11f, 1.14f, 1.16f, 1.19f, 1.22f, 1.25f, 1.28f, 1.32f, 1.35f,
                                          1.39f, 1.43f, 1.47f, 1.52f, 1.56f, 1.61f, 1.67f, 1.72f, 1.79f, 1.85f,
                                          1.92f, 2.0f,  2.08f, 2.17f, 2.27f, 2.38f, 2.5f,  2.63f, 2.78f, 2.94f,
                                          3.13f, 3.33f, 3.57f, 3.85f, 4.17f, 4.55f, 5.0f,  5.56f, 6.25f, 7.14f,
                                          8.33f, 10.0f, 12.5f, 16.67f, 25.0f, 50.0f, 32768.0f};
        for (int i = 0; i < 47; ++i) t.emplace_back(upper[i], 54 + i);
        return t;
    }();
    // NaN would fail every comparison below and give position 0, the lowest contrast; the neutral
    // 50 is returned instead.
    if (!(ratio == ratio)) return 50;
    int best = 0;
    float dist = std::abs(table[0].first - ratio);
    for (const auto& [key, value] : table)
        if (std::abs(key - ratio) < dist) dist = std::abs(key - ratio), best = value;
    return best;
}

void ConvertPptLine(const CPptDrawObjectCtrl* page, LineRecord& line, const drawObject& shape) {
    line.style = 1;
    const double w = static_cast<double>(static_cast<int64_t>(shape.Props().lineWidth)) * kEmuFactor;
    // Capped at 6450 and truncated on purpose: WidthClass compares the result with truncated table
    // widths.
    line.width = static_cast<int32_t>(std::min(w, 6450.0));
    line.typeCode = WidthClass(shape.GetLineStyle(), line.width);
    const uint32_t c = shape.Props().lineColor;
    uint32_t rgb = c & 0xFFFFFF;
    // A line's scheme colour is resolved to fixed RGB through the scheme the page shows, unlike a
    // solid fill, which keeps its palette reference. Without a page the low 24 bits are used as
    // they stand.
    if ((c & kSchemeFlag) && page) rgb = SchemeSourcePage(page)->GetSchemeColor(static_cast<int>(c & 7));
    line.color = ColourRecord(Rgb(rgb));
    uint32_t sw = 0, sl = 0, ew = 0, el = 0;
    const uint32_t startKind = shape.GetLineStartArrow(sw, sl), endKind = shape.GetLineEndArrow(ew, el);
    line.startSize = ArrowSize(sw, sl);
    line.endSize = ArrowSize(ew, el);
    line.startEnd = ArrowKind(startKind);
    line.endEnd = ArrowKind(endKind);
    line.style = DashKind(shape.GetLineDashing());
    // A line is shown when both bits are set, and one alone does not do. This has to follow the
    // dash kind, which it overrides; width, colour and arrow ends stay filled in for a hidden
    // line.
    if ((shape.GetLineBoolProps() & 0x80008) != 0x80008) line.style = 0;
}

void ConvertPptFill(const CPptDrawObjectCtrl* page, FillRecord& fill, const drawObject& shape,
                    docmodel::CVelmarDoc* doc, const CPowerPointReader* reader) {
    // The empty fill is set first, so each early return below leaves the object unfilled: no fill
    // bit, no properties, no picture file or no item made for it.
    fill = FillRecord::OfType(0);
    if (!(shape.GetFillBoolProps() & 0x12) || shape.GetParameterSet().Entries().empty()) return;
    uint32_t t = 0;
    shape.GetParameterSet().FindValue(384, t);
    const uint32_t fore = shape.GetFillColor(), back = shape.GetFillBackColor();
    if (t >= 1 && t <= 3) {
        const uint32_t index = shape.GetFillBlipIndex();
        // Picture-based fills need the reader to find the file. A caller that passes none, as the
        // action buttons do, gets no fill for types 1 to 3.
        const std::string* file = reader && index ? reader->GetPictureFilePath(static_cast<int32_t>(index)) : nullptr;
        if (!file || !doc) return;
        uint32_t c1 = 0x000000, c2 = 0xFFFFFF;
        uint16_t id = 0;
        if (t != 3) {
            // Pattern colours are written into the bitmap's palette, so scheme references must
            // become real RGB here, through the document's current palette. Type 3 keeps its file
            // as it is, with black and white as the recorded colours.
            c1 = ResolveThroughPalette(doc, fore);
            c2 = ResolveThroughPalette(doc, back);
            id = AddRecolouredPattern(*doc, *file, c1, c2);
        } else {
            id = doc->GetBinCache().AddFile(KString(*file), nullptr);
        }
        if (!id) return;
        fill = FillRecord::OfType(4);
        auto& p = std::get<docmodel::PatternFill>(fill.body);
        p.itemNumber = id;
        p.foreground = ColourRecord(Rgb(c1));
        p.background = ColourRecord(Rgb(c2));
        p.value30 = 0x7FFF;
        p.value32 = 100;
        p.value34 = 0;
        p.value36 = static_cast<int16_t>(t != 3 ? 4 : PropOr(shape, 405, 0) == 8 ? 2 : 0);
        return;
    }
    if (t >= 5 && t <= 7) {
        uint32_t c1 = PropOr(shape, 385, 0xFFFFFF), c2 = PropOr(shape, 387, 0xFFFFFF);
        // The second colour can be a recipe instead of a colour: low byte 0xF0 and top byte 0x10
        // mean the first colour made darker or lighter. The second byte then tells which, and the
        // third how much.
        const bool modified = (c2 & 0xFF0000FF) == 0x100000F0;
        if (modified) {
            const uint32_t base = ResolvePptSchemeColor(page, c1, nullptr);
            // The recipe needs real channel values, so the base is resolved through the page's
            // scheme even though the gradient itself stores the first colour as a palette
            // reference.
            const int m = 255 - static_cast<int>((c2 >> 16) & 0xFF);
            const bool darken = ((c2 >> 8) & 0xFF) == 1;
            uint32_t out = 0;
            for (int s = 0; s < 24; s += 8) {
                int x = static_cast<int>((base >> s) & 0xFF);
                // The smaller the amount, the stronger the change. For 0x108001F0 the amount is
                // 128 and m is 127, so a channel of 200 darkens to 101; with 2 in the second byte
                // it lightens to 227. An amount of 255 changes nothing.
                x = darken ? x - x * m / 255 : x + (255 - x) * m / 255;
                out |= static_cast<uint32_t>(std::clamp(x, 0, 255)) << s;
            }
            c2 = out;
        }
        fill = FillRecord::OfType(3);
        auto& g = std::get<docmodel::GradientFill>(fill.body);
        // The stored order runs from the back colour to the fill colour.
        g.first = ColourRecord(ConvertPptColorIndex(c2));
        g.second = ColourRecord(ConvertPptColorIndex(c1));
        // The angle is signed 16.16 fixed point, so the high half holds whole degrees: 0xFFA60000
        // is -90.
        const int a = static_cast<int>(static_cast<int32_t>(shape.GetFillAngle()) >> 16);
        const int f = static_cast<int32_t>(shape.GetFillFocus());
        int style = t == 7 ? 1 : 4, p1 = 50, p2 = 50, angle = 0;
        // A linear gradient is matched against four angles, whose document turns are in tenths of
        // a degree: 0, -90, -135 and -45 give 0, 900, 450 and 1350. A focus of half way gives
        // style 65, otherwise style 1. At angle 0 it is -50 that selects 65, at the other three it
        // is 50. Any other angle becomes style 1 without a turn.
        if (t == 7) {
            if (a == 0) style = f == -50 ? 65 : 1, p1 = 50, p2 = f == -50 ? 50 : f;
            else if (a == -90) style = f == 50 ? 65 : 1, p1 = (f == -50 || f == 50) ? 50 : f, p2 = 50, angle = 900;
            else if (a == -135) style = f == 50 ? 65 : 1, p1 = f == -50 ? 50 : f, p2 = p1, angle = 450;
            else if (a == -45) {
                angle = 1350;
                style = f == 50 ? 65 : 1;
                // On this diagonal the two positions move against each other: focus 0 gives 100
                // and 0, focus 100 gives 0 and 100, half way gives 50 for both, and other values
                // give 0 for both.
                p1 = f == 0 ? 100 : f == 50 || f == -50 ? 50 : 0;
                p2 = f == 100 ? 100 : f == 50 || f == -50 ? 50 : 0;
            } else style = 1, p1 = p2 = 0;
        } else if (t == 5) {
            // The fill-to edges are 16.16 fractions, so a high half of 1 means the far side. An
            // axis goes to 100 when both of its edges are there, which puts the centre in one of
            // the corners or, with neither axis at the far side, at 0 and 0.
            const auto whole1 = [](uint32_t v) { return (v >> 16) == 1; };
            style = 68;
            p1 = whole1(shape.GetFillToLeft()) && whole1(shape.GetFillToRight()) ? 100 : 0;
            p2 = whole1(shape.GetFillToTop()) && whole1(shape.GetFillToBottom()) ? 100 : 0;
        } else {
            style = f == 0 ? 5 : f == 100 ? 69 : 1;
        }
        if (modified) {
            // Property 387 is read again because c2 now holds the computed colour. The amount
            // becomes 0 to 100 for darker and 200 down to 100 for lighter, so 128 gives 50 or 150.
            // It is kept in the first colour's paletteIndex, which is free because that colour is
            // plain RGB, and bit 0x80 of the style marks its presence.
            const int amount = static_cast<int>((PropOr(shape, 387, 0) >> 16) & 0xFF);
            int bright = static_cast<int>(amount * 0.3921568627450981 + 0.5);
            if (((PropOr(shape, 387, 0) >> 8) & 0xFF) == 2) bright = 200 - bright;
            g.first.entry.paletteIndex = static_cast<uint16_t>(bright);
            style |= 0x80;
        }
        g.style = static_cast<uint8_t>(style);
        g.value32 = static_cast<int16_t>(p1);
        g.value34 = static_cast<int16_t>(p2);
        g.value40 = static_cast<int16_t>(angle);
        g.alpha = TransparencyByte(shape.GetFillTransparency());
        g.endAlpha = TransparencyByte(shape.GetFillBackTransparency());
        return;
    }
    // Type 0 and the types no branch above takes, such as 4, end as a solid fill in the foreground
    // colour. A scheme colour remains a palette reference, so it follows the document's palette.
    fill = FillRecord::OfType(1);
    auto& s = std::get<docmodel::SolidFill>(fill.body);
    s.color = ColourRecord((fore & kSchemeFlag) ? Palette(MapPptSchemeColorIndex(fore & 7)) : Rgb(fore));
    s.alpha = TransparencyByte(shape.GetFillTransparency());
}

void ConvertPptBackground(docmodel::PageRecord& record, const CPptDrawObjectCtrl& page, docmodel::CVelmarDoc& doc,
                          const CPowerPointReader* reader) {
    record.props.pageFlags = static_cast<uint16_t>(page.slideFlags);
    const DrawingObject* bg = page.GetBackgroundObject();
    const drawObject* shape = bg ? bg->GetDrawObject() : nullptr;
    // Without a background shape the page flags have still been copied, but the record's
    // background stays as the caller set it up.
    if (!shape) return;
    FillRecord fill = FillRecord::OfType(0);
    // Bit 4 leaves the page's own background shape unread, and an empty fill is stored in its
    // place.
    if (!(page.slideFlags & 4)) ConvertPptFill(&page, fill, *shape, &doc, reader);
    record.props.background = std::move(fill);
}

void ConvertPptActions(const CPowerPointReader* reader, docmodel::ObjectActionTable& table,
                       const std::vector<Interaction>& records) {
    // The show's action kinds: 2 jump, 3 web address, 4 open a file or program, 5 play the object's
    // medium, 9 custom show.
    for (size_t i = 0; i < records.size() && i < 2; ++i) {
        const Interaction& r = records[i];
        // A mouse-over action shows its text where the mouse rests; a click runs it.
        const uint16_t event = r.event == 1 ? 1 : 2;
        std::u16string target;
        if (r.hyperlinkId && reader)
            if (const std::u16string* s = reader->GetStringById(static_cast<int32_t>(r.hyperlinkId))) target = *s;
        int kind = -1, value = 0;
        switch (r.action) {
            case kActionRunProgram: kind = 4; break;
            case kActionJump: {
                static constexpr int jumps[] = {0, 0xFFF3, 0xFFF2, 0xFFF1, 0xFFF4, 0xFFF6, 0xFFF5};
                // Positions in the jump list pick the document's special targets; 0 and values
                // past the list give target 0.
                kind = 2, value = r.jump <= 6 ? jumps[r.jump] : 0;
                break;
            }
            case kActionHyperlink: {
                if (target.empty()) break;
                // The web test comes before the search for a dot because addresses contain dots as
                // well and would otherwise count as files.
                const bool web = target.size() > 6 && (target.starts_with(u"http") || target.starts_with(u"ftp"));
                if (web) {
                    kind = 3;
                } else if (target.find(u'.') != std::u16string::npos) {
                    kind = 4;
                } else {
                    bool digits = true;
                    for (char16_t c : target) digits = digits && c >= u'0' && c <= u'9';
                    // Text of digits alone is a page number counted from 1, stored counted from 0,
                    // so "3" gives 2. The limit of eight digits keeps stoi within the range of
                    // int.
                    if (digits && target.size() < 9) {
                        kind = 2;
                        value = std::stoi(platform::FromUtf16(target, platform::CodePage::Utf8)) - 1;
                        target.clear();
                    }
                }
                break;
            }
            case kActionOleVerb:
            case kActionMedia: kind = 5, target.clear(); break;
            case kActionCustomShow: {
                // The named shows become the document's custom shows in their order.
                if (!reader) break;
                const auto& shows = reader->NamedShows();
                const auto it = std::find_if(shows.begin(), shows.end(),
                                             [&](const NamedShow& s) { return s.name == target; });
                // The value is the position in the reader's list, so the document's custom shows
                // must keep that order. An unknown name yields no action.
                if (it != shows.end()) kind = 9, value = static_cast<int>(it - shows.begin());
                break;
            }
            default: break;
        }
        // A record without a usable action writes nothing; if that holds for all of them the table
        // stays empty and ApplyActions attaches none.
        if (kind < 0) continue;
        // Every converted record first writes a kind 1 entry for event 1 that carries the target
        // text, and then its own action under its event.
        docmodel::SetObjectAction(table, 1, 1, 0, target, 0, 0, u"");
        docmodel::SetObjectAction(table, event, static_cast<uint16_t>(kind), static_cast<uint16_t>(value), target,
                                  0, 0, u"");
    }
}

namespace {

void ApplyActions(ConvertRun& run, const drawObject& shape, ObjectRecord& obj) {
    if (shape.ShapeInteractions().empty()) return;
    docmodel::ObjectActionTable table;
    ConvertPptActions(&run.reader, table, shape.ShapeInteractions());
    // Sounds the file holds itself play from items of the document: the action's own sound, or the
    // sound that a sound object (kept as its picture) plays.
    for (const Interaction& r : shape.ShapeInteractions()) {
        const SoundRecord* sound = r.soundId ? run.reader.FindSoundById(r.soundId) : nullptr;
        // The action's own sound has priority; the sound object's is looked up only for a media
        // action on a shape that has an OLE id.
        if (!sound && r.action == kActionMedia && shape.OleObjectId())
            sound = run.reader.FindEmbeddedSound(shape.OleObjectId());
        if (!sound) continue;
        // The same event mapping as in ConvertPptActions. The two must agree, or the sound would
        // not find the entry made for its action.
        const uint16_t event = r.event == 1 ? 1 : 2;
        for (docmodel::ActionEntry& e : table.entries)
            if (e.event == event)
                if (const uint16_t item = AddSoundItem(run.doc, *sound)) e.media.itemId = item;
    }
    if (!table.entries.empty()) obj.actions = std::move(table);
}

void ApplyLineAndFill(ConvertRun& run, const CPptDrawObjectCtrl& page, ObjectRecord& obj, const drawObject& shape,
                      bool withReader) {
    if (LineRecord* line = docmodel::ObjectLine(obj)) ConvertPptLine(&page, *line, shape);
    if (FillRecord* fill = docmodel::ObjectFill(obj))
        ConvertPptFill(&page, *fill, shape, &run.doc, withReader ? &run.reader : nullptr);
}

ObjectPtr ConvertLineShape(const CPptDrawObjectCtrl& page, const drawObject& shape) {
    RECT r = SwapRectForRotation(shape.GetAnchorRect(), NormalizeAngle(shape.GetRotation()));
    // Flipped after the swap, the other way round from PrepareGeometry. A flip made before it
    // would come out on the other axis, and a line's direction lies entirely in which corner of
    // the rectangle is its start.
    r = PptRectToModel(FlipRect(r, shape.GetShapeFlags()));
    ObjectPtr obj = NewObject(docmodel::kLine, r);
    ConvertPptLine(&page, obj->as<docmodel::LineData>()->line, shape);
    return obj;
}

ObjectPtr ConvertConnector(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape) {
    (void)run;
    // The flips are wanted here: an inverted rectangle puts the start and end on the right corners
    // without any further test.
    const RECT r = PrepareGeometry(shape, true);
    POINT ends[2] = {{r.left, r.top}, {r.right, r.bottom}};
    const int rot = NormalizeAngle(shape.GetRotation());
    if (rot != 0) {
        const POINT c{static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                      static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)};
        // Connectors are not among the kinds Rotates accepts, so their ends are turned here, about
        // the middle of the box. Angles are tenths of a degree in the opposite sense: 90 is passed
        // as 2700.
        geometry::RotatePointsAbout(std::span(ends, 2), 3600 - 10 * rot, c);
    }
    ObjectPtr obj = NewObject(docmodel::kConnector, {ends[0].x, ends[0].y, ends[1].x, ends[1].y});
    auto* data = obj->as<docmodel::ConnectorData>();
    data->start.x = ends[0].x, data->start.y = ends[0].y;
    data->end.x = ends[1].x, data->end.y = ends[1].y;
    const auto* connector = dynamic_cast<const drawObjConnector*>(&shape);
    const int style = connector ? connector->ConnectorStyle() : 0;
    data->style = static_cast<int16_t>(style == 0 ? 1 : style == 1 ? 16 : 2);
    ConvertPptLine(&page, data->line, shape);
    return obj;
}

ObjectPtr ConvertBox(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape, bool rounded) {
    ObjectPtr obj = NewObject(docmodel::kRectangle, PrepareGeometry(shape, true));
    if (rounded) {
        // The corner shares depend on the ratio of the sides alone, so the box in master units
        // will do; it must pass through the same flip and swap as the object's rectangle, or width
        // and height would be exchanged for turned shapes.
        RECT mu = SwapRectForRotation(FlipRect(shape.GetAnchorRect(), shape.GetShapeFlags()),
                                      NormalizeAngle(shape.GetRotation()));
        const auto [a, b] = RoundedCorners(shape.GetAdjustValue(0), mu);
        auto* d = obj->as<docmodel::RectData>();
        d->roundV = a, d->roundH = b;
    }
    ApplyLineAndFill(run, page, *obj, shape, true);
    return obj;
}

ObjectPtr ConvertPreset(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape) {
    ObjectPtr obj = NewObject(docmodel::kPreset, PrepareGeometry(shape, true));
    auto* d = obj->as<docmodel::PresetData>();
    const auto* preset = dynamic_cast<const drawObjectShape*>(&shape);
    d->shapeType = static_cast<int16_t>(preset ? preset->GetPresetShapeType() : 0);
    // The preset's adjust values refer to this rectangle, which is a copy of the object's own at
    // creation.
    d->shapeRect = obj->rect;
    int32_t adjust[8] = {};
    shape.GetAdjustValues(adjust);
    std::copy(adjust, adjust + 8, d->adjust.begin());
    ApplyLineAndFill(run, page, *obj, shape, true);
    return obj;
}

ObjectPtr ConvertActionButton(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape) {
    static constexpr int codes[] = {0, 32, 27, 30, 14, 13, 16, 15, 29, 38, 36, 35};
    const int code = shape.Code();
    // Codes 189 to 200 index the twelve entries in order; anything else takes picture 0.
    const int picture = code >= 189 && code <= 200 ? codes[code - 189] : 0;
    const RECT r = PrepareGeometry(shape, true);
    ObjectPtr obj = docmodel::CreateActionButton(run.doc, picture, &r);
    auto* button = obj ? obj->as<docmodel::ActionButtonData>() : nullptr;
    docmodel::ObjectChain* members = button && button->inner ? docmodel::GroupMembers(*button->inner) : nullptr;
    // A button without an inner group cannot be recoloured and is returned as created. This also
    // covers a failed creation, where the result is null.
    if (!members || members->empty()) return obj;
    // The shape's fill is the face's, which the picture and the bevel shade; its line outlines the face
    // and the picture, not the bevel (the members marked as bevel).
    ObjectRecord& face = *members->front();
    if (FillRecord* fill = docmodel::ObjectFill(face)) ConvertPptFill(&page, *fill, shape, &run.doc, nullptr);
    LineRecord line;
    ConvertPptLine(&page, line, shape);
    for (auto& member : *members) {
        const FillRecord* fill = docmodel::ObjectFill(*member);
        const auto* solid = fill ? std::get_if<docmodel::SolidFill>(&fill->body) : nullptr;
        // The value 9 on a solid fill marks a bevel member, whose own line is kept.
        if (solid && solid->value18 == 9) continue;
        if (LineRecord* own = docmodel::ObjectLine(*member)) *own = line;
    }
    return obj;
}

}  // namespace

namespace {

constexpr size_t kSegmentHead = 6;  // count, room and element size of the segment array

// Segments where every vertex's segment is followed by an escape, as the program's own files write
// them: two segments a vertex.
void PairedSegmentFlags(std::span<const uint8_t> seg, std::vector<docmodel::PathPoint>& out) {
    const size_t count = out.size();
    // Reading starts behind the head and the opening segment, at the escape that belongs to the
    // first vertex. The type sits in the top bits of each high byte; past the end, high() answers
    // 0x80, the end segment, so a short array stops the loop instead of being overrun.
    size_t pos = 8, i = 0, k = 2;
    auto high = [&](size_t at) { return at + 1 < seg.size() ? seg[at + 1] : uint8_t{0x80}; };
    while (pos + 1 < seg.size() && i < count) {
        if (high(pos) == 0x80) break;
        out[i].flags |= 0x02;
        // A drawing segment of type curve makes the next two vertices control points. The index
        // then skips them, and with the step at the end of the loop moves three vertices on.
        if (high(pos + 2) == 0x20) {
            if (k < count && i + 2 < count) out[i + 1].flags |= 0x04, out[i + 2].flags |= 0x04;
            i += 2, k += 2;
        }
        // A close stands between the drawing segments and has no escape of its own in this layout,
        // so one extra step of two bytes restores the pairing. The current vertex is marked as the
        // last of a closed subpath.
        if (seg.size() - pos >= 4 && high(pos + 2) == 0x60) {
            if (i < count) out[i].flags |= 0x200A;
            pos += 2;
        }
        if (high(pos) == 0xB0 && high(pos + 2) == 0x80 && i < count) out[i].flags |= 0x2000;
        pos += 4;
        if (pos >= seg.size()) break;
        ++i, ++k;
        if (i >= count) break;
    }
}

// Segments read by their types and counts: lines and curves take their vertices in turn, a move starts a
// subpath, a close closes the one being drawn, an end stops. Escapes take no vertices here (those that
// do, arcs among them, are not drawn: see FreeformPoints).
void CountedSegmentFlags(std::span<const uint8_t> seg, std::vector<docmodel::PathPoint>& out) {
    const size_t count = out.size();
    size_t v = 0;
    for (size_t pos = kSegmentHead; pos + 1 < seg.size() && v <= count; pos += 2) {
        // Each segment is a little-endian word: the type in the top three bits, a count in the
        // other thirteen. 0x2002 is type 1 with count 2, two curves that take six vertices.
        const uint16_t s = static_cast<uint16_t>(seg[pos] | seg[pos + 1] << 8);
        const unsigned type = s >> 13;
        size_t n = s & 0x1FFF;
        if (type == 4) break;  // end
        switch (type) {
            case 0:  // line
                // A count of 0 is taken as one. The vertex limit ends the loop early, so a large
                // count in a short path cannot run past the points.
                for (n = std::max<size_t>(n, 1); n > 0 && v < count; --n) out[v++].flags |= 0x02;
                break;
            case 1:  // curve: two control points and an end point each
                // A curve needs three vertices; with fewer left it is not started, and the
                // remaining points get no flag here.
                for (n = std::max<size_t>(n, 1); n > 0 && v + 2 < count; --n, v += 3) {
                    out[v].flags |= 0x04, out[v + 1].flags |= 0x04, out[v + 2].flags |= 0x02;
                }
                break;
            case 2:  // move
                // A move ends the subpath before it without closing it: the previous vertex gets
                // the end flag alone, while a close adds 0x2000 to it.
                if (v > 0) out[v - 1].flags |= 0x08;
                if (v < count) out[v++].flags |= 0x02;
                break;
            case 3:  // close
                if (v > 0) out[v - 1].flags |= 0x2008;
                break;
            default:
                break;
        }
    }
}

}  // namespace

// Path point flags from the segment bytes.
std::vector<docmodel::PathPoint> FreeformPoints(const drawObject& shape, const std::vector<POINT>& pts) {
    const size_t count = pts.size();
    std::vector<docmodel::PathPoint> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = {PptToModel(pts[i].x), PptToModel(pts[i].y), 0};
    const std::span<const uint8_t> seg = shape.SegmentInfo();
    bool escaped = false;
    for (size_t pos = kSegmentHead; pos + 1 < seg.size(); pos += 2) {
        const unsigned type = seg[pos + 1] >> 5;
        if (type != 5 && type != 6) continue;
        // An escape that takes vertices (an arc, a quadrant, a quadratic curve) has no path points here.
        if (seg[pos] != 0) return {};
        escaped = true;
    }
    if (escaped)
        PairedSegmentFlags(seg, out);
    else
        CountedSegmentFlags(seg, out);
    // Needs at least one point; ConvertFreeform sees to that by refusing fewer than three
    // vertices. The start and end flags are set last, whatever the segments said.
    out.front().flags |= 0x01;
    out.back().flags |= 0x18;
    return out;
}

uint16_t ItemForCrop(ConvertRun& run, uint16_t id, const std::array<int, 4>& margins) {
    // The first use of an item fixes its margins. No crop counts as margins too, all zero, so a
    // picture shown whole and then cropped also ends up with two items.
    const auto [first, fresh] = run.itemCrops.emplace(id, margins);
    if (fresh || first->second == margins) return id;
    // A zero entry means no copy has been made yet. After a failure it stays zero, so the next
    // frame with these margins tries again, and meanwhile the frame draws from the original item.
    uint16_t& other = run.recropped[{id, margins}];
    if (other) return other;
    CVelmarDocBinCache& cache = run.doc.GetBinCache();
    const CVelmarCacheItem* item = cache.FindItem(id);
    const uint16_t free = cache.NextFreeId();
    if (!item || !free) return id;
    std::vector<uint8_t> copy(item->Data().begin(), item->Data().end());
    other = cache.Append(std::make_unique<CVelmarCacheItem>(item->GetKind(), item->GetFlags(), free, std::move(copy),
                                                              item->GetName()));
    if (!other) return id;
    // The copy's margins are recorded as well, so that asking for it by its own number with the
    // same margins returns it and makes no further copy.
    run.itemCrops.emplace(other, margins);
    return other;
}

namespace {

ObjectPtr ConvertFreeform(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape) {
    const auto& vertices = shape.Vertices();
    if (vertices.size() < 3) return nullptr;
    RECT anchor = SwapRectForRotation(FlipRect(shape.GetAnchorRect(), shape.GetShapeFlags()),
                                      NormalizeAngle(shape.GetRotation()));
    // Undoes the inversion a flip leaves in the rectangle, since the scaling of the points needs
    // positive extents.
    geometry::NormalizeRect(anchor);
    std::vector<POINT> pts;
    pts.reserve(vertices.size());
    if (const std::optional<RECT> space = GeometrySpace(shape)) {
        MapPointsIntoAnchor(vertices, *space, anchor, pts);
    } else {
        // Without a named space the vertices count as offsets from the anchor's corner, and their
        // own bounds are then stretched to fill it.
        for (const POINT& v : vertices)
            pts.push_back({static_cast<int32_t>(int64_t{anchor.left} + v.x), static_cast<int32_t>(int64_t{anchor.top} + v.y)});
        FitPointsToAnchor(pts, anchor);
    }
    std::vector<docmodel::PathPoint> points = FreeformPoints(shape, pts);
    if (points.empty()) return nullptr;
    ObjectPtr obj = NewObject(docmodel::kShape, PptRectToModel(anchor));
    obj->as<docmodel::PathData>()->points = std::move(points);
    ApplyLineAndFill(run, page, *obj, shape, true);
    return obj;
}

ObjectPtr ConvertEllipse(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape) {
    // An ellipse looks the same mirrored, so the flips are left out of its rectangle; they still
    // count when the angle is adjusted later.
    ObjectPtr obj = NewObject(docmodel::kEllipse, PrepareGeometry(shape, false));
    ApplyLineAndFill(run, page, *obj, shape, true);
    return obj;
}

// Places in a kind area (record offset minus 80) that no field of the kind data names.
constexpr size_t kPictureWidthAt = 88 - 80;  // width, then height, of the cached picture
constexpr size_t kColourModeAt = 132 - 80;   // colour mode, then brightness and contrast bytes
constexpr size_t kOlePreviewAt = 92 - 80;
constexpr size_t kPosterAt = 96 - 80;
constexpr size_t kPlayValueAt = 82 - 80;

void SetAreaLong(ObjectRecord& obj, size_t at, int32_t value) {
    // Stores the number low byte first, independent of the machine. The caller must leave room for
    // four bytes behind the given place.
    for (size_t i = 0; i < 4; ++i) obj.areaPlain[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// The object a linked medium becomes by its file name: a sound, a movie, or 0 for neither.
int MediaKindOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char can hold in non-ASCII names,
    // hence the detour through unsigned char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const sounds[] = {".wav", ".mid", ".midi", ".rmi", ".mp3", ".wma", ".au",  ".snd",
                                         ".aif", ".aiff", ".aifc", ".ogg", ".oga", ".flac", ".m4a"};
    static const char* const movies[] = {".avi", ".mpg", ".mpeg", ".mpe", ".m1v", ".mp2", ".wmv", ".asf",
                                         ".mov", ".qt",  ".mp4",  ".m4v", ".mkv", ".webm", ".ogv", ".flv"};
    for (const char* e : sounds)
        if (ext == e) return docmodel::kSound;
    for (const char* e : movies)
        if (ext == e) return docmodel::kMovie;
    return 0;
}

// A media file beside the presentation when the stored path does not exist. The stored path is the
// file's own text: it goes through the path policy, and only its name is taken when it is rebuilt.
std::string MediaPath(const ConvertRun& run, const std::u16string& stored) {
    const platform::PathPolicy paths = run.reader.Services().Paths();
    const std::filesystem::path path = paths.Resolve(stored);
    std::error_code ec;
    // The overload with an error code keeps an unreachable path from throwing; it simply counts as
    // no file.
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path.string();
    const std::filesystem::path name = paths.ToNative(stored).filename();
    if (name.empty() || name == "." || name == "..") return {};
    // The name is looked for in the presentation's folder without regard to case, since files
    // moved between systems may differ in it. The caller treats an empty result as a missing file.
    return platform::FindIgnoringCase(std::filesystem::path(run.path).parent_path() / name).string();
}

ObjectPtr ConvertPicture(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape, bool& done) {
    // Set to true when an OLE, sound or movie object was made. The caller then finishes the object
    // itself, without border, text, turn or shadow.
    done = false;
    const std::string* file = shape.GetPictureFileName();
    if (!file) return nullptr;
    const RECT rect = PptRectToModel(shape.GetAnchorRect());
    // An OLE record or media file that makes no object leaves the shape's picture (its preview or
    // poster) to stand in its place, as a plain picture.
    if (const uint32_t oleId = shape.OleObjectId()) {
        const auto& oles = run.reader.OleObjects();
        const auto it = std::find_if(oles.begin(), oles.end(), [&](const OleObject& o) { return o.id == oleId; });
        if (it != oles.end()) {
            // An OLE entry with neither a menu name nor a program id is passed over, and the shape
            // goes on as a plain picture.
            if (!it->menuName.empty() || !it->progId.empty()) {
                ObjectPtr obj = NewObject(docmodel::kOle, rect);
                auto* d = obj->as<docmodel::OleData>();
                const auto& storages = run.reader.OleStorages();
                if (it->storageIndex >= 0 && static_cast<size_t>(it->storageIndex) < storages.size()) {
                    std::vector<uint8_t> data = storages[static_cast<size_t>(it->storageIndex)].data;
                    // The draw aspect goes into bytes 14 to 17, low byte first, hence the minimum
                    // of 18. data is a copy, so the reader's storage stays as it was.
                    if (data.size() >= 18)
                        for (int b = 0; b < 4; ++b) data[14 + b] = static_cast<uint8_t>(it->drawAspect >> (8 * b));
                    d->dataLength = static_cast<int32_t>(data.size());
                    d->data = std::move(data);
                }
                SetAreaLong(*obj, kOlePreviewAt, run.doc.GetBinCache().AddFile(KString(*file), nullptr));
                done = true;
                return obj;
            }
        } else if (const std::u16string* stored = run.reader.FindNameById(oleId)) {
            const std::string media = MediaPath(run, *stored);
            // A missing file keeps its stored name, so that a click on it says which file is missing.
            const int kind = MediaKindOf(media.empty() ? platform::FromUtf16(*stored, platform::CodePage::Utf8) : media);
            if (kind != 0) {
                ObjectPtr obj = NewObject(kind, rect);
                obj->as<docmodel::MediaData>()->path =
                    media.empty() ? *stored : platform::ToUtf16(media, platform::CodePage::Utf8);
                // The play count: once, or 0 (until stopped) for a medium set to loop.
                obj->areaPlain[kPlayValueAt] = run.reader.MediaLoops(oleId) ? 0 : 1;
                if (kind == docmodel::kSound) {
                    const uint16_t poster = run.doc.GetBinCache().AddFile(KString(*file), nullptr);
                    if (poster) run.doc.GetBinCache().AddReference(poster);
                    SetAreaLong(*obj, kPosterAt, poster);
                }
                done = true;
                return obj;
            }
        }
    }
    const std::u16string* name = shape.GetPictureName();
    const char16_t* label = name ? name->c_str() : nullptr;
    // The model has no transparent colour for pictures: a raster picture that names one is stored
    // with that colour made transparent.
    uint32_t key = 0;
    // A key colour counts when its top byte is 0, plain RGB, or 8, a scheme reference; other forms
    // are ignored. Files of picture type 21 keep their bytes.
    const bool keyed = dynamic_cast<const drawObjPictureFrame*>(&shape) && shape.GetParameterSet().FindValue(263, key) &&
                       ((key >> 24) == 0 || (key >> 24) == (kSchemeFlag >> 24)) && GetPictureType(*file) != 21;
    if (keyed) key = ResolvePptSchemeColor(&page, key, nullptr);
    uint16_t id = keyed ? AddKeyedPicture(run.doc, *file, label, key)
                              : run.doc.GetBinCache().AddFile(KString(*file), label);
    if (!id) return nullptr;
    RECT crop;
    std::array<int, 4> margins{};  // left, top, right, bottom
    int w = 0, h = 0;
    BinPictureInfo info;
    CVelmarCacheItem* item = run.doc.GetBinCache().FindItem(id);
    // All three conditions matter: without a readable item there is no size to turn the crop
    // fractions into pixels, and the picture is shown whole.
    const bool cropped = shape.GetCropRect(crop) && item && item->GetPictureInfo(info);
    if (cropped) {
        // The item's own size, not the size its present crop leaves.
        w = item->GetWidth();
        h = item->GetHeight();
        // Crop values are signed 16.16 fractions of the picture's side.
        auto margin = [](int32_t c, int side) {
            // For a side of 199 pixels the fraction 0x4000, a quarter, gives 0.25 * 200 + 0.5 and
            // so 50.
            return c ? Truncate<int>(static_cast<double>(c) / 65536 * (side + 1.0) + 0.5) : 0;
        };
        margins = {margin(crop.left, w), margin(crop.top, h), margin(crop.right, w), margin(crop.bottom, h)};
    }
    // Has to come before SetCropMargins below, which writes to the item itself: on a shared item
    // it would change the crop of the frames made earlier. The number may have changed, so the
    // item is looked up again.
    id = ItemForCrop(run, id, margins);
    item = run.doc.GetBinCache().FindItem(id);
    if (!item) return nullptr;
    ObjectPtr obj = NewObject(docmodel::kPicture, rect);
    auto* d = obj->as<docmodel::PictureData>();
    d->itemNumber = id;
    d->pictureType = static_cast<int16_t>(keyed ? item->GetKind() : GetPictureType(*file));
    if (cropped) {
        SetAreaLong(*obj, kPictureWidthAt, w);
        SetAreaLong(*obj, kPictureWidthAt + 4, h);
        // The margins are held as left, top, right, bottom, but both setters take left, right,
        // top, bottom.
        docmodel::SetPictureCropMargins(*obj, {margins[0], margins[2], margins[1], margins[3]});
        item->SetCropMargins(margins[0], margins[2], margins[1], margins[3]);
    }
    if (const auto* pic = dynamic_cast<const drawObjPictureFrame*>(&shape)) {
        const PictureProperties& p = pic->Picture();
        const uint8_t mode = (p.pictureFlags & 0xFF) == 4 ? 1 : (p.pictureFlags & 0xFF) == 6 ? 2 : 0;
        // Brightness is a signed 16.16 fraction with one half as full scale: 0x4000 gives 50. The
        // clamps keep the value within -100 to 100 and so within a signed byte.
        const double b = static_cast<double>(static_cast<int32_t>(p.brightness)) / 65536 * 200;
        const int bright = std::clamp(static_cast<int>(std::isfinite(b) ? std::clamp(b, -1e6, 1e6) : 0), -100, 100);
        // The ratio is cut to hundredths, with 0.005 added first for rounding. An unchanged
        // contrast, 65536, gives ratio 1.00, position 50 and contrast 0; twice that gives position
        // 75 and contrast 50.
        const double ratio = (static_cast<double>(static_cast<int32_t>(p.contrast)) / 65536 + 0.005) * 100;
        const int r = static_cast<int>(std::clamp(ratio, -1e9, 1e9));
        const int contrast = 2 * LookupPptContrast(static_cast<float>(r * 0.01)) - 100;
        obj->areaPlain[kColourModeAt] = mode;
        obj->areaPlain[kColourModeAt + 1] = static_cast<uint8_t>(static_cast<int8_t>(bright));
        obj->areaPlain[kColourModeAt + 2] = static_cast<uint8_t>(static_cast<int8_t>(contrast));
    }
    return obj;
}

// A picture has no line of its own: the border a picture frame gives is an unfilled rectangle on its
// frame, grouped with the picture. A turned picture keeps its plain form (pictures are not turned).
ObjectPtr WithPictureBorder(const CPptDrawObjectCtrl& page, const drawObject& shape, ObjectPtr picture) {
    if (!picture || (shape.GetLineBoolProps() & 0x80008) != 0x80008 || shape.GetRotation() != 0) return picture;
    // Takes the picture's rectangle before the picture is moved into the group. The outline is
    // appended after the picture, and the group, created empty, gets its extent from the update at
    // the end.
    ObjectPtr border = NewObject(docmodel::kRectangle, picture->rect);
    ConvertPptLine(&page, border->as<docmodel::RectData>()->line, shape);
    ObjectPtr group = NewObject(docmodel::kGroup, {});
    docmodel::AppendGroupChild(*group, std::move(picture));
    docmodel::AppendGroupChild(*group, std::move(border));
    geometry::UpdateObjectGeometry(*group, true, false);
    return group;
}

ObjectPtr ConvertTextShape(ConvertRun& run, const CPptDrawObjectCtrl& page, const drawObject& shape,
                           int placeholderType, bool master, bool required, ObjectPtr existing, bool useStyle) {
    const CTextboxStr* box = shape.GetText();
    std::u16string text = box ? box->text : std::u16string();
    // required is set when text is added to a shape converted as something else; without text that
    // object, possibly null, goes back unchanged.
    if (required && text.empty()) return existing;
    // A line break (11) stays itself: the text conversion continues its paragraph after it.
    for (char16_t& c : text)
        if (c == u'\r') c = u'\n';
    // With an object given, the text goes into that object's layout; without one a text box is
    // created. Either way the caller gets back the object that was passed in, so pointers recorded
    // to it stay valid.
    ObjectPtr obj = std::move(existing);
    if (obj) {
        docmodel::InitTextLayout(*obj, run.doc.context().environment);
    } else {
        obj = NewObject(docmodel::kTextBox, PptRectToModel(shape.GetAnchorRect()));
        auto* d = obj->as<docmodel::TextBoxData>();
        d->fill = docmodel::FillRecord::OfType(1);
        std::get<docmodel::SolidFill>(d->fill.body).color.entry.kind = 128;
        if (master && placeholderType) obj->placeholderKind = static_cast<uint8_t>(placeholderType);
    }
    if (!text.empty()) ConvertPptText(run, page, shape, placeholderType, *obj, text, useStyle);
    docmodel::InsetBlock insets;
    insets.flags = static_cast<uint16_t>((shape.Props().textBoolProps & 2) ? 21 : 17);
    // A text set not to wrap keeps its lines whole; unless it sizes its shape to itself nothing else
    // says so.
    if (shape.Props().textWrap == 0) insets.flags |= 2;
    else insets.flags |= docmodel::InsetBlock::kNoWrap;
    insets.left = EmuToModel(shape.Props().textLeft);
    insets.top = EmuToModel(shape.Props().textTop);
    insets.right = EmuToModel(shape.Props().textRight);
    insets.bottom = EmuToModel(shape.Props().textBottom);
    if (auto* d = obj->as<docmodel::TextBoxData>()) {
        // A slide placeholder that names no fill, line or text margin of its own shows its master
        // placeholder's.
        uint32_t v = 0;
        // Property 769 marks a slide shape that follows a master placeholder. If the document
        // holds no matching text box, the shape's own properties are used throughout.
        const bool follows = !master && shape.GetParameterSet().FindValue(769, v);
        const docmodel::ObjectRecord* m = follows ? run.doc.FindMasterPlaceholder(placeholderType, docmodel::kTextBox) : nullptr;
        const auto* md = m ? m->as<docmodel::TextBoxData>() : nullptr;
        if (md && md->frame) {
            const docmodel::InsetBlock& mi = md->frame->insets;
            // Each margin is inherited by itself: a slide that sets the left one alone still takes
            // the other three from the master.
            if (!shape.GetParameterSet().FindValue(129, v)) insets.left = mi.left;
            if (!shape.GetParameterSet().FindValue(130, v)) insets.top = mi.top;
            if (!shape.GetParameterSet().FindValue(131, v)) insets.right = mi.right;
            if (!shape.GetParameterSet().FindValue(132, v)) insets.bottom = mi.bottom;
        }
        docmodel::TextFrameRecord frame;
        frame.insets = insets;
        frame.textBox = obj->rect;
        d->frame = frame;
        // Property 447 decides for the fill and 511 for the line: where a follower lacks one, the
        // master's is copied. Otherwise the shape's own is converted, and a line that is not shown
        // leaves the text box's default in place.
        if (md && !shape.GetParameterSet().FindValue(447, v)) {
            d->secondFill = md->secondFill;
        } else {
            FillRecord second;
            ConvertPptFill(&page, second, shape, &run.doc, &run.reader);
            d->secondFill = std::move(second);
        }
        if (md && !shape.GetParameterSet().FindValue(511, v)) d->line = md->line;
        else if ((shape.GetLineBoolProps() & 0x80008) == 0x80008) ConvertPptLine(&page, d->line, shape);
    } else if (obj->textLayout) {
        obj->textLayout->insets = insets;
    }
    return obj;
}

void ApplyShadow(const drawObject& shape, ObjectRecord& obj) {
    const int type = shape.GetShadowType();
    // Shadows of other types are not converted, and the object gets none.
    if (type != 0 && type != 1) return;
    docmodel::ShadowRecord shadow;
    shadow.kind = 2;
    docmodel::ColorRecord colour;
    colour.entry = ConvertPptColorIndex(shape.GetShadowColor());
    docmodel::SetShadowColour(shadow, colour);
    // An absent offset counts as 25400 EMU, two points, which is 455 document units.
    shadow.xOffset = EmuToModel(PropOr(shape, 517, 25400));
    shadow.yOffset = EmuToModel(PropOr(shape, 518, 25400));
    docmodel::SetObjectShadow(obj, &shadow);
}

void RecordShapeId(ConvertRun& run, const CPptDrawObjectCtrl& page, const ObjectItem& item, const drawObject& shape,
                   ObjectRecord* obj) {
    const auto& rules = page.ConnectorRules();
    const uint32_t id = item.shapeId;
    for (size_t i = 0; i < rules.size(); ++i) {
        const CConnectorInfo& r = rules[i];
        // Objects are recorded only when a connector rule names their shape, as one of the two
        // ends or as the connector itself.
        if (r.shapeA != id && r.shapeB != id && r.connector != id) continue;
        run.shapeIds.emplace(id, obj);
        if (r.connector == id)
            for (int k = 0; k < 3; ++k) run.ruleAdjust[i].push_back(shape.GetAdjustValue(k));
        return;
    }
}

// The kinds the object transforms turn (connectors turn their ends while they are converted).
bool Rotates(int kind) {
    // Left out are text boxes, pictures, OLE objects and media, which keep their upright form, and
    // connectors.
    switch (kind) {
        case docmodel::kLine: case docmodel::kRectangle: case docmodel::kEllipse: case docmodel::kPie:
        case docmodel::kShape: case docmodel::kPolygon: case docmodel::kGroup: case docmodel::kArray:
        case docmodel::kDimension: case docmodel::kActionButton: case docmodel::kPreset:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace {
// Placeholder atom ids of notes pages and their master, and the document's placeholder kinds for them.
constexpr uint8_t kPptMasterNotesSlideImage = 5, kPptMasterNotesBody = 6, kPptNotesSlideImage = 11, kPptNotesBody = 12;
constexpr int kNotesSlideImagePlaceholder = 12, kNotesBodyPlaceholder = 13;
}  // namespace

int MapPptPlaceholderKind(int kind) {
    // The first four kinds trade places in pairs, 5 to 8 keep their numbers and 9 is the notes
    // body. 0 means the shape is no placeholder, which lets ConvertPptShape try the placeholder
    // atom.
    switch (kind) {
        case 1: return 3;
        case 2: return 4;
        case 3: return 1;
        case 4: return 2;
        case 5: case 6: case 7: case 8: return kind;
        case 9: return 13;
        default: return 0;
    }
}

ObjectPtr ConvertPptShape(ConvertRun& run, const CPptDrawObjectCtrl& page, const ObjectItem& item, bool master,
                          bool useStyle) {
    const drawObject* shape = item.GetDrawObject();
    const bool group = item.IsGroup() && item.code == kGroupCode;
    int kind = group ? 0 : item.GetObjectKind();
    // A group may come without a shape record of its own, which is why the steps after the switch
    // test shape before using it.
    if (!shape && !group) return nullptr;
    // A rectangle with a text record becomes a text box, which carries fill and line itself, even
    // when the text is empty.
    if (kind == 2 && shape->GetText()) kind = 7;
    int placeholder = shape ? MapPptPlaceholderKind(shape->GetPlaceholderType()) : 0;
    // The notes master's slide image and notes body are known by their placeholder atom alone (the
    // image has no text): the printed notes page is laid out by them.
    if (shape && placeholder == 0) {
        const uint8_t id = shape->PlaceholderId();
        if (id == kPptNotesSlideImage || id == kPptMasterNotesSlideImage) placeholder = kNotesSlideImagePlaceholder;
        if (id == kPptNotesBody || id == kPptMasterNotesBody) placeholder = kNotesBodyPlaceholder;
    }
    ObjectPtr obj;
    bool textDone = false;
    switch (kind) {
        case 0: {
            // Groups nest by recursion, so the depth is limited to keep a deeply nested file from
            // exhausting the stack. Children are converted without useStyle.
            if (run.groupDepth > 64) return nullptr;
            const auto& g = static_cast<const GroupObject&>(item);
            obj = NewObject(docmodel::kGroup, {});
            ++run.groupDepth;
            for (int32_t i = 0; i < g.GetChildCount(); ++i)
                if (ObjectPtr child = ConvertPptShape(run, page, *g.GetChild(i), master, false))
                    docmodel::AppendGroupChild(*obj, std::move(child));
            --run.groupDepth;
            // A group none of whose children could be converted is dropped; it would have no
            // extent to compute.
            if (docmodel::GroupMembers(*obj)->empty()) return nullptr;
            geometry::UpdateObjectGeometry(*obj, true, false);
            break;
        }
        case 1: case 12: obj = ConvertLineShape(page, *shape); break;
        case 2: obj = ConvertBox(run, page, *shape, false); break;
        case 3: obj = ConvertBox(run, page, *shape, true); break;
        case 4: obj = ConvertEllipse(run, page, *shape); break;
        case 6: {
            bool media = false;
            obj = ConvertPicture(run, page, *shape, media);
            if (obj && media) {
                geometry::UpdateObjectGeometry(*obj, true, true);
                obj->placeholderKind = static_cast<uint8_t>(placeholder);
                RecordShapeId(run, page, item, *shape, obj.get());
                ApplyActions(run, *shape, *obj);  // a sound or movie plays on its click
                return obj;
            }
            obj = WithPictureBorder(page, *shape, std::move(obj));
            break;
        }
        case 7:
            obj = ConvertTextShape(run, page, *shape, placeholder, master, false, nullptr, useStyle);
            textDone = true;
            break;
        case 9: obj = ConvertFreeform(run, page, *shape); break;
        case 13: obj = ConvertConnector(run, page, *shape); break;
        case 16: obj = ConvertActionButton(run, page, *shape); break;
        case 18: obj = ConvertPreset(run, page, *shape); break;
        default: break;  // no object of its own; a text still makes a text box below
    }
    if (obj && shape) {
        // Done before the text step, which returns the same object, so the recorded pointer still
        // holds. For a bordered picture it is the group that is recorded.
        RecordShapeId(run, page, item, *shape, obj.get());
        ApplyActions(run, *shape, *obj);
        obj->placeholderKind = static_cast<uint8_t>(placeholder);
    }
    // Text in any other kind is added to its object. If the shape gave none, a text box stands in
    // for it, as with an unsupported kind or a freeform that could not be drawn.
    if (!textDone && shape && shape->GetText() && !shape->GetText()->text.empty())
        obj = ConvertTextShape(run, page, *shape, placeholder, master, true, std::move(obj), false);
    if (!obj) return nullptr;
    geometry::UpdateObjectGeometry(*obj, true, true);
    // Tests the kind of the object made, not of the shape, because a rectangle may have become a
    // text box and a bordered picture a group.
    if (shape && shape->GetRotation() != 0 && Rotates(obj->kind)) {
        int r = AdjustRotationForFlips(NormalizeAngle(shape->GetRotation()), kind, shape->GetShapeFlags());
        r = NormalizeAngle(r);
        // The step takes tenths of a degree: an unflipped shape at 30 degrees arrives here as 330
        // and is passed as 3300. The geometry is updated before the turn, for the upright box, and
        // again after it.
        geometry::ApplyTransformStep(obj->transform, geometry::kStepRotate, r * 10, false);
        geometry::UpdateObjectGeometry(*obj, true, true);
    }
    if (shape) ApplyShadow(*shape, *obj);
    return obj;
}

}  // namespace pptimport
