#pragma once
// Paragraph formats of an object's text as a whole: the 40-byte paragraph block that a text box keeps
// in its own record and other objects in their attached-text record, and its change records.
#include <array>
#include <cstdint>

#include "docmodel/fwd.h"

namespace richtext {

// A paragraph block; as a change record its first u16 is the mask of the fields to apply.
using ParagraphBlock = std::array<uint8_t, 40>;

// The object's paragraph block: a text box's own, else its attached text's; false without one.
bool GetParagraphBlock(const docmodel::ObjectRecord& obj, ParagraphBlock& out);

// Applies a change record to the object's paragraph block: mask 0x0002 the flag word (merged by the
// paragraph rules), any of 0x3F00 the values at 8 and 18..39, 0x0004 / 0x0008 / 0x0010 the values at
// 12 / 14 / 16. With relayout the text takes the change (its paragraphs the merged flag word) and is
// laid out again. 1 when something changed, 0 when the change left the block as it was or the
// object has no block.
int ApplyParagraphChange(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, const ParagraphBlock& change,
                         bool relayout);

}  // namespace richtext
