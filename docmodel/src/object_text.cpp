// The document's side of object text: character formats and attribute sets, insets through tables
// and groups, fills that change a text's colour, and the line height of a format.
#include <cmath>

#include "docmodel/attrib_blocks.h"
#include "docmodel/char_format.h"
#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace docmodel {

RECT PlaceLaidOutText(int32_t fw, int32_t fh, int32_t tw, int32_t th, uint16_t paragraphFlags, uint16_t insetFlags,
                      bool editorEmpty) {
    int32_t y = 0;
    if (!(paragraphFlags & 0x08) && !editorEmpty) {
        y = fh - th;
        if (paragraphFlags & 0x20) y /= 2;
    }
    int32_t x = 0;
    if (!(insetFlags & 0x02) && (paragraphFlags & 0x06)) {
        x = fw - tw;
        if (paragraphFlags & 0x04) x /= 2;
    }
    return {x, y, x + tw, y + th};
}

InsetBlock DefaultInsetsChange() { return InsetBlock{7, 1613, 839, 1613, 839}; }

namespace {

constexpr uint16_t kCellSelected = 0x1000;

bool AnySelected(const TableData& table) {
    for (const auto& cell : table.cells)
        if (cell.flags & kCellSelected) return true;
    return false;
}

}  // namespace

uint32_t CVelmarDoc::ToCharFormat(CharFormat& out, const TextAttributeSet& a) {
    out = CharFormat{};
    out.size = a.size;
    out.style = a.style;
    // The faces that are known and not mixed make the format's language-font entry.
    std::array<std::string, 3> faces;
    uint32_t result = 0;
    const uint32_t faceMasks[] = {kAttrFace1, kAttrFace2, kAttrFace3};
    for (size_t i = 0; i < 3; ++i)
        if ((a.valid & faceMasks[i]) && !(a.mixed & faceMasks[i]) && !a.faces[i].empty()) {
            faces[i] = platform::FromUtf16(a.faces[i], platform::CodePage::Utf8);
            result |= faceMasks[i];
        }
    out.fontIndex = text_ ? static_cast<uint16_t>(std::max(0, text_->AddFaces(faces))) : 0;
    const uint32_t known = a.valid & ~a.mixed;
    result |= known & kAttrSize;
    for (const auto& [bit, mask] : kStyleMaskBits) result |= known & mask;
    return result;
}

void CVelmarDoc::MergeCharFormat(TextAttributeSet& acc, const CharFormat& format) {
    if (!(acc.valid & kAttrSize)) {
        acc.valid |= kAttrSize;
        acc.size = format.size;
    } else if (acc.size != format.size) {
        acc.mixed |= kAttrSize;
    }
    for (const auto& [bit, mask] : kStyleMaskBits) {
        const bool set = (format.style & bit) != 0;
        if (!(acc.valid & mask)) {
            acc.valid |= mask;
            if (set) acc.style |= bit;
        } else if (((acc.style & bit) != 0) != set) {
            acc.mixed |= mask;
        }
    }
    if (!text_) return;
    const std::array<std::string, 3> faces = text_->FacesOf(0, format.fontIndex);
    const uint32_t faceMasks[] = {kAttrFace1, kAttrFace2, kAttrFace3};
    for (size_t i = 0; i < 3; ++i) {
        if (faces[i].empty()) continue;
        const std::u16string face = platform::ToUtf16(faces[i], platform::CodePage::Utf8);
        if (!(acc.valid & faceMasks[i])) {
            acc.valid |= faceMasks[i];
            acc.faces[i] = face;
        } else if (acc.faces[i] != face) {
            acc.mixed |= faceMasks[i];
        }
    }
}

int CVelmarDoc::LayoutObjectText(ObjectRecord& obj, uint32_t changes, bool storeAlways, int caretOffset,
                                 POINT point) {
    const ObjectTextSeams& seams = context().text;
    if (!seams.layoutObjectText) return 0;
    return seams.layoutObjectText(*this, obj, changes, storeAlways, caretOffset, point);
}

int CVelmarDoc::SetObjectTextFormat(ObjectRecord& obj, const std::array<uint8_t, 40>& change, bool relayout) {
    if (obj.kind == kTable) {
        auto* table = obj.as<TableData>();
        if (!table) return 0;
        const bool selectedOnly = AnySelected(*table);
        int changed = 0;
        for (auto& cell : table->cells)
            if (cell.content && (!selectedOnly || (cell.flags & kCellSelected)))
                changed += SetObjectTextFormat(*cell.content, change, relayout);
        return changed;
    }
    if (obj.kind != kTextBox && !obj.textLayout) return 0;
    const uint16_t mask = static_cast<uint16_t>(change[0] | change[1] << 8);
    const ObjectTextSeams& seams = context().text;
    if (!(mask & 0x3F1E) || !seams.applyParagraphChange) return 0;
    if (!seams.applyParagraphChange(*this, obj, change)) return 0;
    if (relayout) LayoutObjectText(obj, mask & 0x3F1E, false, -1, POINT{0, 0});
    return 1;
}

int CVelmarDoc::SetTextInsets(ObjectRecord& obj, const InsetBlock& change) {
    if (obj.kind == kTextBox) {
        auto* box = obj.as<TextBoxData>();
        if (!box) return 0;
        if (!box->frame) box->frame.emplace();
        ApplyInsetChange(box->frame->insets, change, obj.rect);
        return 1;
    }
    if (obj.kind == kTable) {
        auto* table = obj.as<TableData>();
        if (!table) return 0;
        const bool selectedOnly = AnySelected(*table);
        int any = 0;
        for (auto& cell : table->cells)
            if (cell.content && (!selectedOnly || (cell.flags & kCellSelected)))
                any |= SetTextInsets(*cell.content, change);
        return any;
    }
    if (obj.textLayout) {
        ApplyInsetChange(obj.textLayout->insets, change, obj.rect);
        return 1;
    }
    if (auto* members = GroupMembers(obj)) {
        int any = 0;
        for (auto& m : *members) any |= SetTextInsets(*m, change);
        return any;
    }
    return 0;
}

int CVelmarDoc::ApplyObjectStyle(ObjectRecord& obj, const FillRecord& style, int mode) {
    return ApplyObjectFill(obj, style, mode, false);
}

int CVelmarDoc::ApplyObjectFill(ObjectRecord& obj, const FillRecord& fill, int flags, bool keepTransparency) {
    const int result = SetObjectFill(obj, fill, flags, keepTransparency);
    // A text that took a new colour is laid out again with it.
    const bool textObject = obj.kind == kTextBox || obj.kind == kText;
    if ((textObject && result) || ((flags & kFillText) && obj.textLayout))
        LayoutObjectText(obj, 0x40000000, false, -1, POINT{0, 0});
    return result;
}

int CVelmarDoc::GetLineHeight(const CharFormat& format) {
    const int dpi = view_.dpi > 0 ? view_.dpi : 96;
    platform::LOGFONTA lf;
    lf.lfHeight = -static_cast<LONG>(std::lround(format.size / 10.0 * dpi / 72.0));
    if (format.style & kStyleBold) lf.lfWeight = 700;
    if (format.style & kStyleItalic) lf.lfItalic = 1;
    if (text_) {
        // The first face the entry names, in the code page the font service takes.
        for (const std::string& utf8 : text_->FacesOf(0, format.fontIndex))
            if (!utf8.empty()) {
                const std::string face = platform::FromUtf16(platform::ToUtf16(utf8, platform::CodePage::Utf8));
                platform::SetFaceName(lf, face.c_str());
                break;
            }
    }
    const platform::Font font = platform::Font::FromLogFont(lf);
    const double height = font.IsNull() ? -lf.lfHeight : font.EmPixels();
    return static_cast<int>(std::lround(height * 1.2236328125));
}

}  // namespace docmodel
