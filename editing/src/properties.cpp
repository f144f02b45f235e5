// Property records applied to the selection, and cropping pictures.
#include <algorithm>
#include <cstdio>

#include "docmodel/attrib_blocks.h"
#include "docmodel/bin_cache.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/properties.h"
#include "geometry/objectgeometry.h"
#include "geometry/table.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "richtext/object_text.h"

namespace editing {

namespace {

constexpr uint32_t kMessageLayerLockedProperties = 6961;
constexpr uint32_t kMessageProtectedCount = 6962;
// ApplyObjectProperties leaves objects with this protection bit as they are, yet they stay in its
// total n, so they make up the n - changed that its closing message reports.
constexpr uint16_t kProtectProperties = 2048;

constexpr uint16_t kCellSelected = 0x1000;

// The selected cells of a table, or all of them when none is selected.
template <class F>
void ForEachTargetCell(docmodel::TableData& t, const F& f) {
    // The whole table is scanned before the first call to f, because one selected cell near the
    // end already excludes the unselected cells ahead of it.
    const bool selectedOnly =
        std::any_of(t.cells.begin(), t.cells.end(), [](const auto& c) { return (c.flags & kCellSelected) != 0; });
    for (auto& cell : t.cells)
        if (!selectedOnly || (cell.flags & kCellSelected)) f(cell);
}

// Every line block of an object: through groups (only the first member when the group's first flag
// bit is set), arrays, action buttons and the selected cells of tables (all cells when none is).
template <class F>
void ForEachLineBlock(docmodel::ObjectRecord& o, const F& f, int depth = 0) {
    // Stops the recursion on very deep or circular nesting before it can exhaust the stack.
    // Whatever lies more than 64 levels down is silently left unchanged.
    if (depth > 64) return;
    if (auto* g = o.as<docmodel::GroupData>()) {
        for (auto& m : g->members) {
            ForEachLineBlock(*m, f, depth + 1);
            if (g->flagWord & 1) break;
        }
        return;
    }
    if (auto* a = o.as<docmodel::ArrayData>()) {
        if (a->templ) ForEachLineBlock(*a->templ, f, depth + 1);
        return;
    }
    if (auto* b = o.as<docmodel::ActionButtonData>()) {
        if (b->inner) ForEachLineBlock(*b->inner, f, depth + 1);
        return;
    }
    if (auto* t = o.as<docmodel::TableData>()) {
        ForEachTargetCell(*t, [&](docmodel::TableCell& cell) {
            for (auto& l : cell.lines) f(l);
        });
        return;
    }
    if (docmodel::LineRecord* line = docmodel::ObjectLine(o)) f(*line);
}

void ApplyLine(docmodel::ObjectRecord& o, const docmodel::LineRecord& line) {
    ForEachLineBlock(o, [&](docmodel::LineRecord& l) { l = line; });
}

void ApplyColour(docmodel::ObjectRecord& o, const docmodel::ColorRecord& colour, std::optional<uint8_t> alpha) {
    ForEachLineBlock(o, [&](docmodel::LineRecord& l) {
        // Assigning the colour record overwrites its fourth byte too, so each line's own value is
        // saved first. With a fourth byte of 128 and no alpha, 128 survives the new colour; an
        // alpha of 0 counts as given and replaces it.
        const uint8_t kept = l.color.entry.fourth;
        l.color = colour;
        l.color.entry.fourth = alpha ? *alpha : kept;
    });
}

// The texts a text change reaches: a table's selected cells (all when none is), else the object.
std::vector<docmodel::ObjectRecord*> TextOwners(docmodel::ObjectRecord& o) {
    // The pointers are borrowed from the object and its cells, so they hold only while no cell's
    // content is replaced. Cells without content are left out, and a table of such cells gives an
    // empty list.
    std::vector<docmodel::ObjectRecord*> out;
    if (auto* t = o.as<docmodel::TableData>()) {
        ForEachTargetCell(*t, [&](docmodel::TableCell& cell) {
            if (cell.content) out.push_back(cell.content.get());
        });
        return out;
    }
    out.push_back(&o);
    return out;
}

// The character block of a text's format; a text box without one gets a zeroed one.
docmodel::TextAttribute* CharBlock(docmodel::ObjectRecord& o) {
    if (auto* b = o.as<docmodel::TextBoxData>()) {
        if (!b->attr) b->attr.emplace();
        return &*b->attr;
    }
    // Unlike a text box, these texts get no block created for them. Null tells ApplyCharFormat to
    // pass over the object.
    if (auto* t = o.as<docmodel::TextData>()) return t->attr ? &*t->attr : nullptr;
    return o.textLayout ? &o.textLayout->attr : nullptr;
}

// The style bits of a character block that the change bits select.
constexpr std::pair<uint32_t, uint16_t> kStyleChanges[] = {
    {0x8000, 0x08}, {0x10000, 0x02}, {0x20000, 0x01}, {0x80000, 0x10},
    {0x100000, 0x20}, {0x200000, 0x40}, {0x400000, 0x80},
};
// These changes carry values, a size and a font set index, so they are handled apart from the
// single bits in kStyleChanges.
constexpr uint32_t kSizeChange = 0x4000, kFaceChanges = 0xF000000;

// Gives the selected values of `from` to the object's texts and lays them out with them; the number of
// texts changed.
int ApplyCharFormat(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& o, const docmodel::TextAttribute& from,
                    uint32_t changes) {
    int changed = 0;
    for (docmodel::ObjectRecord* owner : TextOwners(o)) {
        docmodel::TextAttribute* a = CharBlock(*owner);
        if (!a) continue;
        // A size of zero or less counts as not given, even when the change bit asks for it. Size
        // and sizeUnits are copied together so that the two stay in step.
        if ((changes & kSizeChange) && from.size > 0) {
            a->size = from.size;
            a->sizeUnits = from.sizeUnits;
        }
        // Each selected bit is cleared and then taken from the source, so a change can switch a
        // style off as well as on. With change 0x10000, flags 0x0B and source flags 0, bit 0x02 is
        // removed and 0x09 remains.
        for (const auto& [change, bit] : kStyleChanges)
            if (changes & change) a->flags = static_cast<uint16_t>((a->flags & ~bit) | (from.flags & bit));
        if (changes & kFaceChanges) a->fontSet = from.fontSet;
        // The layout runs after the block is edited, so that it works with the new values. Only
        // texts for which it returns nonzero are counted.
        changed += richtext::LayoutObjectText(doc, *owner, changes, true, -1, POINT{0, 0}) ? 1 : 0;
    }
    return changed;
}

// A font set as a character change: its size, style bits and (through the document's font table) faces.
uint32_t FontSetChange(docmodel::CVelmarDoc& doc, const richtext::ZFontFaceSet& font, uint32_t request,
                       docmodel::TextAttribute& out) {
    // Face changes are held back here and added below only once the font table has returned an
    // index. Otherwise ApplyCharFormat would copy a font set number that was never assigned.
    uint32_t changes = request & (kSizeChange | 0x8000 | 0x10000 | 0x20000 | 0x80000 | 0x100000 | 0x200000 | 0x400000);
    if (font.size > 0) out.size = font.size;
    // The product is formed in 64 bits and the result kept within int16_t. A size of 240 gives
    // 2730 + 5 = 2735, while 2880 gives 32773 and is cut to 32767.
    out.sizeUnits = static_cast<int16_t>(std::clamp(int64_t{out.size} * 16384 / 1440 + 5, int64_t{0}, int64_t{INT16_MAX}));
    out.flags = font.style;
    if (request & kFaceChanges) {
        // The conversion works in place, so it is done on a copy and the caller's const font stays
        // as it is.
        richtext::ZFontFaceSet utf8 = font;
        utf8.ToUtf8();
        uint32_t scripts = 0;
        const int index = doc.AddFontFaceSet({utf8.face1, utf8.face2, utf8.face3}, font.validMask, font.mixedMask, scripts);
        if (index > 0) {
            out.fontSet = static_cast<uint16_t>(index);
            changes |= request & kFaceChanges;
        }
    }
    return changes;
}

// Offsets count from the start of the record, while areaPlain begins at byte 80: offset 82 is
// index 2 and 132 is index 52. An offset below 80 would wrap around to a huge index.
void PutAreaByte(docmodel::ObjectRecord& o, size_t recordOffset, uint8_t v) { o.areaPlain[recordOffset - 80] = v; }

}  // namespace

void ClampCropMargins(int width, int height, const std::array<bool, 4>& given, std::array<int32_t, 4>& m) {
    // Order: left, right, top, bottom. At least 5 pixels stay between the opposite margins.
    const int32_t w = std::max(width, 0), h = std::max(height, 0);
    // The upper bound is raised to zero because std::clamp requires low <= high. A picture 3
    // pixels wide has the bound -2, which becomes 0, so both of its side margins end up 0.
    auto limit = [](int32_t v, int32_t high) { return std::clamp(v, 0, std::max(high, 0)); };
    if (given[0]) m[0] = limit(m[0], w - 5);
    if (given[1]) m[1] = limit(m[1], w - 5);
    if (given[2]) m[2] = limit(m[2], h - 5);
    if (given[3]) m[3] = limit(m[3], h - 5);
    // The second pass sets each margin against its opposite, right before left and bottom before
    // top, so the left and top margins win a conflict. With width 100, left 80 and right 50, right
    // drops to 100 - 80 - 5 = 15 and left may then keep its 80.
    if (given[1]) m[1] = limit(m[1], w - m[0] - 5);
    if (given[0]) m[0] = limit(m[0], w - m[1] - 5);
    if (given[3]) m[3] = limit(m[3], h - m[2] - 5);
    if (given[2]) m[2] = limit(m[2], h - m[3] - 5);
}

// Sets new crop margins on both the cached picture and the object, then resizes the object so that
// the visible part keeps its scale and place. Returns 1 when the crop rectangle changed, and 0
// when it did not or when the object has no usable picture.
int EditingLayer::CropPicture(docmodel::ObjectRecord& object, const std::array<bool, 4>& given,
                              std::array<int32_t, 4> margins) {
    docmodel::CVelmarDoc* doc = document();
    const auto* picture = object.as<docmodel::PictureData>();
    if (!doc || object.kind != docmodel::kPicture || !picture) return 0;
    docmodel::CVelmarCacheItem* item = doc->GetBinCache().FindItem(picture->itemNumber);
    docmodel::BinPictureInfo info;
    if (!item || !item->GetPictureInfo(info) || info.width == 0 || info.height == 0) return 0;
    // The unsigned sizes are capped before the cast, so a huge value cannot turn into a negative
    // int.
    const int w = static_cast<int>(std::min<uint32_t>(info.width, INT32_MAX));
    const int h = static_cast<int>(std::min<uint32_t>(info.height, INT32_MAX));
    RECT old{};
    item->GetCropRect(old);
    // The margins now in force fill what is not given.
    std::array<int32_t, 4> m = {old.left, w - 1 - old.right, old.top, h - 1 - old.bottom};
    // The crop rectangle includes its right and bottom pixels, hence the w - 1 and h - 1 above:
    // with w = 100 and old.right = 79 the right margin in force is 20.
    for (size_t i = 0; i < 4; ++i)
        if (given[i]) m[i] = margins[i];
    // All four are marked as given, so margins carried over from the old crop are limited as well
    // and can yield to the new ones.
    ClampCropMargins(w, h, {true, true, true, true}, m);
    item->SetCropMargins(m[0], m[1], m[2], m[3]);
    docmodel::SetPictureCropMargins(object, m);
    // The rectangle is read back and compared, so the object is resized by what the item really
    // holds, not by what was asked for.
    RECT now{};
    item->GetCropRect(now);
    if (now.left == old.left && now.right == old.right && now.top == old.top && now.bottom == old.bottom) return 0;
    RECT r = object.rect;
    geometry::NormalizeRect(r);
    const double oldW = double(old.right) - old.left + 1, oldH = double(old.bottom) - old.top + 1;
    // These are document units per picture pixel under the old crop. An object 1000 wide showing
    // 100 pixels has sx = 10; cropping 20 more from the left moves its left edge by 200 and leaves
    // 80 * 10 = 800 of width, so the right edge stays put.
    const double sx = (double(r.right) - r.left) / oldW, sy = (double(r.bottom) - r.top) / oldH;
    const RECT before = r;
    const double left = r.left + (now.left - old.left) * sx, top = r.top + (now.top - old.top) * sy;
    r.left = static_cast<int32_t>(left);
    r.top = static_cast<int32_t>(top);
    // Right and bottom are computed from the unrounded left and top, so the rounding of one edge
    // does not carry over into the other.
    r.right = static_cast<int32_t>(left + (double(now.right) - now.left + 1) * sx);
    r.bottom = static_cast<int32_t>(top + (double(now.bottom) - now.top + 1) * sy);
    object.rect = object.frame = r;
    geometry::UpdateObjectGeometry(object, true, true);
    InvalidateObjectArea(before);
    InvalidateObjectArea(object.bounds);
    return 1;
}

// Applies the parts of the record chosen by its mask to each changeable selected object, as one
// undo batch. Fields particular to a kind are written only where the record's kind matches.
// Returns how many objects were not protected, whether or not a value really differed.
int EditingLayer::ApplyObjectProperties(const PropertyRecord& record) {
    docmodel::CVelmarDoc* doc = document();
    const int n = CollectChangeableSelection(0);
    if (n < 0) messages().ShowString(kMessageLayerLockedProperties);
    if (n <= 0) return 0;
    // The pointers are copied out of the member array, so the loop does not depend on its contents
    // while the calls below run.
    const std::vector<docmodel::ObjectRecord*> objects(workArray_.begin(), workArray_.begin() + n);
    BeginUndoBatch(n, kUndoSnapshots);
    int changed = 0;
    for (docmodel::ObjectRecord* o : objects) {
        // The object is recorded before any field is touched and before the protection test, so
        // the batch opened for n objects receives all n.
        AddToUndoBatch(*o);
        if (o->protection & kProtectProperties) continue;
        const RECT before = o->bounds;
        // Bit 0x8000 is a marker on top of the kind, so it is masked off for the comparison. On
        // connectors it also says that connectorKind is to be applied.
        const bool sameKind = record.kind == o->kind || (record.kind & 0x7FFF) == o->kind;
        if (sameKind) {
            if (auto* c = o->as<docmodel::ConnectorData>(); c && (record.kind & 0x8000)) c->style = record.connectorKind;
            if (auto* p = o->as<docmodel::PolygonData>(); p && o->kind == docmodel::kPolygon) {
                p->corners = record.polygonCorners;
                p->mode = record.polygonMode;
            }
            if (auto* e = o->as<docmodel::EllipseData>()) {
                e->startAngle = record.startAngle;
                e->endAngle = record.endAngle;
                e->arcStyle = record.arcStyle;
                // The kind follows from the angles: 0 and 3600 make a full ellipse, 0 and 900 a
                // pie. The kind tests further down see the new value.
                o->kind = record.startAngle > 0 || record.endAngle < 3600 ? docmodel::kPie : docmodel::kEllipse;
            }
            if (auto* a = o->as<docmodel::ArrayData>()) {
                a->grid.rows = record.arrayRows;
                a->grid.columns = record.arrayColumns;
                a->grid.columnStep = record.arraySpacingX;
                a->grid.rowStep = record.arraySpacingY;
            }
            if (auto* t = o->as<docmodel::TableData>(); t && (record.mask & kPropTableLayout)) {
                t->style = record.tableLayout;
                geometry::PlaceTableCellTexts(*o);
            }
            if (o->kind == docmodel::kMovie || o->kind == docmodel::kSound) {
                // 0 plays without end; the show reads 0x1000 as that.
                const uint16_t value = record.playCount <= 0 ? 0x1000 : static_cast<uint16_t>(std::min(record.playCount, 255));
                // The value is stored low byte first: endless play is written as 0x00, 0x10, and a
                // count of 300 is capped at 255 and written as 0xFF, 0x00.
                PutAreaByte(*o, 82, static_cast<uint8_t>(value));
                PutAreaByte(*o, 83, static_cast<uint8_t>(value >> 8));
            }
        }
        if (record.mask & kPropLineAndFill) {
            if (record.fill) docmodel::SetObjectFill(*o, *record.fill, docmodel::kFillOwn, false);
            ApplyLine(*o, record.line);
        }
        if (record.mask & kPropLine) ApplyLine(*o, record.line);
        // Colour comes after the line steps, which replace the whole line record and would
        // overwrite it. When no alpha is given, the byte that is kept is then the new line's.
        if (record.mask & kPropColour) ApplyColour(*o, record.colour, record.alpha);
        if (record.mask & kPropSize) view_.ResizeObject(*o, record.size);
        if (record.mask & kPropTransform) view_.ApplyAtCentre(*o, record.rotation);
        // The move follows resizing and rotation, so the requested position is applied to the
        // object in its final size and angle.
        if (record.mask & kPropPosition) view_.MoveObject(*o, record.position);
        if (doc && (record.mask & kPropStyle) && record.style) doc->ApplyObjectStyle(*o, *record.style, docmodel::kFillText);
        if (doc && (record.mask & kPropFont)) {
            docmodel::TextAttribute font;
            const uint32_t changes = FontSetChange(*doc, record.font, record.fontRequest, font);
            if (changes) ApplyCharFormat(*doc, *o, font, changes);
        }
        if (doc && (record.mask & kPropTextFormat) && record.textChanges)
            ApplyCharFormat(*doc, *o, record.textAttr, record.textChanges);
        for (size_t i = 0; i < 2; ++i)
            if (record.mask & (i == 0 ? kPropCellAlignment : kPropCellAlignment2)) {
                view_.ApplyToTextCells(*o, record.cellAlignment[i]);
                RecalcAndInvalidate(*o, false);
            }
        if (doc && (record.mask & kPropParagraph) && record.paragraphMembers) {
            // The first two bytes of the change hold the mask of members to apply, low byte first:
            // 0x0103 is written as 0x03, 0x01. An empty mask skips the step altogether.
            std::array<uint8_t, 40> change = record.paragraph.ToBytes();
            change[0] = static_cast<uint8_t>(record.paragraphMembers);
            change[1] = static_cast<uint8_t>(record.paragraphMembers >> 8);
            if (o->kind == docmodel::kTable)
                view_.ApplyToTableCells(*o, change);
            else
                doc->SetObjectTextFormat(*o, change, true);
        }
        if (o->kind == docmodel::kTable && (record.mask & kPropTableLayout) && record.cellBorders)
            view_.SetTableCellBorders(*o, *record.cellBorders);
        if ((record.mask & kPropCrop) && o->kind == docmodel::kPicture) CropPicture(*o, record.cropGiven, record.crop);
        // Each mask bit guards one byte from offset 132 on, so a mask of 5 writes 132 and 134 and
        // leaves 133 alone.
        if ((record.mask & kPropPictureDisplay) && o->kind == docmodel::kPicture)
            for (size_t i = 0; i < 3; ++i)
                if (record.pictureDisplayMask & (1u << i)) PutAreaByte(*o, 132 + i, record.pictureDisplay[i]);
        // The shadow only when the record carries one: an unrelated change keeps the object's own.
        if (record.mask != 0 && record.shadow && docmodel::ObjectTreeContains(*o, 2))
            docmodel::SetObjectShadow(*o, &*record.shadow);
        geometry::UpdateObjectGeometry(*o, true, true);
        // The old area is invalidated as well as the new one; otherwise a moved or shrunken object
        // would leave its former image behind.
        InvalidateObjectArea(before);
        InvalidateObjectArea(o->bounds);
        ++changed;
    }
    CommitUndoBatch();
    RecalcSelectionFrame();
    UpdateSelectionInfo();
    if (changed < n) {
        std::u16string text(platform::LoadString(kMessageProtectedCount));
        // The count of skipped objects replaces the first %d by hand, since snprintf writes char
        // and the text is UTF-16. With 5 objects and 3 changed it reads 2; a text without %d is
        // shown unaltered.
        if (const size_t at = text.find(u"%d"); at != std::u16string::npos) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", n - changed);
            std::u16string number;
            for (const char* c = digits; *c; ++c) number += static_cast<char16_t>(*c);
            text.replace(at, 2, number);
        }
        messages().ShowText(text, kMessageProtectedCount);
    }
    return changed;
}

}  // namespace editing
