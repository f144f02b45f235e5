// Paragraphs following their page's text style: which fields still follow, handing those fields the
// style's values when the style changes, and, while a style is being edited, the style taking the
// paragraph's look.
#include <algorithm>
#include <variant>

#include "docmodel/attrib_blocks.h"
#include "docmodel/velmar_doc.h"
#include "richtext/object_text.h"
#include "richtext/paragraph.h"
#include "richtext/src/text_style_entry.h"
#include "richtext/text_container.h"
#include "richtext/text_doc.h"
#include "richtext/text_edit.h"
#include "richtext/text_layout.h"

namespace richtext {

// A failed lookup fills in no look, so callers read the result only after true. A true answer also
// proves that the text and its drawing document exist, which lets SyncTextStyle and ApplyTextStyle
// use doc_ unchecked afterwards.
bool LookUpTextStyle(const ZTextDoc* doc, int kind, int level, docmodel::PageRecord* page, StyleLook& out) {
    if (!doc || kind == 0) return false;
    docmodel::CVelmarDoc* drawing = doc->drawingDoc();
    if (!drawing) return false;
    int subtitle = 0;
    out.entry = drawing->FindStyleEntry(kind, level, false, page, false, subtitle);
    if (!out.entry) return false;
    out.substituted = subtitle != 0;
    out.format = StyleParagFormat(*out.entry);
    SetCharAttribFromObjectStyle(out.attrib, *out.entry);
    // Attribute bits sit in the low byte of value146; the high byte is left out here, and
    // StoreTextStyleLook carries it over unchanged.
    out.attrib.SetFlags(static_cast<uint16_t>(out.entry->value146 & 0xFF));
    out.colour = TextColourOf(docmodel::GetFillBaseColor(out.entry->fillB));
    out.indent = IndentPair{out.entry->indentFirst, out.entry->indentOther};
    // The pair is read either way; the switch decides whether ApplyTextStyle may put it into the
    // document's indent table.
    out.hasIndent = out.entry->indentSwitch != 0;
    return true;
}

docmodel::PageRecord* StylePage(const ZTextViewSettings* view) {
    return view && view->editor ? view->editor->page : nullptr;
}

// A missing view counts as a normal one, so text handled without a view still follows its style.
bool FollowsStyles(const ZTextViewSettings* view) { return !view || (view->mode != 1 && view->mode != 2); }

void StoreTextStyleLook(docmodel::CVelmarDoc& drawing, const StyleLook& found, int kind, int level,
                        const ZCharAttrib& attrib, const ZTextColour& colour, const ZParagFormat& format,
                        const IndentPair* indent) {
    if (!found.entry) return;
    // Working on a copy keeps every field not set below as the found entry has it; the document
    // sees the change only through the final SetStyleEntryData.
    docmodel::TextStyleRecord e = *found.entry;
    // The entry counts tenths of a point, so 18 points become 180. The clamp comes before the
    // cast, which would otherwise wrap a large size to a small one.
    e.size = static_cast<uint16_t>(std::clamp(attrib.GetPointSize() * 10, 0, 0xFFFF));
    e.fontIndex = static_cast<uint16_t>(attrib.faceCode() & 0xFFFF);
    // Just the low byte is replaced: 0x1203 with flags 0x05 gives 0x1205.
    e.value146 = static_cast<uint16_t>((e.value146 & 0xFF00) | (attrib.GetFlags() & 0xFF));
    // The width ratio has no name in the entry: it is the style block's third word.
    const auto ratio = static_cast<uint16_t>(attrib.widthRatio());
    // Low byte first: a ratio of 300 is 0x012C and is stored as 0x2C, then 0x01.
    e.plain[144] = static_cast<uint8_t>(ratio & 0xFF);
    e.plain[145] = static_cast<uint8_t>(ratio >> 8);
    const docmodel::ColorRecord c = ColourRecordOf(colour);
    // The fill keeps its kind where it can: two-colour and gradient fills take the text colour as
    // their first colour and keep the rest. Any other body is replaced by a solid fill.
    if (auto* solid = std::get_if<docmodel::SolidFill>(&e.fillB.body)) solid->color = c;
    else if (auto* two = std::get_if<docmodel::TwoColorFill>(&e.fillB.body)) two->first = c;
    else if (auto* gradient = std::get_if<docmodel::GradientFill>(&e.fillB.body)) gradient->first = c;
    else e.fillB.body = docmodel::SolidFill{c};
    SetStyleParagFormat(e, format);
    if (indent) {
        e.indentFirst = indent->first;
        e.indentOther = indent->other;
    }
    drawing.SetStyleEntryData(kind, level, e);
}

namespace {

bool SameColour(const ZTextColour& a, const ZTextColour& b) { return PackColourKey(a) == PackColourKey(b); }

bool SameIndent(const IndentPair& a, const IndentPair& b) { return a.first == b.first && a.other == b.other; }

// Sets one bit per field that equals the style's. A paragraph that differs only in its top gap
// gets the other eight bits. The indent pair is not tested here because it lives in the document's
// table, so SyncTextStyle adds that bit itself.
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

// A character without a format follows nothing. Equal looks count as following, even where the
// value was set by hand, because only the values are compared.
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

// The level is clamped to the table, so -1 reads the first entry and a level past the end reads
// the last.
IndentPair LevelIndent(const ZTextDoc& doc, int level) {
    const auto& table = doc.GetIndentTable();
    return table[static_cast<size_t>(std::clamp(level, 0, ZTextDoc::kLevels - 1))];
}

}  // namespace

// Bit 2 of what selects the paragraph fields and bit 1 the characters. With full set the style's
// values are imposed; without it nothing visible changes and only the follow bits are worked out
// anew, for ApplyTextStyle to use at the next style change.
void ZTextEditParag::SyncTextStyle(ZTextFormatCache* cache, ZTextViewSettings* view, int kind, bool full, int what) {
    if (!FollowsStyles(view)) return;
    StyleLook s;
    if (!LookUpTextStyle(doc_, kind, format_.level, StylePage(view), s)) return;
    const bool styleEdit = view && view->styleEdit;
    if (what & 2) {
        if (full) {
            ZParagFormat f = s.format;
            // The paragraph keeps its own level, the one the entry was looked up for.
            f.level = format_.level;
            SetFormat(f, cache, view, kFollowParagraphWhole);
        } else if (styleEdit) {
            // While its style is edited the paragraph follows nothing, so ApplyTextStyle has no
            // bits to act on and cannot overwrite the look the style is taking from it.
            styleFollow_ = 0;
        } else {
            styleFollow_ = ParagraphFollowBits(format_, s.format);
            if (SameIndent(LevelIndent(*doc_, format_.level), s.indent)) styleFollow_ |= kPfIndentPair;
        }
    }
    if (what & 1) {
        ZCharFormatPool* pool = doc_->pool();
        const int n = GetCharCount();
        if (full && pool) {
            ZCharFormat* style = pool->Acquire(s.attrib, s.colour, 0);
            if (style) {
                if (n > 0) SetCharFormat(0, n, style, cache, view, 0x05FF, kFollowCharWhole);
                // Gives back the reference from Acquire once the characters have been set.
                style->Release();
            }
        } else {
            for (int i = 0; i < n; ++i) {
                ZParagChar& c = chars_.At(i);
                c.styleFollow = styleEdit ? 0 : CharFollowBits(c.format, s);
            }
        }
    }
    // An edited style takes its look from the paragraph: its format, its first character's look and the
    // level's indent pair.
    if (styleEdit && !full) {
        // An empty paragraph has no first character, so its paragraph format stands in; if that is
        // null too, the style's own attributes and colour are written back.
        const ZCharFormat* look = GetCharCount() > 0 ? chars_.At(0).format : paragFormat_;
        const IndentPair indent = LevelIndent(*doc_, format_.level);
        StoreTextStyleLook(*doc_->drawingDoc(), s, kind, format_.level, look ? look->GetAttrib() : s.attrib,
                           look ? look->GetColour() : s.colour, format_, &indent);
    }
}

// Copies the style's value into just those fields whose follow bit is set, and returns whether
// anything changed. The bits must come from an earlier SyncTextStyle, made while the old style
// values still held.
bool ZTextEditParag::ApplyTextStyle(ZTextFormatCache* cache, ZTextViewSettings* view, int kind, int what) {
    if (!FollowsStyles(view)) return false;
    StyleLook s;
    if (!LookUpTextStyle(doc_, kind, format_.level, StylePage(view), s)) return false;
    bool changed = false;
    if ((what & 2) && styleFollow_ != 0) {
        ZParagFormat f = format_;
        const uint32_t b = styleFollow_;
        if (b & kPfFlags) f.flags = s.format.flags;
        // An entry found for another kind does not decide the bullet type, though its other bullet
        // fields are still taken.
        if ((b & kPfBulletType) && !s.substituted) f.bulletType = s.format.bulletType;
        if (b & kPfStartNumber) f.startNumber = s.format.startNumber;
        if (b & kPfBulletCode) f.bulletCode = s.format.bulletCode;
        if (b & kPfBulletSize) f.bulletSize = s.format.bulletSize;
        if (b & kPfBulletColour) f.bulletColour = s.format.bulletColour;
        if (b & kPfLineGap) f.lineGap = s.format.lineGap;
        if (b & kPfTopGap) f.topGap = s.format.topGap;
        if (b & kPfBottomGap) f.bottomGap = s.format.bottomGap;
        // Equal bytes mean the style changed nothing here, so the layout is kept.
        if (f.ToBytes() != format_.ToBytes()) {
            // Set in place: setting the format anew would compare it with the style again.
            const bool numbered = format_.bulletType == kBulletNumber || f.bulletType == kBulletNumber;
            format_ = f;
            NormalizeFlags();
            // Numbers further down depend on this paragraph if it was numbered before or is now,
            // so both the old and the new type are tested.
            if (numbered) InvalidateFollowingNumbered(cache, view);
            Invalidate(0, cache, view, false);
            changed = true;
        }
        if ((b & kPfIndentPair) && s.hasIndent && !SameIndent(LevelIndent(*doc_, format_.level), s.indent)) {
            // The pair is the document's: every paragraph of the level moves with it.
            std::array<IndentPair, ZTextDoc::kLevels> table = doc_->GetIndentTable();
            table[static_cast<size_t>(std::clamp(format_.level, 0, ZTextDoc::kLevels - 1))] = s.indent;
            doc_->SetIndentTable(table.data());
            if (cache) cache->InvalidateAll(doc_, false);
            changed = true;
        }
    }
    ZCharFormatPool* pool = doc_->pool();
    if ((what & 1) && pool) {
        bool charsChanged = false;
        for (int i = 0; i < GetCharCount(); ++i) {
            ZParagChar& c = chars_.At(i);
            const uint32_t b = c.styleFollow;
            // Characters with no follow bit keep their look whatever the style does.
            if (!c.format || !(b & (kFollowFace | kFollowSize | kFollowBits | kFollowColour))) continue;
            ZCharAttrib a = c.format->GetAttrib();
            ZTextColour colour = c.format->GetColour();
            if (b & kFollowFace) a.SetFaceCode(s.attrib.faceCode());
            if (b & kFollowSize) a.SetPointSizeTenths(s.attrib.pointSizeTenths());
            if (b & kFollowBits) a.SetFlags(static_cast<uint16_t>((a.GetFlags() & ~0xFF) | (s.attrib.GetFlags() & 0xFF)));
            if (b & kFollowColour) colour = s.colour;
            // Skipping equal looks avoids a needless pool request and a needless new layout.
            if (a.IsEqual(c.format->GetAttrib()) && SameColour(colour, c.format->GetColour())) continue;
            ZCharFormat* next = pool->Acquire(a, colour, c.format->link());
            if (!next) continue;
            // The same follow bits are stored with the new format, so the character goes on
            // following at the next style change.
            chars_.SetFormat(i, next, b);
            next->Release();
            charsChanged = true;
        }
        if (charsChanged) {
            // One invalidation after the loop covers all replaced characters.
            changed_ = 1;
            Invalidate(0, cache, view, false);
            changed = true;
        }
    }
    return changed;
}

}  // namespace richtext
