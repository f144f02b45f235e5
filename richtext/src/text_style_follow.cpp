// Paragraphs following their page's text style: which fields still follow, and handing those fields
// the style's values when the style changes.
#include <cstring>

#include "docmodel/attrib_blocks.h"
#include "docmodel/velmar_doc.h"
#include "richtext/object_text.h"
#include "richtext/paragraph.h"
#include "richtext/text_container.h"
#include "richtext/text_doc.h"
#include "richtext/text_layout.h"

namespace richtext {

namespace {

// Every paragraph field but the line gap and the indent pair.
constexpr uint32_t kFollowParagraphWhole = 0x3E1A;
constexpr uint32_t kFollowFace = 0x8000000, kFollowSize = 0x4000, kFollowBits = 0x7B8000,
                   kFollowColour = 0x40000000;
constexpr uint32_t kFollowCharWhole = 0x487BC000;

struct StyleLook {
    const docmodel::TextStyleRecord* entry = nullptr;
    bool substituted = false;
    ZParagFormat format;
    ZCharAttrib attrib;
    ZTextColour colour;
};

bool LookUp(ZTextDoc* doc, int kind, int level, StyleLook& out) {
    if (!doc || kind == 0) return false;
    docmodel::CVelmarDoc* drawing = doc->drawingDoc();
    if (!drawing) return false;
    int subtitle = 0;
    out.entry = drawing->FindStyleEntry(kind, level, false, nullptr, false, subtitle);
    if (!out.entry) return false;
    out.substituted = subtitle != 0;
    out.format = StyleParagFormat(*out.entry);
    SetCharAttribFromObjectStyle(out.attrib, *out.entry);
    out.attrib.SetFlags(static_cast<uint16_t>(out.entry->value146 & 0xFF));
    out.colour = TextColourOf(docmodel::GetFillBaseColor(out.entry->fillB));
    return true;
}

bool SameColour(const ZTextColour& a, const ZTextColour& b) { return PackColourKey(a) == PackColourKey(b); }

uint32_t ParagraphFollowBits(const ZParagFormat& f, const ZParagFormat& s) {
    uint32_t bits = 0;
    if (f.flags == s.flags) bits |= kPfFlags;
    if (f.bulletType == s.bulletType) bits |= kPfBulletType;
    if (f.startNumber == s.startNumber) bits |= kPfStartNumber;
    if (f.bulletCode == s.bulletCode) bits |= kPfBulletCode;
    if (f.bulletSize == s.bulletSize) bits |= kPfBulletSize;
    if (SameColour(f.bulletColour, s.bulletColour)) bits |= kPfBulletColour;
    if (f.lineGap == s.lineGap) bits |= kPfLineGap;
    if (f.topGap == s.topGap) bits |= kPfTopGap;
    if (f.bottomGap == s.bottomGap) bits |= kPfBottomGap;
    return bits;
}

uint32_t CharFollowBits(const ZCharFormat* format, const StyleLook& s) {
    if (!format) return 0;
    const ZCharAttrib& a = format->GetAttrib();
    uint32_t bits = 0;
    if (a.faceCode() == s.attrib.faceCode()) bits |= kFollowFace;
    if (a.GetPointSize() == s.attrib.GetPointSize()) bits |= kFollowSize;
    if ((a.GetFlags() & 0xFF) == (s.attrib.GetFlags() & 0xFF)) bits |= kFollowBits;
    if (SameColour(format->GetColour(), s.colour)) bits |= kFollowColour;
    return bits;
}

}  // namespace

void ZTextEditParag::SyncTextStyle(ZTextFormatCache* cache, ZTextViewSettings* view, int kind, bool full, int what) {
    StyleLook s;
    if (!LookUp(doc_, kind, format_.level, s)) return;
    const bool styleEdit = view && view->styleEdit;
    if (what & 2) {
        if (full) {
            ZParagFormat f = s.format;
            f.level = format_.level;
            SetFormat(f, cache, view, kFollowParagraphWhole);
        } else if (styleEdit) {
            styleFollow_ = 0;
        } else {
            styleFollow_ = ParagraphFollowBits(format_, s.format);
        }
    }
    if (what & 1) {
        ZCharFormatPool* pool = doc_->pool();
        const int n = GetCharCount();
        if (full && pool) {
            ZCharFormat* style = pool->Acquire(s.attrib, s.colour, 0);
            if (style) {
                if (n > 0) SetCharFormat(0, n, style, cache, view, 0x05FF, kFollowCharWhole);
                style->Release();
            }
        } else {
            for (int i = 0; i < n; ++i) {
                ZParagChar& c = chars_.At(i);
                c.styleFollow = styleEdit ? 0 : CharFollowBits(c.format, s);
            }
        }
    }
}

bool ZTextEditParag::ApplyTextStyle(ZTextFormatCache* cache, ZTextViewSettings* view, int kind, int what) {
    StyleLook s;
    if (!LookUp(doc_, kind, format_.level, s)) return false;
    bool changed = false;
    if ((what & 2) && styleFollow_ != 0) {
        ZParagFormat f = format_;
        const uint32_t b = styleFollow_;
        if (b & kPfFlags) f.flags = s.format.flags;
        if ((b & kPfBulletType) && !s.substituted) f.bulletType = s.format.bulletType;
        if (b & kPfStartNumber) f.startNumber = s.format.startNumber;
        if (b & kPfBulletCode) f.bulletCode = s.format.bulletCode;
        if (b & kPfBulletSize) f.bulletSize = s.format.bulletSize;
        if (b & kPfBulletColour) f.bulletColour = s.format.bulletColour;
        if (b & kPfLineGap) f.lineGap = s.format.lineGap;
        if (b & kPfTopGap) f.topGap = s.format.topGap;
        if (b & kPfBottomGap) f.bottomGap = s.format.bottomGap;
        if (f.ToBytes() != format_.ToBytes()) {
            SetFormat(f, cache, view, styleFollow_);
            changed = true;
        }
    }
    ZCharFormatPool* pool = doc_->pool();
    if ((what & 1) && pool) {
        for (int i = 0; i < GetCharCount(); ++i) {
            ZParagChar& c = chars_.At(i);
            const uint32_t b = c.styleFollow;
            if (!c.format || !(b & (kFollowFace | kFollowSize | kFollowBits | kFollowColour))) continue;
            ZCharAttrib a = c.format->GetAttrib();
            ZTextColour colour = c.format->GetColour();
            if (b & kFollowFace) a.SetFaceCode(s.attrib.faceCode());
            if (b & kFollowSize) a.SetPointSizeTenths(s.attrib.pointSizeTenths());
            if (b & kFollowBits) a.SetFlags(static_cast<uint16_t>((a.GetFlags() & ~0xFF) | (s.attrib.GetFlags() & 0xFF)));
            if (b & kFollowColour) colour = s.colour;
            if (a.IsEqual(c.format->GetAttrib()) && SameColour(colour, c.format->GetColour())) continue;
            ZCharFormat* next = pool->Acquire(a, colour, c.format->link());
            if (!next) continue;
            chars_.SetFormat(i, next, b);
            next->Release();
            changed = true;
        }
        if (changed) {
            changed_ = 1;
            Invalidate(0, cache, view, false);
        }
    }
    return changed;
}

}  // namespace richtext
