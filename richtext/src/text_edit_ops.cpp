/*
 * Operations on a text view: finding the text position under a point, counting the uses of
 * hyperlinks, stepping sizes, building changed character attributes, and gathering what a
 * selection holds. Positions name page, object, paragraph and character. The functions that work
 * on a selection read selection 0, put its two ends in order with ComparePositions, and walk
 * objects and paragraphs from the first to the last. Hit testing and selection bounds come from
 * each object's ZTextFormatCache, so the text has to be laid out before they give useful answers.
 */
#include "richtext/text_edit_ops.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "docmodel/velmar_doc.h"
#include "richtext/font_tables.h"

namespace richtext {

namespace {

// At 100 percent the stored value is used as it is; otherwise it is cut toward zero, so 15 at 150
// percent gives 22.
int Scaled(int v, int zoom) { return zoom == 100 ? v : ScalePercent(v, zoom); }

ZTextEditParag* LastParag(const ZTextDoc* doc) { return doc ? doc->last() : nullptr; }

// The character index on one laid-out line nearest to x.
int IndexOnLine(const ZParaViewAttrib& rec, int first, int end, bool lastLine, int x, int zoom) {
    // An empty line, where first equals end, yields first itself.
    int index = first;
    for (int i = first; i < end && i < static_cast<int>(rec.charPos.size()); ++i) {
        const int left = Scaled(rec.charPos[size_t(i)].left, zoom);
        const int right = Scaled(rec.charPos[size_t(i)].right, zoom);
        // The middle of the character decides. For one reaching from 10 to 20, x 14 stays before
        // it and x 15 goes on past it.
        if (x < left + (right - left) / 2) break;
        // On a line with another below it, index end is already the start of that next line, so
        // the result stops at end - 1. Only the last line can give the position after its final
        // character.
        index = i + 1 < end || lastLine ? i + 1 : i;
    }
    return index;
}

}  // namespace

// The search narrows from page to object, paragraph, line and character. Pages, objects and
// paragraphs are judged by y alone: the first whose scaled bottom edge, shifted by the vertical
// offset, reaches the point is taken. The result is false, with out untouched, when no page has
// objects, no object has layout records, or the text has no paragraph.
bool HitTestPosition(const ZTextView& view, POINT point, TextPos& out) {
    const int zoom = view.settings.zoom > 0 ? view.settings.zoom : 100;
    const int voff = view.verticalOffset;
    const bool outline = view.settings.mode == 2;
    // The page: the first with objects reaching down to y, else the last one with objects.
    int page = -1;
    for (int n = 0; n < view.PageCount(); ++n) {
        const ZTextViewPage* pg = view.GetPage(n);
        if (!pg || pg->ObjectCount() == 0) continue;
        RECT r = pg->rect;
        // In outline mode a page counts as at least 21 units high, so one reaching from 0 to 5 is
        // still hit down to 21. r is a copy, so the page keeps its own rectangle.
        if (outline && r.bottom - r.top < 21) r.bottom = r.top + 21;
        // Noted before the test, so that a point below everything ends on the last page that has
        // objects.
        page = n;
        if (Scaled(r.bottom, zoom) + voff >= point.y) break;
    }
    if (page < 0) return false;
    const ZTextViewPage* pg = view.GetPage(page);
    int object = -1;
    for (int n = 0; n < pg->ObjectCount(); ++n) {
        const ZTextViewObject* o = pg->GetObject(n);
        // Objects without a text or without layout records are passed over, since there are no
        // rectangles to compare with.
        if (!o || !o->doc() || !o->cache.HasRecords()) continue;
        object = n;
        if (Scaled(o->cache.area.bottom, zoom) + voff >= point.y) break;
    }
    if (object < 0) return false;
    const ZTextViewObject* o = pg->GetObject(object);
    const ZTextFormatCache& cache = o->cache;
    ZTextEditParag* p = o->doc()->first();
    for (; p; p = p->next())
        if (Scaled(cache.ParagRect(p).bottom, zoom) + voff >= point.y) break;
    // A point below the last paragraph means the position after that paragraph's last character.
    if (!p) {
        ZTextEditParag* last = LastParag(o->doc());
        if (!last) return false;
        out = TextPos{page, object, last->GetIndex(), last->GetCharCount()};
        return true;
    }
    const ZParaViewAttrib* rec = cache.Record(p->GetIndex());
    const int n = p->GetCharCount();
    // Without a record, without characters, or with fewer stored positions than characters, x
    // cannot be looked up, so the start of the paragraph is the answer.
    if (!rec || n == 0 || static_cast<int>(rec->charPos.size()) < n) {
        out = TextPos{page, object, p->GetIndex(), 0};
        return true;
    }
    const int lines = static_cast<int>(rec->lines.size());
    int line = 0;
    if (lines >= 2) {
        const int top = Scaled(rec->rect.top, zoom) + voff;
        for (int l = 0; l < lines; ++l)
            if (Scaled(rec->lines[size_t(l)].y, zoom) + top <= point.y) line = l;
    }
    // The clamps keep 0 <= first <= end <= n, even if the stored line starts do not fit the
    // current text.
    const int first = lines > 0 ? std::clamp(rec->lines[size_t(line)].start, 0, n) : 0;
    const int end = line + 1 < lines ? std::clamp(rec->lines[size_t(line + 1)].start, first, n) : n;
    const int x = point.x < 0 ? 1 : point.x;
    out = TextPos{page, object, p->GetIndex(), IndexOnLine(*rec, first, end, line + 1 >= lines, x, zoom)};
    return true;
}

// Hyperlinks.

void ReplaceLinkRef(ZTextDoc* doc, int newId, int oldId) {
    // A negative id means no link: a newId of -1 only gives up the old entry, and an oldId of -1
    // only counts a use of the new one.
    if (!doc) return;
    CZtextHyperLinkMap& links = doc->links();
    if (oldId >= 0) links.Release(static_cast<uint16_t>(oldId));
    if (newId >= 0)
        if (CZtextActionData* d = links.Lookup(static_cast<uint16_t>(newId))) ++d->useCount;
}

// Characters are numbered through the whole document, with one number spent on each paragraph end:
// in the paragraphs "ab" and "cd", b is 1 and c is 3. The range runs from `from` up to but not
// including `to`. Null actions take links away. The result is the id of the new entry, or -1 if
// links were removed or no character was in the range.
int SetHyperlinkRange(ZTextDoc* doc, int from, int to, const docmodel::ObjectActionTable* actions) {
    if (!doc) return -1;
    int id = -1;
    if (actions) {
        auto data = std::make_unique<CZtextActionData>();
        data->actions = *actions;
        id = doc->links().Add(std::move(data));
    }
    ZCharFormatPool* pool = doc->pool();
    int number = 0;
    for (ZTextEditParag* p = doc->first(); p && number < to; p = p->next()) {
        for (int i = 0; i < p->GetCharCount(); ++i, ++number) {
            if (number < from || number >= to) continue;
            ZParagChar& c = p->chars().At(i);
            ReplaceLinkRef(doc, id, c.linkId);
            c.linkId = static_cast<int16_t>(id);
            // The format's link number is the id plus one (0: no link), as the stored form keeps it.
            if (pool && c.format) {
                // A format is not altered in place, as other characters may share it. One with the
                // same attributes and colour but the new link number is acquired, given to the
                // character, and the reference held here is then released.
                ZCharFormat* linked = pool->Acquire(c.format->GetAttrib(), c.format->GetColour(),
                                                    static_cast<uint32_t>(id + 1));
                p->chars().SetFormat(i, linked, c.styleFollow);
                linked->Release();
            }
        }
        ++number;  // the paragraph end
        // Each paragraph walked is marked, including those before `from`, because the walk starts
        // at the top of the document.
        p->SetDirty(true);
    }
    // An entry no character took is not kept.
    if (id >= 0)
        if (CZtextActionData* d = doc->links().Lookup(static_cast<uint16_t>(id)); d && d->useCount <= 0) {
            // The count is raised to one first, so that Release has a use to take away.
            d->useCount = 1;
            doc->links().Release(static_cast<uint16_t>(id));
            id = -1;
        }
    return id;
}

// Size steps.

bool StepSizeInView(ZTextView& view, const TextPos& caret, int step, bool fontSize, bool wholeText) {
    // A stretch of paragraphs inside one text object. With whole set, all characters of its
    // paragraphs are resized; otherwise only the selected ones are.
    struct Range {
        ZTextDoc* doc;
        ZTextFormatCache* cache;
        ZTextEditParag* first;
        ZTextEditParag* last;
        bool whole;
    };
    std::vector<Range> ranges;
    TextPos a, b;
    // The targets are, in this order of preference: all texts, the selection, or the paragraph at
    // the caret.
    const bool selected = !wholeText && view.SelectionStart(0, a) && view.SelectionEnd(0, b);
    if (selected && ComparePositions(a, b, true) > 0) std::swap(a, b);
    for (int page = 0; page < view.PageCount(); ++page) {
        ZTextViewPage* pg = view.GetPage(page);
        for (int obj = 0; pg && obj < pg->ObjectCount(); ++obj) {
            ZTextViewObject* o = pg->GetObject(obj);
            if (!o || !o->doc() || !o->doc()->first()) continue;
            ZTextDoc* doc = o->doc();
            const TextPos here{page, obj, 0, 0};
            if (wholeText) {
                ranges.push_back({doc, &o->cache, doc->first(), doc->last(), true});
            } else if (selected) {
                // With paragraph and character set to zero on both sides, only page and object are
                // weighed, so objects outside the selection drop out.
                if (ComparePositions(here, TextPos{a.page, a.object, 0, 0}, false) < 0 ||
                    ComparePositions(here, TextPos{b.page, b.object, 0, 0}, false) > 0)
                    continue;
                // Only the first and the last object of the selection are cut to its end
                // paragraphs. Objects between them go in from their first paragraph to their last.
                ZTextEditParag* first = page == a.page && obj == a.object ? doc->FindParagById(a.parag) : doc->first();
                ZTextEditParag* last = page == b.page && obj == b.object ? doc->FindParagById(b.parag) : doc->last();
                if (first && last) ranges.push_back({doc, &o->cache, first, last, false});
            } else if (page == caret.page && obj == caret.object) {
                if (ZTextEditParag* p = doc->FindParagById(caret.parag)) ranges.push_back({doc, &o->cache, p, p, true});
            }
        }
    }
    if (ranges.empty()) return false;
    // Checked first over every range, so that a refusal changes nothing.
    for (const Range& r : ranges) {
        for (ZTextEditParag* p = r.first; p; p = p->next()) {
            if (fontSize) {
                int s = 0, n = p->GetCharCount();
                if (!r.whole && !view.settings.styleEdit) {
                    // The selected part is cut to the paragraph: a selection from 2 to 6 in five
                    // characters gives s = 2 and n = 3.
                    s = std::max(0, r.cache->SelectionStart(p, 0));
                    n = std::min(r.cache->SelectionEnd(p, 0), p->GetCharCount()) - s;
                }
                if (!p->ResizeChars(s, n, step * 10, false)) return false;
            } else {
                const int g = p->format().lineGap + step;
                // One paragraph outside -100 to 900 refuses the whole operation: a gap of 895
                // stepped by 10 would be 905.
                if (g < -100 || g > 900) return false;
            }
            // Tested after the work, so that the last paragraph is covered too.
            if (p == r.last) break;
        }
    }
    for (const Range& r : ranges) {
        if (fontSize)
            r.doc->StepFontSize(step * 10, r.first, r.last, r.cache, &view.settings, r.whole);
        else
            r.doc->StepLineGap(step, r.first, r.last, r.cache, &view.settings);
        for (ZTextEditParag* p = r.first; p; p = p->next()) {
            p->Invalidate(0, r.cache, &view.settings, true);
            if (p == r.last) break;
        }
    }
    return true;
}

// Font changes.

uint32_t AttribFlagsToChangeMask(uint32_t request) {
    // Each face has a bit of its own and all share 0x80. Asking for all faces gives 0xB0080, which
    // is what 0x80080, 0x10080 and 0x20080 make together.
    uint32_t mask = 0;
    if (request & kFsAllFaces) mask |= 0xB0080;
    if (request & kFsFace1) mask |= 0x80080;
    if (request & kFsFace2) mask |= 0x10080;
    if (request & kFsFace3) mask |= 0x20080;
    return mask;
}

// Starts from a copy of base and changes only what the request names. The change mask follows the
// request, not the outcome: a size of 0 or an empty face name leaves the old value but still sets
// its bit.
ZCharAttrib FontChangeAttrib(const ZCharAttrib& base, const ZFontFaceSet& settings, uint32_t request,
                             ZLanguageFontTable* fonts, uint32_t* changeMask) {
    ZCharAttrib a = base;
    uint32_t mask = 0;
    if (request & 0x4000) {
        // Tenths are kept: 10.5 points stays 10.5.
        if (settings.size > 0) a.SetPointSizeTenths(settings.size);
        mask |= 0x100;
    }
    if (const uint32_t faces = AttribFlagsToChangeMask(request)) {
        mask |= faces;
        // The names are converted in a copy, because the caller's settings are constant.
        ZFontFaceSet utf8 = settings;
        utf8.ToUtf8();
        ZLanguageFtObj entry;
        const bool all = (request & kFsAllFaces) != 0;
        if ((all || (request & kFsFace1)) && !utf8.face1.empty()) entry.SetFace(0x8, utf8.face1);
        if ((all || (request & kFsFace2)) && !utf8.face2.empty()) entry.SetFace(0x1, utf8.face2);
        if ((all || (request & kFsFace3)) && !utf8.face3.empty()) entry.SetFace(0x2, utf8.face3);
        // The chosen names go into one table entry, and the attribute carries that entry's code.
        // Without a table or a usable name, the code from base stays.
        if (fonts && entry.mask() != 0) a.SetFaceCode(fonts->FindOrAdd(entry));
    }
    // Each row ties a request bit to the attribute bit it sets or clears and to the bit reported
    // in the change mask.
    static constexpr struct {
        uint32_t request;
        uint16_t bit;
        uint32_t change;
    } kBits[] = {{kFsBold, kAttrBold, 0x01},       {kFsUnderline, kAttrUnderline, 0x04},
                 {kFsItalic, kAttrItalic, 0x02},   {kFsShadow, kAttrShadow, 0x08},
                 {kFsSuper, kAttrSuper, 0x10},     {kFsSub, kAttrSub, 0x20},
                 {kFsEmboss, kAttrEmboss, 0x40}};
    for (const auto& b : kBits) {
        if (!(request & b.request)) continue;
        const bool on = (settings.style & b.bit) != 0;
        a.SetFlag(b.bit, on);
        mask |= b.change;
        // Superscript and subscript exclude each other.
        if (on && b.bit == kAttrSuper) mask |= 0x20;
        if (on && b.bit == kAttrSub) mask |= 0x10;
    }
    if (changeMask) *changeMask = mask;
    return a;
}

// Formats come from the selected characters, or from the typing format if there is no selection.
// If the selection held no formatted character, the one at the caret is used. True means that a
// format was found, even when doc is null and nothing could be merged.
bool MergeSelectionCharFormat(const ZTextView& view, const TextPos& caret, ZCharFormat* typing,
                              docmodel::CVelmarDoc* doc, docmodel::TextAttributeSet& summary, uint32_t* scripts) {
    auto merge = [&](const ZCharAttrib& a) {
        if (!doc) return;
        docmodel::CharFormat f;
        f.size = static_cast<uint16_t>(a.pointSizeTenths());
        f.style = static_cast<uint16_t>(a.GetFlags() & 0xFF);
        f.fontIndex = static_cast<uint16_t>(a.faceCode());
        doc->MergeCharFormat(summary, f);
    };
    auto script = [&](char16_t ch) {
        // The bits add up over the selection: class 1 gives 0x1, the others 0x8, and mixed text
        // 0x9.
        if (scripts) *scripts |= CharLanguageClass(ch) == 1 ? 0x1u : 0x8u;
    };
    TextPos a, b;
    if (!view.SelectionStart(0, a) || !view.SelectionEnd(0, b)) {
        if (!typing) return false;
        merge(typing->GetAttrib());
        return true;
    }
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    bool merged = false;
    TextPos at = a;
    ZTextFormatCache* cache = nullptr;
    ZTextEditParag* p = view.ParagAt(at, nullptr, &cache);
    while (p) {
        const int n = p->GetCharCount();
        const int s = cache->SelectionStart(p, 0);
        const int e = std::min(cache->SelectionEnd(p, 0), n);
        if (s >= 0 && s < n) {
            // A selection of no width still counts the character it stands before: with s and e
            // both 3, character 3 is read.
            for (int i = s; i < std::max(e, s + 1) && i < n; ++i) {
                const ZParagChar& c = p->chars().At(i);
                if (!c.format) continue;
                merge(c.format->GetAttrib());
                script(c.ch);
                merged = true;
            }
        }
        // Tested after the paragraph is merged, so the one holding the end of the selection is
        // included.
        if (ComparePositions(at, b, false) >= 0) break;
        p = view.NextParagraph(at, nullptr, &cache);
    }
    if (merged) return true;
    if (ZTextEditParag* cp = view.ParagAt(caret)) {
        // A caret behind the last character looks at that character: position 5 of 5 becomes index
        // 4.
        const ZParagChar* c = cp->GetChar(std::min(caret.ch, cp->GetCharCount() - 1));
        if (c && c->format) {
            merge(c->format->GetAttrib());
            return true;
        }
    }
    return false;
}

// Undo.

std::vector<ZTextUndoEntry> CollectUndoEntries(const ZTextView& view, const TextPos& caret) {
    // One entry is made for each object the selection touches, in page order, leaving out texts
    // without an owner. With no selection, only the caret's object is considered.
    std::vector<ZTextUndoEntry> out;
    TextPos a, b;
    if (view.SelectionStart(0, a) && view.SelectionEnd(0, b)) {
        if (ComparePositions(a, b, true) > 0) std::swap(a, b);
        for (int page = a.page; page <= b.page; ++page) {
            const ZTextViewPage* pg = view.GetPage(page);
            for (int obj = 0; pg && obj < pg->ObjectCount(); ++obj) {
                // Objects are cut off only on the first and last page. From object 2 on page 0 to
                // object 0 on page 1, page 0 gives objects from 2 on and page 1 gives object 0
                // alone.
                if ((page == a.page && obj < a.object) || (page == b.page && obj > b.object)) continue;
                const ZTextViewObject* o = pg->GetObject(obj);
                if (o && o->doc() && o->doc()->owner()) out.push_back({page, o->doc()->owner()});
            }
        }
        return out;
    }
    const ZTextViewObject* o = view.ObjectAt(caret.page, caret.object);
    if (o && o->doc() && o->doc()->owner()) out.push_back({caret.page, o->doc()->owner()});
    return out;
}

void ZTextUndoLink::Record(const std::vector<ZTextUndoEntry>& entries, const TextPos& caret, int kind) {
    // The kind is kept even when no host is there to record the entries.
    lastKind = kind;
    if (host_ && seams_ && seams_->recordTableCells) seams_->recordTableCells(*host_, entries, caret, kind);
}

// This calls the host's undoText and passes its result on; 0 also stands for a link without host
// or function.
int ZTextUndoLink::CanUndo() { return host_ && seams_ && seams_->undoText ? seams_->undoText(*host_) : 0; }

int ZTextUndoLink::CanRedo() { return host_ && seams_ && seams_->redoText ? seams_->redoText(*host_) : 0; }

}  // namespace richtext
