/*
 * Reaches the fill and line records inside a drawing object and writes new values into them. Two
 * finders return a pointer to one representative record, going down through groups, arrays and
 * action buttons, and the setters walk the same containers to write to what they hold. The
 * pointers lead straight into the object tree, so they last no longer than the objects behind
 * them. Line changes pass through one masked copy; fill changes are steered by the kFillText and
 * kFillOwn flags.
 */
#include "docmodel/attrib_blocks.h"

#include <algorithm>

#include "docmodel/catalogues.h"
#include "docmodel/object_ops.h"

namespace docmodel {

namespace {

void AssignFill(FillRecord& dst, const FillRecord& src, bool keepTransparency) {
    ReplaceFillData(dst, src, keepTransparency);
}

}  // namespace

// Null means that nothing fits: a kind without a fill, an empty container, or a text box without
// its second fill. In a group the search goes depth first and the first member that has a fill
// answers for the whole group.
FillRecord* FindObjectStyleBlock(ObjectRecord& obj, bool textFill) {
    switch (obj.kind) {
        case kRectangle:
        case kEllipse:
        case kPie:
        case kShape:
        case kPolygon:
        case kText:
        case kPreset:
            return ObjectFill(obj);
        // A text box holds two fills. The one for textFill is a plain member, the other is
        // optional; SetObjectFill relies on the null for a missing second fill to know that it has
        // to create one.
        case kTextBox: {
            auto* box = obj.as<TextBoxData>();
            if (!box) return nullptr;
            if (textFill) return &box->fill;
            return box->secondFill ? &*box->secondFill : nullptr;
        }
        case kGroup:
            if (auto* members = GroupMembers(obj))
                for (auto& m : *members)
                    if (FillRecord* f = FindObjectStyleBlock(*m, textFill)) return f;
            return nullptr;
        case kArray: {
            auto* array = obj.as<ArrayData>();
            return array && array->templ ? FindObjectStyleBlock(*array->templ, textFill) : nullptr;
        }
        // The first cell speaks for the whole table, and textFill makes no difference here.
        case kTable: {
            auto* table = obj.as<TableData>();
            return table && !table->cells.empty() ? &table->cells[0].fill : nullptr;
        }
        case kActionButton: {
            auto* button = obj.as<ActionButtonData>();
            return button && button->inner ? FindObjectStyleBlock(*button->inner, textFill) : nullptr;
        }
        default:
            return nullptr;
    }
}

// Works like FindObjectStyleBlock, but lines, dimensions and connectors answer too: they have a
// line record and no fill.
LineRecord* FindObjectAttribBlock(ObjectRecord& obj) {
    switch (obj.kind) {
        case kLine:
        case kRectangle:
        case kEllipse:
        case kPie:
        case kShape:
        case kPolygon:
        case kText:
        case kTextBox:
        case kDimension:
        case kConnector:
        case kPreset:
            return ObjectLine(obj);
        case kGroup:
            if (auto* members = GroupMembers(obj))
                for (auto& m : *members)
                    if (LineRecord* l = FindObjectAttribBlock(*m)) return l;
            return nullptr;
        case kArray: {
            auto* array = obj.as<ArrayData>();
            return array && array->templ ? FindObjectAttribBlock(*array->templ) : nullptr;
        }
        // The first border of the first cell stands for all borders of the table. That suits
        // reading a value; SetObjectLineStyle therefore walks the cells itself.
        case kTable: {
            auto* table = obj.as<TableData>();
            return table && !table->cells.empty() ? &table->cells[0].lines[0] : nullptr;
        }
        case kActionButton: {
            auto* button = obj.as<ActionButtonData>();
            return button && button->inner ? FindObjectAttribBlock(*button->inner) : nullptr;
        }
        default:
            return nullptr;
    }
}

int CopyLineBlockMasked(LineRecord& dst, const LineRecord& src, uint32_t mask) {
    // The full mask assigns the whole record, including the low half of cap and the high half of
    // plain9, which the bit by bit road below leaves alone.
    if (mask == kLineCopyAll) {
        dst = src;
        return 1;
    }
    if (mask & kLineColour) dst.color = src.color;
    if (mask & kLineWidth) dst.width = src.width;
    if (mask & kLineStyle) dst.style = src.style;
    if (mask & kLineTypeCode) dst.typeCode = src.typeCode;
    if (mask & kLineStartEnd) dst.startEnd = src.startEnd;
    if (mask & kLineEndEnd) dst.endEnd = src.endEnd;
    if (mask & kLineStartSize) dst.startSize = src.startSize;
    if (mask & kLineEndSize) dst.endSize = src.endSize;
    // The packed word at 8 is the cap byte and the byte after it. Only the named nibble comes from
    // the source; everything else stays as it was.
    if (mask & 0x0F0) dst.cap = static_cast<uint8_t>((src.cap & 0xF0) | (dst.cap & 0x0F));
    // One bit of 0xF00 is enough to take the whole low half. With 0xA3 in dst and 0x5C in src the
    // result is 0xAC.
    if (mask & 0xF00) dst.plain9 = static_cast<uint8_t>((src.plain9 & 0x0F) | (dst.plain9 & 0xF0));
    return 1;
}

int SetObjectLineStyle(ObjectRecord& obj, const LineRecord& line, uint32_t mask) {
    switch (obj.kind) {
        // Members report separately and their results are combined, so 1 means that at least one
        // member reported a change. The walk does not stop at the first one.
        case kGroup: {
            int any = 0;
            if (auto* members = GroupMembers(obj))
                for (auto& m : *members) any |= SetObjectLineStyle(*m, line, mask);
            return any;
        }
        case kArray: {
            auto* array = obj.as<ArrayData>();
            return array && array->templ ? SetObjectLineStyle(*array->templ, line, mask) : 0;
        }
        case kTable:
            if (auto* table = obj.as<TableData>()) {
                // Neither the cell list nor the grid size is relied on alone: 3 rows of 4 columns
                // with 10 cells stored gives 10. A negative product is raised to 0 before the
                // cast, which would otherwise turn it into a huge count.
                const size_t n = std::min(table->cells.size(), static_cast<size_t>(std::max(0, table->rows * table->columns)));
                for (size_t i = 0; i < n; ++i)
                    for (auto& border : table->cells[i].lines) CopyLineBlockMasked(border, line, mask);
            }
            return 0;
        case kActionButton: {
            auto* button = obj.as<ActionButtonData>();
            return button && button->inner ? SetObjectLineStyle(*button->inner, line, mask) : 0;
        }
        // The containers are dealt with above, so the finder returns the object's own line here,
        // or null for a kind that has none.
        default:
            if (LineRecord* own = FindObjectAttribBlock(obj)) return CopyLineBlockMasked(*own, line, mask);
            return 0;
    }
}

// Reduces a fill to one colour for places that can hold no more. Two-colour and gradient fills
// give their first colour, and a fill with no colour to offer gives white.
ColorRecord GetFillBaseColor(const FillRecord& fill) {
    if (auto* s = std::get_if<SolidFill>(&fill.body)) return s->color;
    if (auto* t = std::get_if<TwoColorFill>(&fill.body)) return t->first;
    if (auto* g = std::get_if<GradientFill>(&fill.body)) return g->first;
    ColorRecord c;
    if (fill.type() == 4 && CataloguePatternColour(fill, c)) return c;
    ColorRecord white;
    MakeRgbColorEntry(white.entry, RGB(255, 255, 255));
    return white;
}

int SetObjectFill(ObjectRecord& start, const FillRecord& fill, int flags, bool keepTransparency) {
    ObjectRecord* obj = &start;
    // A loop, because the template of an array may be an array itself. From here on obj is the
    // object that really carries the fill.
    while (obj->kind == kArray) {
        auto* array = obj->as<ArrayData>();
        if (!array || !array->templ) return 0;
        obj = array->templ.get();
    }
    // Texts and tables return from their own case. Groups and action buttons pass the fill inwards
    // and then go on to the common end, together with the plain kinds.
    switch (obj->kind) {
        case kGroup: {
            auto* group = obj->as<GroupData>();
            if (group)
                for (auto& m : group->members) {
                    SetObjectFill(*m, fill, flags, keepTransparency);
                    // Bit 0 of flagWord limits the fill to the first member.
                    if (group->flagWord & 1) break;
                }
            break;
        }
        case kText:
        case kTextBox: {
            if (FillRecord* block = FindObjectStyleBlock(*obj, (flags & kFillText) != 0)) {
                // The caller may pass the very record that is to be changed. There is nothing to
                // copy then, and the answer is still 1.
                if (block != &fill) AssignFill(*block, fill, keepTransparency);
                return 1;
            }
            // A missing second fill is created on request. It is new, so it has no earlier
            // transparency to keep and keepTransparency plays no part.
            if ((flags & kFillOwn) && obj->kind == kTextBox) {
                if (auto* box = obj->as<TextBoxData>()) {
                    box->secondFill.emplace();
                    CopyFillData(*box->secondFill, fill);
                    return 1;
                }
            }
            return 0;
        }
        case kTable: {
            auto* table = obj->as<TableData>();
            if (!table) return 0;
            int any = 0;
            const size_t n = std::min(table->cells.size(), static_cast<size_t>(std::max(0, table->rows * table->columns)));
            for (size_t i = 0; i < n; ++i) {
                TableCell& cell = table->cells[i];
                // kFillOwn wins when both flags are set: the cell's background changes and its
                // content is left alone.
                if (flags & kFillOwn)
                    AssignFill(cell.fill, fill, keepTransparency);
                else if ((flags & kFillText) && cell.content)
                    any |= SetObjectFill(*cell.content, fill, flags, keepTransparency);
            }
            return any;
        }
        case kActionButton: {
            auto* button = obj->as<ActionButtonData>();
            if (button && button->inner) {
                // An inner group without members is skipped; an inner object that has no member
                // list at all gets the fill.
                const ObjectChain* members = GroupMembers(*button->inner);
                if (!members || !members->empty()) SetObjectFill(*button->inner, fill, flags, keepTransparency);
            }
            break;
        }
        default:
            break;
    }
    // The text layout has room for a single colour, so a gradient fill colours the text with its
    // first colour.
    if ((flags & kFillText) && obj->textLayout) obj->textLayout->color = GetFillBaseColor(fill);
    if (!(flags & kFillOwn)) return 0;
    FillRecord* block = FindObjectStyleBlock(*obj, false);
    // For a group the finder would return the fill of some member, and the members had their turn
    // in the loop above.
    if (obj->kind != kGroup && block && block != &fill) {
        AssignFill(*block, fill, keepTransparency);
        return 1;
    }
    return 0;
}

ObjectRecord* GetGroupKeyMember(ObjectRecord& obj) {
    auto* group = obj.as<GroupData>();
    if (!group || obj.kind != kGroup) return nullptr;
    // Read as an unsigned 16-bit number, a stored -1 becomes 65535 and fails the range check below
    // like any other index that is too large.
    const auto index = static_cast<uint16_t>(group->mainPart);
    return index < group->members.size() ? group->members[index].get() : nullptr;
}

}  // namespace docmodel
