/*
 * Copies, numbers, tests and empties drawing objects, and edits the fill, colour, shadow, text,
 * inset, point and action records attached to them. CopyDrawObject is the centre: it copies the
 * common fields, drops the extras dst had, takes over those of src, copies the kind-specific data
 * and lets FinishCopy repair the result, recursing into nested objects. Object numbers come from
 * one shared counter through NumberObjects. The kind number and the data variant have to agree,
 * since tests switch on the kind and then read the matching variant; several return false when the
 * variant does not fit.
 */
#include "docmodel/object_ops.h"

#include <algorithm>
#include <cmath>

#include "docmodel/environment.h"

namespace docmodel {

namespace {

// Indexed directly by kind number, 0 to 26, so the order and the count of 27 must stay in step
// with the range test in KindDisplayName.
constexpr std::u16string_view kKindNames[] = {
    u"없음", u"선",   u"사각형",   u"타원",   u"파이",     u"코드",     u"도형",   u"다각형",     u"그림",
    u"글자", u"그룹", u"블랜드",   u"배열",   u"클립아트", u"외부개체", u"글상자", u"치수기입선", u"연결선",
    u"표",   u"차트", u"실행단추", u"동영상", u"소리",     u"워드아트", u"도형",   u"OLE개체",    u"",
};

// These five kinds still have display names, but IsKindKnown refuses them, so copying and freeing
// treat them like numbers out of range.
bool NeverUsable(int kind) {
    return kind == 5 || kind == 11 || kind == 14 || kind == 19 || kind == 23;
}

// Pulls stop positions, on a scale of 0 to 100, inside the two margins. A position exactly on a
// margin stays; one beyond it lands one unit inside. With marginLow 10 and marginHigh 20, position
// 4 becomes 11, 95 becomes 79 and 80 is kept.
void ClampStops(GradientFill& g) {
    if (!g.stops) return;
    for (int i = 0; i < g.usedStops(); ++i) {
        int16_t& p = g.stops->positions[static_cast<size_t>(i)];
        if (p < g.marginLow) p = static_cast<int16_t>(g.marginLow + 1);
        if (p > 100 - g.marginHigh) p = static_cast<int16_t>(99 - g.marginHigh);
    }
}

// After a struct copy: the fix-ups a deep copy makes beyond duplicating owned blocks.
void FinishCopy(ObjectRecord& obj) {
    // An effect record with zero flags counts as no effect, the same rule CopyObjectExtras
    // applies.
    if (obj.effect && obj.effect->flags == 0) obj.effect.reset();
    if (FillRecord* f = ObjectFill(obj))
        if (auto* g = std::get_if<GradientFill>(&f->body)) ClampStops(*g);
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, GroupData>) {
                for (auto& m : d.members) {
                    m->runningNumber = 0;
                    m->paintWord = m->pendingPaint = 0;
                    m->tail248 = 0;
                    // Recursion comes first, so a nested group's own members are numbered before
                    // it; NumberObjects then numbers m and passes over members that already have a
                    // positive number. With the counter at 10, a member group holding two lines
                    // ends up as 12 and its lines as 10 and 11.
                    FinishCopy(*m);
                    NumberObjects(*m);
                }
            } else if constexpr (std::is_same_v<T, ArrayData>) {
                if (d.templ) {
                    d.templ->runningNumber = 0;
                    FinishCopy(*d.templ);
                    NumberObjects(*d.templ);
                }
            } else if constexpr (std::is_same_v<T, ActionButtonData>) {
                // The inner object of a button, like the content of a table cell below, is
                // repaired but gets no new number here, unlike group members and array templates.
                if (d.inner) FinishCopy(*d.inner);
            } else if constexpr (std::is_same_v<T, TableData>) {
                for (auto& c : d.cells) {
                    if (auto* g = std::get_if<GradientFill>(&c.fill.body)) ClampStops(*g);
                    if (c.content) FinishCopy(*c.content);
                }
                // A table without cells must not keep a column or row count that promises some.
                if (d.cells.empty()) d.columns = d.rows = 0;
            } else if constexpr (std::is_same_v<T, ConnectorData>) {
                // The copy starts without a route, whatever the source connector held.
                d.route.clear();
            } else if constexpr (std::is_same_v<T, PictureData>) {
                // Frames survive only together with a positive count. The reverse is allowed: a
                // positive count stays even when there are no frames, a state IsObjectUsable
                // accepts for picture type 21.
                if (!d.frames || d.frameCount <= 0) {
                    d.frames.reset();
                    if (d.frameCount <= 0) d.frameCount = 0;
                }
            } else if constexpr (std::is_same_v<T, OleData>) {
                // Data without a positive length is dropped, so later code need not weigh one
                // against the other.
                if (d.dataLength <= 0) d.data.reset();
            }
        },
        obj.data);
}

// Shared by the full copy and by CopyObjectExtras with kCopyAttributes, so a field added here
// travels on both paths.
void CopyAttributes(ObjectRecord& dst, const ObjectRecord& src) {
    dst.protection = src.protection;
    dst.state = src.state;
    dst.styleNumber = src.styleNumber;
    dst.layer = src.layer;
    dst.pageFormByte = src.pageFormByte;
    dst.placeholderKind = src.placeholderKind;
}

void CopyCommonPart(ObjectRecord& dst, const ObjectRecord& src) {
    dst.kind = src.kind;
    dst.bounds = src.bounds;
    dst.frame = src.frame;
    CopyAttributes(dst, src);
    dst.rect = src.rect;
    dst.areaPlain = src.areaPlain;
}

}  // namespace

// Gatekeeper for copying, freeing and the usability test. Kind 0 fails although it has a display
// name.
bool IsKindKnown(int kind) {
    return kind >= 1 && kind <= 26 && !NeverUsable(kind);
}

std::u16string_view KindDisplayName(int kind) {
    if (kind < 0 || kind > 26) return {};
    return kKindNames[kind];
}

ObjectPtr CreateDrawObject(uint16_t layer) {
    auto obj = std::make_unique<ObjectRecord>();
    obj->layer = layer;
    return obj;
}

ObjectPtr CreateDrawObject240() {
    return std::make_unique<ObjectRecord>();
}

namespace {
// Running object numbers, one series for the process, never reset: copies of objects are numbered
// wherever they are made, most of them (drawing, outlines, table edits) outside any document.
int32_t& RunningObjectNumber() {
    static int32_t next = 1;
    return next;
}
}  // namespace

// Gives obj a new number unconditionally, but members only when theirs is zero or negative; a
// member that is already numbered is skipped together with everything below it. With the counter
// at 40 and members numbered 0, 12 and 0, the group gets 40 and the members end as 41, 12 and 42.
void NumberObjects(ObjectRecord& obj) {
    int32_t& counter = RunningObjectNumber();
    obj.runningNumber = counter;
    // The addition is done unsigned because overflow of a signed counter would be undefined
    // behaviour.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
    if (auto* members = GroupMembers(obj))
        for (auto& m : *members)
            if (m->runningNumber <= 0) NumberObjects(*m);
}

// Takes ownership of obj in either case: when group holds no member list, the object is dropped
// with the parameter. No number is assigned here.
void AppendGroupChild(ObjectRecord& group, ObjectPtr obj) {
    if (auto* members = GroupMembers(group)) members->push_back(std::move(obj));
}

// Asks whether the object has enough content for its kind, beyond the kind being accepted. The
// null tests on the variant make a kind whose data is of another type count as unusable.
// Containers are checked one level deep: a group needs a member and an array a template, but
// neither is tested in turn.
bool IsObjectUsable(const ObjectRecord& obj) {
    if (!IsKindKnown(obj.kind)) return false;
    switch (obj.kind) {
        case 6: {
            auto* d = obj.as<PathData>();
            return d && d->points.size() >= 2;
        }
        case 8: {
            auto* d = obj.as<PictureData>();
            return d && d->frameCount > 0 && (d->frames.has_value() || d->pictureType == 21);
        }
        case 10: {
            auto* m = GroupMembers(obj);
            return m && !m->empty();
        }
        case 12: {
            auto* d = obj.as<ArrayData>();
            return d && d->templ;
        }
        case 20: {
            auto* d = obj.as<ActionButtonData>();
            return d && d->inner;
        }
        case 21:
        // Either a path or embedded data with a positive length is enough.
        case 22: {
            auto* d = obj.as<MediaData>();
            return d && (d->path.has_value() || (d->data.has_value() && d->dataLength > 0));
        }
        default:
            return true;
    }
}

bool IsGroupObject(const ObjectRecord* obj) {
    return obj && obj->kind == kGroup;
}

// Searches by object identity through all nesting levels. A group is not a member of itself. An
// object of group kind must really hold group data, because the member list is dereferenced
// without a test.
bool IsGroupMember(const ObjectRecord* group, const ObjectRecord* obj) {
    if (!group || !obj || !IsGroupObject(group)) return false;
    for (const auto& m : *GroupMembers(*group)) {
        if (m.get() == obj) return true;
        if (IsGroupObject(m.get()) && IsGroupMember(m.get(), obj)) return true;
    }
    return false;
}

// Returns 1 as soon as one qualifying object is found in the tree. The first set of kinds
// qualifies in every mode, the second only in mode 2. Groups and arrays have no vote of their own
// and answer for their contents, so an empty group yields 0.
int ObjectTreeContains(const ObjectRecord& obj, int mode) {
    switch (obj.kind) {
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 9:
        // A button qualifies by itself; its inner object is not looked at.
        case 20:
        case 24:
            return 1;
        case 1:
        case 8:
        case 15:
        case 16:
        case 17:
            return mode == 2 ? 1 : 0;
        case 10:
            for (const auto& m : *GroupMembers(obj))
                if (ObjectTreeContains(*m, mode)) return 1;
            return 0;
        case 12: {
            auto* d = obj.as<ArrayData>();
            return d && d->templ ? ObjectTreeContains(*d->templ, mode) : 0;
        }
        default:
            return 0;
    }
}

bool IsFillEmpty(const FillRecord* fill) {
    return !fill || fill->type() == 0;
}

// Makes dst a deep copy of src and returns 1, or 0 for a refused kind, in which case dst has still
// been changed. The running number of dst is left as it was; only nested group members and array
// templates are numbered, so a caller that needs a number for the top object calls NumberObjects.
int CopyDrawObject(ObjectRecord& dst, const ObjectRecord& src) {
    // Copying onto itself has to stop here, because the resets below would wipe the extras before
    // they could be read.
    if (&dst == &src) return IsKindKnown(src.kind) ? 1 : 0;
    CopyCommonPart(dst, src);
    // CopyObjectExtras leaves dst alone where src has nothing, so old extras must be cleared first
    // or they would survive into the copy.
    dst.transform.reset();
    dst.link.reset();
    dst.textLayout.reset();
    dst.actions.reset();
    dst.effect.reset();
    CopyObjectExtras(dst, src, kCopyAllExtras);
    if (!IsKindKnown(src.kind)) {
        // Refused kinds own nothing of their area; the copy keeps only its common part and extras.
        dst.data = std::monostate{};
        return 0;
    }
    dst.data = src.data;
    FinishCopy(dst);
    return 1;
}

// The layer argument does not last: CopyDrawObject overwrites it with the layer of src. Even for a
// refused kind the caller receives an object, holding just the common part and extras.
ObjectPtr CloneDrawObject(const ObjectRecord& src, uint16_t layer) {
    auto obj = CreateDrawObject(layer);
    CopyDrawObject(*obj, src);
    return obj;
}

// Merges the extras chosen by mask. An extra missing in src leaves the one in dst untouched, so
// this cannot be used to remove extras; the exception is an effect with zero flags, which clears
// the effect of dst.
void CopyObjectExtras(ObjectRecord& dst, const ObjectRecord& src, uint32_t mask) {
    if ((mask & kCopyTransform) && src.transform) dst.transform = src.transform;
    if ((mask & kCopyLink) && src.link) dst.link = src.link;  // every site and connection it holds
    if ((mask & kCopyTextLayout) && src.textLayout) dst.textLayout = src.textLayout;
    if ((mask & kCopyEffect) && src.effect) {
        if (src.effect->flags != 0)
            dst.effect = src.effect;
        else
            dst.effect.reset();
    }
    if ((mask & kCopyActions) && src.actions) dst.actions = src.actions;
    if (mask & kCopyBounds) {
        dst.bounds = src.bounds;
        dst.frame = src.frame;
    }
    if (mask & kCopyAttributes) CopyAttributes(dst, src);
}

// A source of the wrong kind is turned away before dst is touched, whereas CopyDrawObject alone
// would already have overwritten its common part.
int CopyPolylineObject(ObjectRecord& dst, const ObjectRecord& src) {
    if (src.kind != kShape) return 0;
    return CopyDrawObject(dst, src) ? 1 : 0;
}

// Keeps the kind and swaps in fresh data for it, so kind and variant still agree afterwards. For a
// refused kind nothing is freed, extras included.
int FreeDrawObjectData(ObjectRecord& obj) {
    if (!IsKindKnown(obj.kind)) return 0;
    obj.data = MakeKindData(obj.kind);
    FreeObjectExtras(obj);
    return 1;
}

void FreeObjectExtras(ObjectRecord& obj) {
    obj.transform.reset();
    obj.link.reset();
    obj.textLayout.reset();
    obj.actions.reset();
    obj.effect.reset();
}

// Returns 1 whenever a link record existed, even one without connections. The record outlives the
// call only if it still holds sites.
int FreeObjectConnections(ObjectRecord& obj) {
    if (!obj.link) return 0;
    obj.link->connections.clear();
    obj.link->connectionCount = 0;
    if (obj.link->sites.empty()) obj.link.reset();
    return 1;
}

void FreeFillData(FillRecord& fill) {
    fill.body = NoFill{};
}

// A null src returns 0 and leaves dst as it was. Unlike CopyFillData, this does not move stop
// positions into the margins; it only drops a stop block that has no used stops.
int CopyFillWithStops(FillRecord& dst, const FillRecord* src) {
    if (!src) return 0;
    dst = *src;
    if (auto* g = std::get_if<GradientFill>(&dst.body)) {
        if (g->usedStops() <= 0) {
            g->stops.reset();
            g->stopCount = 0;
        }
    }
    return 1;
}

int CopyFillData(FillRecord& dst, const FillRecord& src) {
    if (&dst == &src) return 1;
    dst = src;
    if (auto* g = std::get_if<GradientFill>(&dst.body)) {
        // The count is brought into range before ClampStops walks the positions: a negative count
        // becomes 0, one above the limit becomes kMaxGradientStops.
        g->stopCount = static_cast<int16_t>(std::clamp<int>(g->stopCount, 0, kMaxGradientStops));
        ClampStops(*g);
    } else if (auto* p = std::get_if<PictureFill>(&dst.body)) {
        // Data and length go together: if either is missing, both are cleared.
        if (!p->data || p->length <= 0) {
            p->data.reset();
            p->length = 0;
        }
    }
    return 1;
}

uint8_t GetFillAlpha(const FillRecord* fill) {
    if (!fill) return 0;
    return std::visit(
        [](const auto& b) -> uint8_t {
            // Chosen at compile time for each fill type: a type with an alpha member takes part
            // without further code here, and the others report 0, as does a null fill.
            if constexpr (requires { b.alpha; }) return b.alpha;
            return 0;
        },
        fill->body);
}

void SetFillAlpha(FillRecord* fill, uint8_t alpha) {
    if (!fill) return;
    std::visit(
        [&](auto& b) {
            if constexpr (requires { b.alpha; }) b.alpha = alpha;
        },
        fill->body);
}

void SetGradientEndAlpha(FillRecord& fill, uint8_t alpha) {
    if (auto* g = std::get_if<GradientFill>(&fill.body)) g->endAlpha = alpha;
}

// With replaceAll, dst becomes a plain copy of src, which must then be another record because dst
// is emptied first. Otherwise dst takes the new fill but keeps its own transparency values.
void ReplaceFillData(FillRecord& dst, const FillRecord& src, bool replaceAll) {
    if (replaceAll) {
        FreeFillData(dst);
        CopyFillData(dst, src);
        return;
    }
    // Both values have to be read before dst is overwritten. If the old fill was no gradient,
    // endAlpha is 0 and a new gradient gets that 0 rather than the value from src.
    uint8_t alpha = GetFillAlpha(&dst);
    auto* oldGradient = std::get_if<GradientFill>(&dst.body);
    uint8_t endAlpha = oldGradient ? oldGradient->endAlpha : 0;
    FillRecord copy;
    CopyFillData(copy, src);
    dst = std::move(copy);
    SetFillAlpha(&dst, alpha);
    SetGradientEndAlpha(dst, endAlpha);
}

void ClearFillRecord(FillRecord& fill) {
    fill.body = NoFill{};
}

// An entry is a direct colour or a palette reference depending on marker, not on kind, which is 1
// in both forms.
void MakeRgbColorEntry(ColorEntry& entry, COLORREF rgb) {
    entry.red = GetRValue(rgb);
    entry.green = GetGValue(rgb);
    entry.blue = GetBValue(rgb);
    entry.kind = 1;
    entry.marker = 0;
    entry.paletteIndex = 0;
}

// Only the low byte of index is kept, so 300 is stored as 44. The colour bytes are set to white.
void MakeIndexedColorEntry(ColorEntry& entry, int index) {
    entry.red = entry.green = entry.blue = 255;
    entry.kind = 1;
    entry.marker = kPaletteMarker;
    entry.paletteIndex = static_cast<uint16_t>(index & 0xFF);
}

void InitSolidFill(FillRecord& fill, COLORREF rgb, uint8_t alpha) {
    SolidFill s;
    MakeRgbColorEntry(s.color.entry, rgb);
    s.alpha = alpha;
    fill.body = s;
}

void InitFillFromColor(FillRecord& fill, const ColorRecord& color, int16_t value16, uint8_t alpha) {
    SolidFill s;
    s.color = color;
    s.value16 = value16;
    s.alpha = alpha;
    fill.body = s;
}

void InitIndexedFill(FillRecord& fill, int index, uint8_t alpha) {
    SolidFill s;
    MakeIndexedColorEntry(s.color.entry, index);
    s.alpha = alpha;
    fill.body = s;
}

void ClearLineRecord(LineRecord& line) {
    line = LineRecord{};
}

// A negative colorIndex means the direct colour rgb. From 0 up the entry becomes a palette
// reference but, unlike in MakeIndexedColorEntry, keeps the bytes of rgb.
void InitTextStyleRecord(TextStyleRecord& style, uint16_t v148, uint16_t v140, uint16_t v146, int colorIndex,
                         COLORREF rgb) {
    style = TextStyleRecord{};
    style.fontIndex = v148;
    style.size = v140;
    style.value146 = v146;
    SolidFill s;
    MakeRgbColorEntry(s.color.entry, rgb);
    if (colorIndex >= 0) {
        s.color.entry.marker = kPaletteMarker;
        s.color.entry.paletteIndex = static_cast<uint16_t>(colorIndex);
    }
    style.fillB.body = s;
}

// Copies the attributes chosen by mask. With the whole range 0xFFFC000 set the record is copied as
// it is, so sizeUnits is taken from src and not recomputed.
void CopyStyleFields(TextAttribute& dst, const TextAttribute& src, uint32_t mask) {
    if ((mask & 0xFFFC000) == 0xFFFC000) {
        dst = src;
        return;
    }
    if (mask & 0x4000) {
        dst.size = src.size;
        // The derived size must follow size. For size 200, 200 * 16384 / 1440 gives 2275, and
        // adding 5 stores 2280.
        dst.sizeUnits = static_cast<int16_t>(src.size * 16384 / 1440 + 5);
    }
    // Pairs of mask bit and flag bit. A selected flag is copied whether set or clear: with mask
    // 0x20000, flags 0x9 and a source without bit 0x1, the result is 0x8.
    static constexpr std::pair<uint32_t, uint16_t> kFlagBits[] = {
        {0x8000, 0x8},    {0x20000, 0x1},   {0x10000, 0x2},  {0x80000, 0x10},
        {0x100000, 0x20}, {0x200000, 0x40}, {0x400000, 0x80}};
    for (auto [m, bit] : kFlagBits)
        if (mask & m) dst.flags = static_cast<uint16_t>((dst.flags & ~bit) | (src.flags & bit));
    if (mask & 0xF000000) dst.fontSet = src.fontSet;
    if (mask & 0x800000) {
        dst.value10 = src.value10;
        dst.value12 = src.value12;
    }
}

// Without a selection bit the change replaces the block entirely. Otherwise just the selected
// flags and sides are taken, converted to the units of block, whose own unit bit 0x1 stays as it
// was.
void ApplyInsetChange(InsetBlock& block, const InsetBlock& change, const RECT& rect) {
    constexpr uint16_t kSelect = 0x100 | 0x200 | 0x1000 | 0x2000 | 0x4000 | 0x8000;
    if ((change.flags & kSelect) == 0) {
        block = change;
        return;
    }
    if (change.flags & 0x100)
        block.flags = static_cast<uint16_t>((block.flags & ~0x2) | (change.flags & 0x2));
    if (change.flags & 0x200)
        block.flags = static_cast<uint16_t>((block.flags & ~0x4) | (change.flags & 0x4));
    InsetBlock c = change;
    // Bit 0x1 set means absolute distances, clear means ten-thousandths of the rectangle's width
    // or height. At width 2000, a relative 806 becomes 161 absolute, and 161 goes back to 805. A
    // side of zero length gives 0 instead of a division by zero.
    if ((block.flags & 1) != (change.flags & 1)) {
        const double w = std::abs(static_cast<double>(rect.right) - rect.left);
        const double h = std::abs(static_cast<double>(rect.bottom) - rect.top);
        const bool toAbsolute = (block.flags & 1) != 0;
        auto conv = [&](int32_t v, double size) -> int32_t {
            if (toAbsolute) return static_cast<int32_t>(std::lround(v * size * 0.0001));
            return size == 0 ? 0 : static_cast<int32_t>(std::lround(v * 10000.0 / size));
        };
        c.left = conv(c.left, w);
        c.right = conv(c.right, w);
        c.top = conv(c.top, h);
        c.bottom = conv(c.bottom, h);
    }
    if (change.flags & 0x1000) block.left = c.left;
    if (change.flags & 0x2000) block.top = c.top;
    if (change.flags & 0x4000) block.right = c.right;
    if (change.flags & 0x8000) block.bottom = c.bottom;
}

// The parameters are not in storage order. Element i of para232 is word 232 + 2 * i, so w242 goes
// to p[5], and word 234, which has no parameter, is set to 0.
void SetTextStyleParagraph(TextStyleRecord& style, uint16_t w232, uint16_t w244, uint16_t w242, uint16_t w226,
                           uint16_t w236, uint16_t w238, uint16_t w240, int32_t v228) {
    auto& p = style.para232;  // words 232, 234, 236, 238, 240, 242, 244
    p[0] = w232;
    p[6] = w244;
    p[5] = w242;
    style.para226 = w226;
    p[2] = w236;
    p[3] = w238;
    p[4] = w240;
    style.para228 = v228;
    p[1] = 0;
    style.color246.entry.kind = 0x80;
    style.color246.entry.marker = 0;
    style.color246.entry.paletteIndex = 0;
}

// Touches three paragraph words and the colour kind; the remaining words, and the marker and index
// of the colour, keep their earlier values.
void SetTextStylePlain(TextStyleRecord& style, uint16_t value) {
    style.para232[0] = value;
    style.para232[6] = 0;
    style.para232[5] = 100;
    style.color246.entry.kind = 0x80;
}

void SetTextStyleColourRecord(TextStyleRecord& style, const ColorRecord& color) {
    style.color246 = color;
}

void ResetEffectEntry(EffectEntry& entry) {
    entry = EffectEntry{};
    entry.word0 = 1;
}

// Zero flags mark the record as holding no effect, so the next object copy leaves it out.
void FreeEffectRecord(ObjectEffectRecord& effect) {
    effect.flags = 0;
    ResetEffectEntry(effect.a);
    ResetEffectEntry(effect.b);
}

void FreePictureData(PictureData& picture) {
    if (picture.frameCount > 0) picture.frames.reset();
    picture.values.clear();
}

void FreeEditScratchRecord(EditScratchRecord& record) {
    record.text.reset();
    record.points.points.clear();
    record.shadowForm.reset();
}

// More than a query: a non-null shadow has its kind set to 2, whatever the answer.
bool ShadowHasOffset(ShadowRecord* shadow) {
    if (!shadow) return false;
    shadow->kind = 2;
    return shadow->xOffset != 0 || shadow->yOffset != 0;
}

// Unpacks the 14 bytes of plain12: six single colour bytes, the palette index in bytes 6 and 7
// with the low byte first, four detail bytes, then plain in 12 and 13, low byte first.
// SetShadowColour writes the same layout, so change both together; an index of 0x0102 is stored as
// 02 01.
ColorRecord GetShadowColour(const ShadowRecord& shadow) {
    const auto& b = shadow.plain12;
    ColorRecord c;
    c.entry = {b[0], b[1], b[2], b[3], b[4], b[5], static_cast<uint16_t>(b[6] | (b[7] << 8))};
    std::copy_n(b.begin() + 8, 4, c.detail.begin());
    c.plain = static_cast<uint16_t>(b[12] | (b[13] << 8));
    return c;
}

void SetShadowColour(ShadowRecord& shadow, const ColorRecord& colour) {
    auto& b = shadow.plain12;
    const ColorEntry& e = colour.entry;
    b[0] = e.red, b[1] = e.green, b[2] = e.blue, b[3] = e.fourth, b[4] = e.kind, b[5] = e.marker;
    b[6] = static_cast<uint8_t>(e.paletteIndex), b[7] = static_cast<uint8_t>(e.paletteIndex >> 8);
    std::copy_n(colour.detail.begin(), 4, b.begin() + 8);
    b[12] = static_cast<uint8_t>(colour.plain), b[13] = static_cast<uint8_t>(colour.plain >> 8);
}

// Returns 0 and changes nothing for kinds outside the list, 1 otherwise, even if there was no
// shadow to remove. A null shadow or one with both offsets zero means removal.
int SetObjectShadow(ObjectRecord& obj, const ShadowRecord* shadow) {
    switch (obj.kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
        case 15:
        case 16:
        case 17:
        case 20:
        case 24:
            break;
        default:
            return 0;
    }
    if (shadow && (shadow->xOffset != 0 || shadow->yOffset != 0)) {
        // The transform record is created only when a shadow has to be stored; removal clears the
        // shadow and keeps the record.
        if (!obj.transform) obj.transform.emplace();
        obj.transform->shadow = *shadow;
    } else if (obj.transform) {
        obj.transform->shadow.reset();
    }
    return 1;
}

// Fewer than two points make no path, so dst ends up empty, though word0 is still taken over.
void CopyPointList(PointList& dst, const PointList& src) {
    dst.word0 = src.word0;
    if (src.points.size() >= 2)
        dst.points = src.points;
    else
        dst.points.clear();
}

void FreePointList(PointList& list) {
    list.points.clear();
}

// Right and bottom are the largest coordinates found, not one past them, which is why
// ScalePointList adds 1 to get a size.
RECT GetPointListBounds(const PointList& list) {
    RECT r;
    if (list.points.empty()) return r;
    r = {list.points[0].x, list.points[0].y, list.points[0].x, list.points[0].y};
    for (const auto& p : list.points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// Scales about the origin, not about the corner of the box, so points away from 0 also move.
// Targets below 100 are raised to 100. With x from 0 to 199 and width 400 the factor is 400 / 200
// = 2, and 199 becomes 398.
void ScalePointList(PointList& list, int width, int height) {
    if (list.points.empty()) return;
    const RECT b = GetPointListBounds(list);
    // The added 1 also keeps the divisor above zero when the points share one coordinate.
    const double w = static_cast<double>(b.right) - b.left + 1;
    const double h = static_cast<double>(b.bottom) - b.top + 1;
    const double sx = std::max(width, 100) / w, sy = std::max(height, 100) / h;
    for (auto& p : list.points) {
        p.x = static_cast<int32_t>(std::lround(p.x * sx));
        p.y = static_cast<int32_t>(std::lround(p.y * sy));
    }
}

// Replaces an existing text layout as a whole, including its text, with one built from the
// defaults of the environment.
void InitTextLayout(ObjectRecord& obj, const DocEnvironment& env) {
    TextLayoutRecord t;
    t.insets = {1, 1613, 806, 1613, 806};
    t.attr = env.defaultTextAttr;
    t.color = env.defaultColor;
    t.word54 = env.defaultColorTail;
    t.word56 = 36;
    obj.textLayout = std::move(t);
}

void FreeTextLayout(ObjectRecord& obj) {
    obj.textLayout.reset();
}

// On a null container out keeps its old content; otherwise it is emptied before saving.
bool GetTextStorageXml(const ZTextContainer* container, std::string& out) {
    if (!container) return false;
    out.clear();
    container->SaveXml(out);
    return true;
}

namespace {
// Without a zero byte the whole vector is used.
std::string UpToZero(const std::vector<uint8_t>& bytes) {
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return std::string(bytes.begin(), end);
}
}  // namespace

// Delivers text in one of two ways: live text comes back as a pointer with out left empty, stored
// text goes into out with a null result. Null and an empty out together mean no text was found.
// The container still belongs to obj, so the pointer must not outlive it.
const ZTextContainer* GetTextLayoutString(std::string& out, bool fromLayout, const ObjectRecord& obj) {
    out.clear();
    const TextBody* body = nullptr;
    if (fromLayout) {
        if (obj.textLayout) body = &obj.textLayout->text;
        if (body && body->isLive()) return body->live.get();
        if (body) out = UpToZero(body->bytes);
        return nullptr;
    }
    if (auto* t = obj.as<TextData>()) {
        out = UpToZero(t->text.bytes);
    } else if (auto* b = obj.as<TextBoxData>()) {
        if (b->text.isLive()) return b->text.live.get();
        if (b->text.length >= 0) {
            // The stored length is limited by the bytes present: length 10 with 6 bytes yields 6.
            // Zero bytes within the count are kept, unlike in the other branches.
            size_t n = std::min(b->text.bytes.size(), static_cast<size_t>(b->text.length));
            out.assign(b->text.bytes.begin(), b->text.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        } else {
            // A length that is neither a count nor the live mark: read up to the zero and leave it.
            out = UpToZero(b->text.bytes);
        }
    }
    return nullptr;
}

// A path counts as a flat 512 whatever its length, so a path with 1000 bytes of data gives 1512.
// Data without a positive length adds nothing.
int64_t MediaRecordStoredSize(const MediaReference& media) {
    int64_t size = 0;
    if (media.path) size += 512;
    if (media.data && media.dataLength > 0) size += media.dataLength;
    return size;
}

// Cuts the path to at most kPathUnits - 1 UTF-16 units, one short of the full buffer.
std::u16string FitPathBuffer(std::u16string_view path) {
    return std::u16string(path.substr(0, std::min<size_t>(path.size(), kPathUnits - 1)));
}

// Keeps one entry per event: an existing entry is reused, otherwise one is appended. Neither
// target nor soundPath may view text inside this table, since the entry is reset, and the list may
// be reallocated, before they are read.
void SetObjectAction(ObjectActionTable& table, uint16_t event, uint16_t kind, uint16_t parameter,
                     std::u16string_view target, uint16_t value1, uint16_t value2,
                     std::u16string_view soundPath) {
    auto it = std::find_if(table.entries.begin(), table.entries.end(),
                           [&](const ActionEntry& e) { return e.event == event; });
    ActionEntry& e = it != table.entries.end() ? *it : table.entries.emplace_back();
    // Resetting first keeps an old sound path from surviving when the new soundPath is empty.
    e = ActionEntry{};
    e.event = event;
    e.kind = kind;
    e.parameter = parameter;
    e.target = FitPathBuffer(target);
    e.media.kind = value1;
    e.media.word2 = value2;
    if (!soundPath.empty()) e.media.path = FitPathBuffer(soundPath);
}

// Replaces the whole table; actions the object already had are not merged.
void SetObjectActions(ObjectRecord& obj, const ObjectActionTable& table) {
    obj.actions = table;
}

}  // namespace docmodel
