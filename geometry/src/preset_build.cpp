// Preset shapes built into drawing objects: one part, or a group of parts with their shades.
#include "geometry/presetshade.h"
#include "geometry/presetshape.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "docmodel/object_ops.h"
#include "geometry/numeric.h"

namespace geometry {

namespace {

using docmodel::FillRecord;
using docmodel::LineRecord;
using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

// Two 16-bit words held in the first four bytes of a colour entry (low byte first).
template <class F>
void EntryWords(docmodel::ColorEntry& e, F&& f) {
    // Joins the bytes into words, lets f change them by reference and splits them again. Red 0x34
    // and green 0x12 read as lo = 0x1234.
    uint16_t lo = static_cast<uint16_t>(e.red | (e.green << 8)),
             hi = static_cast<uint16_t>(e.blue | (e.fourth << 8));
    f(lo, hi);
    e.red = static_cast<uint8_t>(lo), e.green = static_cast<uint8_t>(lo >> 8);
    e.blue = static_cast<uint8_t>(hi), e.fourth = static_cast<uint8_t>(hi >> 8);
}

// Index 14 plus the starting offset 2 gives fill offset 16, and index 16 gives offset 18. The
// array must hold at least 18 bytes.
template <class F, size_t N>
void LeadWords(std::array<uint8_t, N>& lead, F&& f) {
    // The lead bytes start at fill offset 2.
    uint16_t lo = static_cast<uint16_t>(lead[14] | (lead[15] << 8)),
             hi = static_cast<uint16_t>(lead[16] | (lead[17] << 8));
    // f may change either word; both are written back afterwards, changed or not.
    f(lo, hi);
    lead[14] = static_cast<uint8_t>(lo), lead[15] = static_cast<uint8_t>(lo >> 8);
    lead[16] = static_cast<uint8_t>(hi), lead[17] = static_cast<uint8_t>(hi >> 8);
}

// The 16-bit words at fill offsets 16 and 18 as the fill bodies name them: a solid fill's own values,
// the second colour's first four bytes in two-colour, gradient and pattern fills, the leading bytes
// of picture and other fills.
template <class F>
void WithWords(FillRecord& fill, F&& f) {
    // The generic lambda is compiled once per fill type, and the constexpr tests keep just the
    // branch that fits. A type matching no branch never calls f, so callers need a sensible value
    // of their own beforehand.
    std::visit(
        [&f](auto& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, docmodel::SolidFill>) {
                // Both values pass through f as unsigned words and are cast back, which keeps the
                // bit pattern of negative numbers.
                auto lo = static_cast<uint16_t>(body.value16), hi = static_cast<uint16_t>(body.value18);
                f(lo, hi);
                body.value16 = static_cast<int16_t>(lo), body.value18 = static_cast<int16_t>(hi);
            } else if constexpr (std::is_same_v<T, docmodel::TwoColorFill> ||
                                 std::is_same_v<T, docmodel::GradientFill>) {
                EntryWords(body.second.entry, f);
            } else if constexpr (std::is_same_v<T, docmodel::PatternFill>) {
                // Pattern fills keep these words in the background colour, not the foreground one.
                EntryWords(body.background.entry, f);
            } else if constexpr (std::is_same_v<T, docmodel::PictureFill> ||
                                 std::is_same_v<T, docmodel::OtherFill>) {
                LeadWords(body.lead, f);
            }
        },
        fill.body);
}

// Gives null when the object cannot be created, which the callers test before touching its data.
ObjectPtr NewObject(uint16_t kind) {
    ObjectPtr obj = docmodel::CreateDrawObject(0);
    if (obj) obj->setKind(kind);
    return obj;
}

// Adds in 64 bits and clamps afterwards, so a shape near the limit of the coordinates does not
// wrap round to the other side.
RECT Moved(const RECT& r, POINT o) {
    return {ClampToInt(int64_t{r.left} + o.x), ClampToInt(int64_t{r.top} + o.y),
            ClampToInt(int64_t{r.right} + o.x), ClampToInt(int64_t{r.bottom} + o.y)};
}

}  // namespace

// Reads the word at offset 16, or 0 for a fill that has no such words.
int16_t GetFillShadeWord(const FillRecord& fill) {
    int16_t word = 0;
    // WithWords writes its words back and so needs a fill it may change; the copy keeps the
    // caller's fill untouched.
    FillRecord copy = fill;
    WithWords(copy, [&word](uint16_t& lo, uint16_t&) { word = static_cast<int16_t>(lo); });
    return word;
}

// Replaces the word at offset 16; the one at offset 18 is written back as it was.
void SetFillShadeWord(FillRecord& fill, int16_t word) {
    WithWords(fill, [word](uint16_t& lo, uint16_t&) { lo = static_cast<uint16_t>(word); });
}

// Turns one outline, given relative to the shape's corner, into a drawing object placed at origin.
// It returns null for a code it does not handle, for a path of fewer than two points, or when no
// object can be created. The withLine argument is read in the rectangle branch alone.
ObjectPtr CVelmarBasicShape::MakePartObject(const CBasicShapeObj& shape, POINT origin,
                                            PresetOutline&& outline, bool withLine, const LineRecord& line,
                                            const FillRecord& fill) {
    switch (outline.code) {
        case kPartPath: {
            if (outline.points.size() < 2) return nullptr;
            ObjectPtr obj = NewObject(docmodel::kShape);
            if (!obj) return nullptr;
            auto* d = obj->as<docmodel::PathData>();
            d->points.reserve(outline.points.size());
            for (const auto& p : outline.points)
                d->points.push_back(
                    {ClampToInt(int64_t{p.x} + origin.x), ClampToInt(int64_t{p.y} + origin.y), p.flags});
            // Alternate: all subpaths form one region, so an inner subpath cuts a hole.
            d->fillMode = shape.UsesAlternateFill() ? 1 : 2;
            d->line = line;
            docmodel::CopyFillData(d->fill, fill);
            return obj;
        }
        case kPartEllipse: {
            ObjectPtr obj = NewObject(docmodel::kEllipse);
            if (!obj) return nullptr;
            // The rectangle too: a geometry update takes the frame from it.
            obj->rect = obj->frame = Moved(outline.rect, origin);
            auto* d = obj->as<docmodel::EllipseData>();
            // Angles are in tenths of a degree, so 0 to 3600 is the full ellipse.
            d->startAngle = 0, d->endAngle = 3600, d->arcStyle = 0;
            d->line = line;
            docmodel::CopyFillData(d->fill, fill);
            return obj;
        }
        case kPartRectangle:
        case kPartRoundRect: {
            // Plain and rounded rectangles share one object kind and differ only in the rounding
            // set below.
            ObjectPtr obj = NewObject(docmodel::kRectangle);
            if (!obj) return nullptr;
            obj->rect = obj->frame = Moved(outline.rect, origin);
            auto* d = obj->as<docmodel::RectData>();
            if (outline.code == kPartRoundRect) {
                // The rounding is worked out from the shape's own box and first adjustment, not
                // from the moved rectangle.
                const RECT box{shape.x1(), shape.y1(), shape.x2(), shape.y2()};
                const CornerRounding c = PresetCornerRounding(shape.adjusts()[0], box);
                d->roundV = c.vertical, d->roundH = c.horizontal;
            }
            d->line = line;
            // Clears the style in the object's copy of the line, so the caller's record keeps its
            // own.
            if (!withLine) d->line.style = 0;
            docmodel::CopyFillData(d->fill, fill);
            return obj;
        }
        default:
            return nullptr;
    }
}

PresetShapeParams PresetShapeParamsOf(const docmodel::PresetData& preset) {
    PresetShapeParams params;
    params.anchorAngle = preset.anchorAngle;  // sign-extended from the stored 16 bits
    params.anchorLength = preset.anchorLength;
    // The target array must be at least as long as the stored one, since the copy does not check.
    std::copy(preset.adjust.begin(), preset.adjust.end(), params.adjust.begin());
    return params;
}

ObjectPtr CVelmarBasicShape::CreateShapeObject(const ObjectRecord* record, bool withoutText) {
    if (!record || record->kind != docmodel::kPreset) return nullptr;
    const auto* preset = record->as<docmodel::PresetData>();
    if (!preset) return nullptr;
    // Uses the parameters stored in the record itself; the other overload lets a caller supply
    // different ones.
    return CreateShapeObject(record, PresetShapeParamsOf(*preset), withoutText);
}

// Adjustments and anchor come from params, while type, rectangle, line, fill and the remaining
// records come from the source object.
ObjectPtr CVelmarBasicShape::CreateShapeObject(const ObjectRecord* record, const PresetShapeParams& params,
                                               bool withoutText) {
    if (!record || record->kind != docmodel::kPreset) return nullptr;
    const auto* preset = record->as<docmodel::PresetData>();
    if (!preset) return nullptr;
    const RECT& pts = preset->shapeRect;
    auto shape = CVelmarBasicShape::CreateGeometry(
        preset->shapeType, {pts.left, pts.top, pts.right, pts.bottom}, params.adjust.data());
    if (!shape) return nullptr;
    shape->angle = params.anchorAngle;
    shape->length = params.anchorLength;
    // Outlines are built from (0, 0), so each part is moved by the shape's upper left corner.
    const POINT origin{pts.left, pts.top};
    const int type = preset->shapeType;

    ObjectPtr result;
    // A shape of one part becomes a plain object without a group around it. The outline's return
    // code is not looked at here; MakePartObject decides by the code in the outline.
    if (shape->GetPartCount() <= 1) {
        PresetOutline o;
        shape->BuildOutline(0, o);
        result = MakePartObject(*shape, origin, std::move(o), true, preset->line, preset->fill);
    } else {
        result = NewObject(docmodel::kGroup);
        if (!result) return nullptr;
        auto* group = result->as<docmodel::GroupData>();
        const bool shaded = shape->HasShadedParts();
        group->flagWord = shaded ? 1 : 0;
        group->mainPart = 0;
        // The text box of these callouts has no border; the source line itself stays as it is.
        const bool borderless = (type >= 41 && type <= 46) || type == 178 || type == 179;
        // No upper bound is needed, because the loop ends at the first part the shape reports as
        // none. Parts must therefore be numbered without gaps.
        for (int i = 0;; ++i) {
            PresetOutline o;
            if (shape->BuildOutline(i, o) <= kPartNone) break;
            // A fresh copy for each part, so clearing the style for part 0 does not carry over to
            // the next part's line.
            LineRecord line = preset->line;
            if (borderless && i == 0) line.style = 0;
            ObjectPtr part =
                MakePartObject(*shape, origin, std::move(o), shape->PartHasLine(i), line, preset->fill);
            // A part that cannot be made ends the loop, but the parts already added stay in the
            // group.
            if (!part) break;
            if (shaded) {
                // The pointer leads into the part's own fill and may be null, hence the tests
                // below. It has to be used before the part is moved into the group.
                FillRecord* fill = docmodel::ObjectFill(*part);
                const uint16_t fillType = fill ? fill->type() : 0;
                const auto* pattern = fill ? std::get_if<docmodel::PatternFill>(&fill->body) : nullptr;
                const uint16_t flags = pattern ? static_cast<uint16_t>(pattern->value36) : 0;
                if (i == PresetMainPart(type)) {
                    // Children are appended in the order of i with none skipped, so this index is
                    // also the part's place in the group.
                    group->mainPart = static_cast<int16_t>(i);
                    if (auto* p = fill ? std::get_if<docmodel::PatternFill>(&fill->body) : nullptr)
                        if (!(flags & 0x4) || flags == 6) {
                            // Reached when bit 0x4 is clear or the flags are exactly 6: values 0
                            // to 3 and 6 turn the foreground black, while 4, 5 and 7 keep it.
                            p->foreground.entry.red = p->foreground.entry.green = p->foreground.entry.blue =
                                0;
                        }
                } else if (fill) {
                    // The second word is cleared first; the shade word read in the next step is
                    // the other one and is not affected.
                    WithWords(*fill, [](uint16_t&, uint16_t& hi) { hi = 0; });
                    const int16_t word = PresetPartShadeWord(type, i, shape->GetPartShade(i), fillType, flags,
                                                             GetFillShadeWord(*fill));
                    SetFillShadeWord(*fill, word);
                }
            }
            docmodel::AppendGroupChild(*result, std::move(part));
        }
    }
    // The sub-records follow (the text layout unless left out), but neither the transform, which the
    // caller applies, nor the stored frame and bounds, which would overwrite the parts' own geometry.
    if (result) {
        // The masks differ in bit 0x4 alone, the one for the text layout. Bit 0x1 is off in both,
        // and the bounds bit is then removed from either.
        const uint32_t mask = (withoutText ? 0xFFFAu : 0xFFFEu) & ~uint32_t{docmodel::kCopyBounds};
        docmodel::CopyObjectExtras(*result, *record, mask);
    }
    return result;
}

}  // namespace geometry
