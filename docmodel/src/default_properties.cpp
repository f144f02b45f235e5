/*
 * Hands out fill, line and text defaults, taking each from the manager's own copy when its flag is
 * set and from the environment otherwise. Reading a stored block first resets everything to the
 * environment, then raises the flags once the whole block has been read. The same code also reads
 * a list of recent colours and marks a drawing action as closed for undo.
 */
#include "docmodel/default_properties.h"

#include <memory>

#include "docmodel/environment.h"
#include "docmodel/object_ops.h"
#include "docmodel/record_io.h"

namespace docmodel {

using platform::ByteReader;

void CDefaultPropertyManager::ResetToSettings() {
    const DocEnvironment& env = env_;
    CopyFillData(fill_, env.defaultFill);
    line_ = env.defaultLine1;
    text_ = env.defaultTextAttr;
    textColor_ = env.defaultColor;
    textColorTail_ = env.defaultColorTail;
    hasFill_ = hasLine_ = hasText_ = 0;
}

void CDefaultPropertyManager::GetFillDefaults(FillRecord& fill) const {
    ReplaceFillData(fill, hasFill_ ? fill_ : env_.defaultFill, true);
}

void CDefaultPropertyManager::GetLineDefaults(LineRecord& line) const {
    line = hasLine_ ? line_ : env_.defaultLine1;
}

void CDefaultPropertyManager::GetTextAttrDefaults(TextAttribute& attr) const {
    if (hasText_) {
        attr = text_;
        // The manager's own attributes go out with value12 cleared; those from the environment are
        // passed on as they are.
        attr.value12 = 0;
    } else {
        attr = env_.defaultTextAttr;
    }
}

ColorRecord CDefaultPropertyManager::GetTextColorDefaults() const {
    return hasText_ ? textColor_ : env_.defaultColor;
}

void CDefaultPropertyManager::InitTextBlock(ObjectRecord& obj) const {
    InitTextLayout(obj, env_);
    if (!hasText_) return;
    // InitTextLayout has to run first: it prepares textLayout from the environment, and these
    // lines then overwrite part of it.
    obj.textLayout->attr = text_;
    obj.textLayout->color = textColor_;
    obj.textLayout->word54 = textColorTail_;
}

size_t CDefaultPropertyManager::Read(ByteReader& in, bool* ok) {
    ResetToSettings();
    const size_t start = in.pos();
    // Three flag words come first, then the blocks they announce, in the order fill, line, text.
    const uint32_t hasFill = in.u32(), hasLine = in.u32(), hasText = in.u32();
    if (hasFill) {
        FillRecord fill;
        ReadFillRecord(in, fill);
        if (auto* g = std::get_if<GradientFill>(&fill.body)) {
            if (g->stopCount > 0) {
                GradientStops stops;
                ReadGradientStops(in, stops);
                g->stops = stops;
            }
            g->stopCount = static_cast<int16_t>(g->usedStops());
        } else if (auto* p = std::get_if<PictureFill>(&fill.body)) {
            // The length is checked against the bytes left before the buffer is allocated, so a
            // damaged length cannot ask for a huge block.
            if (p->length > 0 && static_cast<size_t>(p->length) <= in.remaining()) {
                std::vector<uint8_t> data(static_cast<size_t>(p->length));
                in.bytes(data);
                p->data = std::move(data);
            } else if (p->length > 0) {
                in.skip(static_cast<size_t>(p->length));  // fails the cursor: the block is cut short
            } else {
                p->length = 0;
            }
        }
        ReplaceFillData(fill_, fill, true);
    }
    if (hasLine) ReadLineRecord(in, line_);
    if (hasText) {
        ReadTextAttribute(in, text_);
        text_.fontSet = in.u16();
        ReadColorRecord(in, textColor_);
    }
    const bool good = in.ok();
    if (ok) *ok = good;
    if (!good) {
        // A short read drops even the parts that did arrive, so the caller sees either the
        // complete block or the settings.
        ResetToSettings();
        return 0;
    }
    hasFill_ = hasFill ? 1 : 0;
    hasLine_ = hasLine ? 1 : 0;
    hasText_ = hasText ? 1 : 0;
    return in.pos() - start;
}

int32_t CRecentColorManager::Read(ByteReader& in) {
    colours_.clear();
    value_ = in.u32();
    const int32_t count = in.i32();
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        const uint32_t c = in.u32();
        if (in.ok()) colours_.push_back(c);
    }
    // This is the count as stored, which can exceed the number of colours kept when the data ends
    // early.
    return count;
}

void CUndoRecorder::EndAction(DrawToolState& b, int force) {
    if (force == 0 && b.actionClosed == 0) return;
    b.actionClosed = 1;
    // kNoAction fails the match in CheckAction, so that call takes the else branch and the mutual
    // recursion stops there.
    if (b.toolMode != 0) CheckAction(b, kNoAction, 0, 0, 0);
}

int CUndoRecorder::CheckAction(DrawToolState& b, int32_t key, uint16_t mode, uint16_t subType, uint16_t value) {
    if (b.actionKey != kNoAction && key == b.actionKey && mode == b.toolMode && subType == b.subType &&
        value == b.variant) {
        EndAction(b, 1);
    } else {
        b.actionClosed = 1;
    }
    return 0;
}

}  // namespace docmodel
