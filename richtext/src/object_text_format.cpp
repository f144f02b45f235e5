// The paragraph block of an object's text and the change records the format commands apply to it.
#include "richtext/object_text_format.h"

#include <algorithm>
#include <cstring>

#include "docmodel/velmar_doc.h"
#include "richtext/object_text.h"
#include "richtext/paragraph.h"

namespace richtext {

namespace {

// A text box keeps its block at record offset 188, in the kind area that starts at 80.
constexpr size_t kTextBoxBlockPlace = 188 - 80;

// The low byte comes first, so bytes 0x02 0x3F read as 0x3F02. PutU16 writes in the same order.
uint16_t U16(const ParagraphBlock& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

void PutU16(ParagraphBlock& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void CopyBytes(ParagraphBlock& to, const ParagraphBlock& from, size_t begin, size_t end) {
    std::copy(from.begin() + static_cast<std::ptrdiff_t>(begin), from.begin() + static_cast<std::ptrdiff_t>(end),
              to.begin() + static_cast<std::ptrdiff_t>(begin));
}

// The attached-text record holds the block from its byte 54: two words, then 36 bytes.
void ReadAttachedBlock(const docmodel::TextLayoutRecord& t, ParagraphBlock& out) {
    out[0] = static_cast<uint8_t>(t.word54), out[1] = static_cast<uint8_t>(t.word54 >> 8);
    out[2] = static_cast<uint8_t>(t.word56), out[3] = static_cast<uint8_t>(t.word56 >> 8);
    std::copy(t.further.begin(), t.further.end(), out.begin() + 4);
}

void WriteAttachedBlock(docmodel::TextLayoutRecord& t, const ParagraphBlock& in) {
    t.word54 = U16(in, 0);
    t.word56 = U16(in, 2);
    std::copy(in.begin() + 4, in.end(), t.further.begin());
}

bool PutParagraphBlock(docmodel::ObjectRecord& obj, const ParagraphBlock& block) {
    if (obj.kind == 15) {
        std::copy(block.begin(), block.end(), obj.areaPlain.begin() + kTextBoxBlockPlace);
        return true;
    }
    if (!obj.textLayout) return false;
    WriteAttachedBlock(*obj.textLayout, block);
    return true;
}

}  // namespace

bool GetParagraphBlock(const docmodel::ObjectRecord& obj, ParagraphBlock& out) {
    if (obj.kind == 15) {
        std::copy_n(obj.areaPlain.begin() + kTextBoxBlockPlace, out.size(), out.begin());
        return true;
    }
    if (!obj.textLayout) return false;
    ReadAttachedBlock(*obj.textLayout, out);
    return true;
}

// The first word of the change is a mask naming the parts to take over; it is not stored in the
// block. Returns 1 when the block was altered, and 0 when the object has no block or the merged
// result equals the old one. Mask 0x0006, for instance, merges the flag word and copies bytes 12
// and 13.
int ApplyParagraphChange(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, const ParagraphBlock& change,
                         bool relayout) {
    ParagraphBlock block;
    if (!GetParagraphBlock(obj, block)) return 0;
    const ParagraphBlock before = block;
    const uint16_t mask = U16(change, 0);
    if (mask & 0x0002) PutU16(block, 2, static_cast<uint16_t>(MergeParagFlags(U16(change, 2), U16(block, 2))));
    // One of these six bits is enough to copy the whole group, so a change that sets any must
    // carry values for all of bytes 8 to 11 and 18 to 39. Bytes 12 to 17 are skipped because they
    // have mask bits of their own.
    if (mask & 0x3F00) {
        CopyBytes(block, change, 8, 12);
        CopyBytes(block, change, 18, 40);
    }
    if (mask & 0x0004) CopyBytes(block, change, 12, 14);
    if (mask & 0x0008) CopyBytes(block, change, 14, 16);
    if (mask & 0x0010) CopyBytes(block, change, 16, 18);
    if (block == before) return 0;
    // The result can be ignored: GetParagraphBlock succeeded above on the same two conditions.
    PutParagraphBlock(obj, block);
    // The block is stored before this call. Without bit 0x0002 there is no new layout here, even
    // when relayout is set.
    if (relayout && (mask & 0x0002) && LayoutObjectText(doc, obj, mask & 0x3F1E, false, -1, POINT{0, 0})) {
        // Every paragraph of the text takes the block's flag word.
        docmodel::TextBody* body = ObjectTextBody(obj);
        // The cast gives null when there is no live text or it is of another type, and the step is
        // then skipped.
        if (auto* live = body ? dynamic_cast<ZObjectText*>(body->live.get()) : nullptr)
            live->doc().SetFormatAll(U16(block, 2), &live->cache(), &live->view());
    }
    return 1;
}

}  // namespace richtext
