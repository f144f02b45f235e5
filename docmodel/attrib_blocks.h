#pragma once
// Where each kind of object keeps its fill and its line, and the setters that reach through groups,
// arrays, tables and action buttons to them.
#include <cstdint>

#include "docmodel/fwd.h"

namespace docmodel {

// The object's fill: textFill picks a text box's text-colour fill instead of its box fill. Groups
// answer with their first member that has one; arrays and action buttons with their inner object;
// tables with their first cell. Null for kinds without a fill.
FillRecord* FindObjectStyleBlock(ObjectRecord& obj, bool textFill);
// The object's line record, found the same way; null for kinds without one.
LineRecord* FindObjectAttribBlock(ObjectRecord& obj);

enum LineCopyMask : uint32_t {
    kLineColour = 0x001,
    kLineWidth = 0x002,
    kLineStyle = 0x004,
    kLineStartEnd = 0x008,
    kLineEndEnd = 0x010,
    kLineTypeCode = 0x040,
    kLineStartSize = 0x080,
    kLineEndSize = 0x100,
    kLineCopyAll = 0xFF,
};
// Copies the fields of src that the mask names into dst (mask 255: everything); bits 0x0F0 also take
// the packed word's nibble 0x00F0 and bits 0xF00 its nibble 0x0F00 from src. Returns 1.
int CopyLineBlockMasked(LineRecord& dst, const LineRecord& src, uint32_t mask);
// 1 when a line record of a non-table object (or of a group member) took the copy; a table's cell
// borders all change but the answer is 0.
int SetObjectLineStyle(ObjectRecord& obj, const LineRecord& line, uint32_t mask);
inline int SetObjectLineStyleAll(ObjectRecord& obj, const LineRecord& line) {
    return SetObjectLineStyle(obj, line, kLineCopyAll);
}

enum FillTarget : int { kFillOwn = 1, kFillText = 2 };
// Gives the object (kFillOwn) or its text (kFillText) the fill; 1 when a fill was assigned.
int SetObjectFill(ObjectRecord& obj, const FillRecord& fill, int flags, bool keepTransparency);
// The colour that stands for a fill: its own for plain, two-colour and gradient fills, the pattern's
// for pattern fills, white for the others.
ColorRecord GetFillBaseColor(const FillRecord& fill);

// The member at a group's key-member index, null for other kinds or an index beyond its members.
ObjectRecord* GetGroupKeyMember(ObjectRecord& obj);

}  // namespace docmodel
