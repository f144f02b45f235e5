// Painting one laid-out paragraph: runs of equal look, the bullet, highlight, underline and strike-out,
// and the shadow and emboss copies of the text.
#include <algorithm>

#include "docmodel/catalogues.h"
#include "geometry/color.h"
#include "render/painter.h"
#include "richtext/paragraph.h"
#include "richtext/src/bullets.h"
#include "richtext/text_doc.h"
#include "richtext/text_layout.h"

using render::KPainter;

namespace richtext {

using geometry::HlsToRgb;
using geometry::PackedHls;
using geometry::RgbToHls;

namespace {

constexpr COLORREF kGhostColour = 0x00C0C0C0;

// Each channel becomes 255 minus itself and the top byte comes out zero: 0xC0C0C0 turns into
// 0x3F3F3F.
COLORREF Inverted(COLORREF c) {
    return (255 - (c & 0xFF)) | (255 - (c >> 8 & 0xFF)) << 8 | (255 - (c >> 16 & 0xFF)) << 16;
}

// Builds the single format used for a whole paragraph in outline view: the view's default
// attributes, with italic and underline taken from the first character if it has either. The
// format is acquired from the pool, so the caller must release it.
ZCharFormat* OutlineRunFormat(ZCharFormatPool* pool, const ZTextViewSettings& view, const ZCharFormat* first) {
    ZCharAttrib a = view.defaultAttrib;
    if (first) {
        const ZCharAttrib& fa = first->GetAttrib();
        if (fa.IsFlag(kAttrItalic) || fa.IsFlag(kAttrUnderline)) {
            a.SetFlag(kAttrItalic, fa.IsFlag(kAttrItalic));
            a.SetFlag(kAttrUnderline, fa.IsFlag(kAttrUnderline));
        }
    }
    return pool->Acquire(a, ZTextColour(), 0);
}

}  // namespace

// What PaintRun needs to draw one run. The position already includes the record's origin and the
// scale, while the metrics are still unscaled. Both pointers are borrowed.
struct ZTextEditParag::RunPaint {
    int line = 0;
    int first = 0;
    int count = 0;
    int x = 0;
    int y = 0;
    CZLineStart metrics;
    bool selection = false;
    ZParaViewAttrib* rec = nullptr;
    ZCharFormat* format = nullptr;
    // Selected spans as paragraph character indexes, end exclusive; a start of -1 means there is
    // none.
    std::array<std::pair<int, int>, 2> ranges{};
    // Set for a paragraph without characters, where only a selection mark can be drawn.
    bool empty = false;
};

// Expects the font to be selected already and puts the painter's text colour back at the end. The
// shifted copies go down first so that the unshifted text lies on top of them.
void DrawRunText(KPainter* painter, int x, int y, const std::u16string& text, int firstIndex,
                 const KCharPositions* positions, int fontHeight, const ZCharAttrib& a, COLORREF textColour,
                 COLORREF background, const ZTextViewSettings* view) {
    if (!painter) return;
    const int sc = view ? ScaleByDpi(view->dpi, view->zoom) : 100;
    // The shift grows with the font: heights 1 to 47 give 1, and 48 gives 2.
    const int d = (fontHeight - 24) / 24 + 1;
    const int n = static_cast<int>(text.size());
    auto draw = [&](COLORREF c, int offset) {
        painter->SetTextColor(c);
        DrawShiftedTextRun(painter, x, y, nullptr, firstIndex, &text, n, positions, sc, offset, false);
    };
    const COLORREF old = painter->SetTextColor(textColour);
    if (a.IsFlag(kAttrShadow)) {
        // The shadow must stand out from what surrounds it: grey on a white background, black
        // behind white text on other backgrounds, white otherwise.
        const COLORREF copy = background == 0xFFFFFF ? 0xC0C0C0 : textColour == 0xFFFFFF ? 0 : 0xFFFFFF;
        draw(copy, d);
        draw(textColour, 0);
    } else if (a.IsFlag(kAttrEmboss)) {
        // Emboss works from the background colour alone. Lightness 50 gives a light copy at 70 and
        // a dark one at 30. Above 80 the light copy is plain white and the dark one is counted
        // from the background itself, so 90 gives 50. The face is then drawn in the background
        // colour, leaving only the two edges visible.
        PackedHls hls = RgbToHls(background);
        const bool lighterWhite = hls.lightness + 20 > 100;
        PackedHls light = hls;
        light.lightness = static_cast<uint8_t>(std::min(hls.lightness + 20, 100));
        const COLORREF lighter = lighterWhite ? 0xFFFFFF : HlsToRgb(light);
        PackedHls dark = lighterWhite ? hls : light;
        dark.lightness = static_cast<uint8_t>(std::max(int(dark.lightness) - 40, 0));
        draw(lighter, -d);
        draw(HlsToRgb(dark), d);
        draw(background, 0);
    } else {
        draw(textColour, 0);
    }
    painter->SetTextColor(old);
}

// Shapes are given in ten-thousandths of a square whose top left corner is x, y and whose side is
// size. At size 40, code 13 fills a box 10 wide, 8 from the left and 21 from the top.
void DrawShapeBullet(KPainter* painter, int code, int x, int y, int size, COLORREF colour) {
    if (!painter || size <= 0) return;
    struct Pt {
        int x, y;
    };
    // Adding 4999 rounds to the nearest unit, with an exact half going down: at size 40, 3700 is
    // 14.8 and becomes 15.
    auto polygon = [&](std::initializer_list<Pt> pts, int dx, int dy) {
        std::vector<POINT> out;
        for (const Pt& p : pts)
            out.push_back(POINT{x + (size * (dx + p.x) + 4999) / 10000, y + (size * (dy + p.y) + 4999) / 10000});
        painter->Polygon(out.data(), static_cast<int>(out.size()));
    };
    auto box = [&](int l, int t, int w, int h) {
        const int left = x + size * l / 10000, top = y + size * t / 10000;
        // A side is at least 1, or the thin bars of code 14 would vanish at small sizes: 410 at
        // size 20 comes to 0.
        painter->Rectangle(left, top, left + std::max(1, size * w / 10000), top + std::max(1, size * h / 10000));
    };
    // With no pen the shapes keep to their filled area. Brush and pen are popped below in reverse
    // order.
    painter->PushNullPen();
    painter->PushSolidBrush(colour, 0);
    switch (code) {
        case 13: box(2000, 5400, 2500, 2500); break;
        case 14:
            box(2000, 3700, 410, 5130);
            box(2000, 3700, 5130, 410);
            polygon({{6720, 3700}, {7130, 3700}, {7900, 4470}, {7900, 9600}, {6720, 9600}}, 0, 0);
            polygon({{2000, 8420}, {7900, 8420}, {7900, 9600}, {2770, 9600}, {2000, 8830}}, 0, 0);
            break;
        case 15:
            // One diamond drawn four times, at the top, bottom, left and right of a larger
            // diamond.
            for (const Pt d : {Pt{0, 0}, Pt{0, 3470}, Pt{-1770, 1760}, Pt{1770, 1760}})
                polygon({{5050, 3700}, {6230, 4880}, {5050, 6120}, {3870, 4880}}, d.x, d.y);
            break;
        case 16:
            polygon({{7480, 6640}, {2400, 9600}, {4120, 6640}, {7480, 6640}}, 0, 0);
            polygon({{2400, 3720}, {7480, 6640}, {7080, 6640}, {2920, 4240}, {4360, 6640}, {4120, 6640}, {2400, 3720}},
                    0, 0);
            break;
        case 17:
            polygon({{2300, 6520}, {3100, 6050}, {3910, 7190}, {7730, 3300}, {7860, 3500}, {4380, 7990}, {3570, 8530},
                     {2300, 6520}},
                    0, 0);
            break;
        default: {
            const int left = x + size * 2000 / 10000, top = y + size * 5400 / 10000, dia = size * 2500 / 10000;
            painter->Ellipse(left, top, left + dia, top + dia);
            break;
        }
    }
    painter->PopBrush();
    painter->PopPen();
}

// Works out the selected spans, draws the bullet, then cuts the text into runs that PaintRun can
// draw with one font and one colour. It relies on the layout record in the cache and does nothing
// without one. A null update rectangle means no run is skipped.
void ZTextEditParag::Paint(KPainter* painter, const RECT* update, bool selection, int listCounter,
                           ZTextFormatCache* cache, ZTextViewSettings* view, const int* caret) {
    if (!painter || !cache || !view || !doc_->pool()) return;
    ZCharFormatPool* pool = doc_->pool();
    const int sc = ScaleByDpi(view->dpi, view->zoom);
    std::array<std::pair<int, int>, 2> ranges{{{-1, -1}, {-1, -1}}};
    if (selection) {
        bool any = false;
        for (int n = 0; n < 2; ++n) {
            if (!cache->HasSelection(this, n)) continue;
            int s = cache->SelectionStart(this, n), e = cache->SelectionEnd(this, n);
            // A selection that goes on into the next paragraph reaches one place past the last
            // character. PaintRun cuts the span to the run, so that place is not used as an index.
            if (e == GetCharCount() && next_ && cache->HasSelection(next_, n)) ++e;
            ranges[size_t(n)] = {s, e};
            any = true;
        }
        // Selection drawing is dropped when neither span touches this paragraph.
        selection = any;
    }
    ZParaViewAttrib* rec = cache->Record(index_);
    if (!rec) return;
    ZLanguageFontTable* fonts = pool->fontTable();
    const int n = GetCharCount();
    const auto& lines = rec->lines;
    auto scaled = [&](int v) { return ScalePercent(v, sc); };
    auto lineOf = [&](int j) {
        int l = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].start <= j) l = static_cast<int>(i);
        return l;
    };

    // Characters without positions for all of them cannot be drawn, so such a paragraph is left
    // out. An empty one goes on only if it has a selection mark or a bullet to show.
    if (n == 0 || static_cast<int>(rec->charPos.size()) < n) {
        const bool selected = selection && (ranges[0].first >= 0 || ranges[1].first >= 0);
        const bool bullet = format_.bulletType != kBulletNone && !view->hideEmptyBullets;
        if (n > 0 || (!selected && !bullet)) return;
        ZCharFormat* f = view->outline ? OutlineRunFormat(pool, *view, nullptr) : nullptr;
        ZCharFormat* runFormat = f ? f : (paragFormat_ ? paragFormat_ : pool->GetDefault());
        int bulletX = 0;
        const int x = GetTextStartX(painter, cache, view, &bulletX, false);
        const int g = runFormat->GetLineHeight(painter, u'가');
        const int height = rec->rect.bottom - rec->rect.top;
        // An empty paragraph shows its bullet, in the ghost colour, only while the caret's page,
        // object and paragraph indexes all match it. PaintBullet reads the bullet's position from
        // the record, so it is stored there first.
        if (bullet && caret && caret[0] == cache->pageIndex && caret[1] == cache->objectIndex && caret[2] == index_) {
            rec->bulletX = bulletX;
            PaintBullet(painter, doc_->GetListCounterById(index_), runFormat->GetBaseline(painter, u'가'), height - g,
                        g, *rec, view, runFormat, true);
        }
        RunPaint run;
        run.x = rec->originX + x;
        run.y = rec->originY + scaled(rec->rect.top);
        run.metrics.height = g;
        // The mark of an empty paragraph covers the full height of its rectangle, not just one
        // line.
        run.metrics.box = height;
        run.selection = selection;
        run.rec = rec;
        run.format = runFormat;
        run.ranges = ranges;
        run.empty = true;
        PaintRun(painter, run, cache, view);
        // Only the outline format was acquired here; the others are borrowed and must not be
        // released.
        if (f) f->Release();
        return;
    }

    ZCharFormat* outline = view->outline ? OutlineRunFormat(pool, *view, chars_.At(0).format) : nullptr;
    auto runFormatOf = [&](int j) { return outline ? outline : chars_.At(j).format; };
    // Resolved per character, since one typeface setting can lead to different fonts for different
    // scripts. The index is -1 when there is no font table or no format.
    auto fontOf = [&](int j) {
        const ZCharFormat* f = chars_.At(j).format;
        return fonts && f ? fonts->ResolveCached(painter, f->GetAttrib().faceCode(), chars_.At(j).ch).index : -1;
    };
    // Runs are cut at both ends of a selection because PaintRun inverts the colour of a whole run,
    // not of part of it.
    auto boundary = [&](int j) {
        for (const auto& [s, e] : ranges)
            if (j == s || j == e) return true;
        return false;
    };
    if (format_.bulletType != kBulletNone && !lines.empty())
        PaintBullet(painter, listCounter, lines[0].baseline, lines[0].y, lines[0].height, *rec, view, runFormatOf(0),
                    false);

    // Draws the characters from start up to but not including end, which must lie on one line and
    // be at least one. A run wholly outside the update rectangle is skipped.
    auto flush = [&](int start, int end) {
        const int line = lineOf(start);
        RunPaint run;
        run.line = line;
        run.first = start;
        run.count = end - start;
        run.x = rec->originX + scaled(rec->charPos[size_t(start)].left);
        run.y = rec->originY + scaled(rec->rect.top + lines[size_t(line)].y);
        run.metrics = lines[size_t(line)];
        run.selection = selection;
        run.rec = rec;
        run.format = runFormatOf(start);
        run.ranges = ranges;
        if (update) {
            const int right = rec->originX + scaled(rec->charPos[size_t(end - 1)].right);
            const int bottom = run.y + scaled(run.metrics.height);
            if (right < update->left || run.x > update->right || bottom < update->top || run.y > update->bottom)
                return;
        }
        PaintRun(painter, run, cache, view);
    };

    int start = 0;
    int font = fontOf(0);
    // Decides at each character whether a new run begins there. A tab closes its run, so that the
    // text after it starts at its own laid-out position: "ab", tab, "cd" is drawn as "ab" with the
    // tab, then "cd".
    for (int j = 1; j < n; ++j) {
        const ZParagChar& c = chars_.At(j);
        const ZParagChar& prev = chars_.At(j - 1);
        const ZParagChar& head = chars_.At(start);
        const int f = fontOf(j);
        bool split = rec->charPos[size_t(j)].lineStart || boundary(j) || f != font ||
                     IsSymbolChar(c.ch) != IsSymbolChar(prev.ch) || (c.linkId >= 0) != (head.linkId >= 0) ||
                     prev.ch == u'\t';
        if (outline) {
            // One format serves the whole outline paragraph, so only differences in italic and
            // underline count here.
            const uint16_t mask = kAttrItalic | kAttrUnderline;
            split = split || ((c.format->GetAttrib().GetFlags() ^ head.format->GetAttrib().GetFlags()) & mask);
        } else {
            // Formats are compared by pointer, not by their attributes.
            split = split || c.format != head.format;
        }
        if (split) {
            flush(start, j);
            start = j;
            font = f;
        }
    }
    // The loop draws a run only when the next one begins, so the last is still open. There is at
    // least one character here, as empty paragraphs have returned above.
    flush(start, n);
    if (outline) outline->Release();
}

// Settles the colour, fills the selection mark, then draws the text and its lines over it.
void ZTextEditParag::PaintRun(KPainter* painter, const RunPaint& run, ZTextFormatCache*, ZTextViewSettings* view) {
    ZParaViewAttrib& rec = *run.rec;
    const int sc = ScaleByDpi(view->dpi, view->zoom);
    auto scaled = [&](int v) { return ScalePercent(v, sc); };
    ZCharFormat* format = run.format;
    // A copy, so the changes made below for links, bold and small script do not reach the shared
    // format.
    ZCharAttrib a = format ? format->GetAttrib() : ZCharAttrib();
    COLORREF colour = 0;
    // The override comes first, and with it a link gets neither its own colour nor the forced
    // underline.
    if (view->colourOverride) {
        colour = view->overrideColour;
    } else if (format && format->link()) {
        a.SetFlag(kAttrUnderline, true);
        // Links go through the colour rules too: black in black-and-white output.
        colour = ResolveTextColour(doc_, ZTextColour::FromRgb(0, 153, 153), view);
    } else {
        colour = format ? ResolveTextColour(doc_, format->GetColour(), view) : 0;
    }

    if (run.selection) {
        // The gaps are percentages of the line height: a height of 40 and a gap of 50 add 20
        // before scaling. They extend the mark upwards, the top gap on the first line only.
        const int gapTop = run.line == 0 && format_.topGap > 0
                               ? scaled(run.metrics.height * GetTopGap(view) / 100)
                               : 0;
        const int gapLine = format_.lineGap > 0 ? scaled(run.metrics.height * GetLineGap(view) / 100) : 0;
        for (const auto& [s, e] : run.ranges) {
            if (s < 0) continue;
            const int first = std::max(s, run.first), end = std::min(e, run.first + run.count);
            int x0 = 0, x1 = 0;
            if (run.empty) {
                x0 = run.x;
                // There are no characters to measure, so a strip 3 wide stands for the selected
                // empty paragraph.
                x1 = run.x + 3;
            } else if (first < end) {
                auto left = [&](int i) { return rec.originX + scaled(rec.charPos[size_t(i)].left); };
                auto right = [&](int i) { return rec.originX + scaled(rec.charPos[size_t(i)].right); };
                x0 = left(first);
                // Within a line the mark runs one past the left edge of the next character,
                // leaving no gap between neighbouring marks. At the end of a line or of the text
                // it stops at the last character's right edge.
                x1 = end < GetCharCount() && !rec.charPos[size_t(end)].lineStart ? left(end) + 1 : right(end - 1);
            }
            if (x1 <= x0) continue;
            RECT mark{x0, run.y - gapTop - gapLine, x1, run.y + scaled(run.metrics.box)};
            // Anti-aliasing is off for the fill, which keeps the mark's edges hard, and is
            // switched on again whatever it was before.
            painter->SetAntiAlias(FALSE);
            painter->FillSolidRect(&mark, Inverted(view->background), 0);
            painter->SetAntiAlias(TRUE);
            colour = Inverted(colour);
        }
    }
    if (run.empty || run.count <= 0) return;

    std::u16string text = chars_.GetText(run.first, run.count);
    // Characters are replaced one for one, so the text still matches the positions counted from
    // run.first.
    for (char16_t& ch : text) {
        if (ch == u'\t') ch = u' ';
        if (IsSymbolChar(ch)) ch = static_cast<char16_t>(ch & 0xFF);
    }
    if (view->outline && view->mode == 2 && !doc_->owner()) a.SetFlag(kAttrBold, true);
    // Superscript and subscript use half the point size, 240 tenths becoming 120. This must come
    // before the font is selected, because the ascent that shifts them is measured from the
    // smaller font.
    if (a.IsFlag(kAttrSuper) || a.IsFlag(kAttrSub)) a.SetPointSizeTenths(a.pointSizeTenths() / 2);
    // The run's first character can choose the font for all, since Paint cuts runs where the font
    // changes.
    SelectCharFont(painter, a, chars_.At(run.first).ch, doc_->pool()->fontTable(), view->zoom);
    const int height = painter->GetTextHeight();
    const int ascent = painter->GetTextAscent();
    int lineY = run.y + scaled(run.metrics.baseline);
    // Superscript rises by its full ascent; subscript drops by a fifth, so an ascent of 20 moves
    // it down 4.
    if (a.IsFlag(kAttrSuper)) lineY -= ascent;
    if (a.IsFlag(kAttrSub)) lineY += ascent * 20 / 100;
    DrawRunText(painter, run.x, lineY, text, run.first, &rec, height, a, colour, view->background, view);

    const int last = run.first + run.count - 1;
    const int xEnd = rec.originX + scaled(rec.charPos[size_t(last)].right);
    if (a.IsFlag(kAttrUnderline)) {
        const int y = run.y + std::min(scaled(run.metrics.extent), scaled(run.metrics.height) - 1);
        painter->PushPen(0, 1, colour, 0);
        painter->MoveTo(run.x, y);
        painter->LineTo(xEnd, y);
        painter->PopPen();
    }
    if (a.IsFlag(kAttrStrike)) {
        // Measured from the shifted baseline, so the stroke follows raised or lowered text.
        const int y = lineY - ascent / 3;
        painter->PushPen(0, 1, colour, 0);
        painter->MoveTo(run.x, y);
        painter->LineTo(xEnd, y);
        painter->PopPen();
    }
    painter->ReleaseFont();
}

namespace {

// The catalogue's picture `code` - 1 (the first for 0) in a square standing on the baseline: four
// fifths of the line's height of "가", times the bullet size. A missing picture draws nothing.
void PaintPictureBullet(KPainter* painter, uint16_t code, POINT origin, int left, int baselineY, int m, int size) {
    docmodel::Catalogues* catalogues = docmodel::CurrentCatalogues();
    const int index = code == 0 ? 0 : code - 1;
    if (!catalogues || index >= catalogues->bullets.count()) return;
    int side = static_cast<int>(m * 0.8);
    // The top is taken from the full side, before the bullet size is applied. With m 50, baseline
    // 60 and size 50, the side is 40, the top 20, and the picture then 20 high.
    const int top = std::max(0, baselineY - side);
    side = static_cast<int>(side * size * 0.01);
    const platform::Picture* picture = catalogues->bullets.GetItemThumbnail(index, side, side);
    if (!picture || side <= 0) return;
    const RECT dst{origin.x + left, origin.y + top, origin.x + left + side, origin.y + top + side};
    painter->DrawPictureWithAttributes(picture, &dst, nullptr, platform::SRCCOPY, 0, 0, 0, 0, -1);
}

}  // namespace

// Draws the bullet by one of three routes: a catalogue picture, a built-in shape or text. The
// baseline counts from the line's top and, like lineY, arrives unscaled. The horizontal position
// comes from the record.
void ZTextEditParag::PaintBullet(KPainter* painter, int listCounter, int baseline, int lineY, int lineHeight,
                                 ZParaViewAttrib& rec, ZTextViewSettings* view, ZCharFormat* format, bool ghost) {
    if (!format) return;
    const int sc = ScaleByDpi(view->dpi, view->zoom);
    auto scaled = [&](int v) { return ScalePercent(v, sc); };
    (void)lineHeight;
    const int m = scaled(format->GetLineHeight(painter, u'가'));
    uint16_t type = format_.bulletType;
    uint16_t code = format_.bulletCode;
    // In this mode every bullet other than a number is shown as the same Wingdings character.
    if (view->mode == 2 && type != kBulletNumber) type = kBulletWingdings, code = 0xA7;
    // A size outside 1 to 100 counts as 100, and the corrected value stays in the paragraph's
    // format.
    if (format_.bulletSize < 1 || format_.bulletSize > 100) format_.bulletSize = 100;
    const int size = format_.bulletSize;

    ZCharAttrib a = view->outline ? view->defaultAttrib : format->GetAttrib();
    if (!view->outline) {
        // Zoom goes into the point size here, so the font is later selected at 100 to avoid
        // applying it twice. Zoom 150 with size 80 gives 120 percent, turning 240 tenths into 288.
        const int percent = view->zoom != 100 ? view->zoom * size / 100 : size;
        a.SetPointSizeTenths(static_cast<int>(int64_t(a.pointSizeTenths()) * percent / 100));
    }
    COLORREF colour = kGhostColour;
    if (!ghost) {
        if (view->colourOverride)
            colour = view->overrideColour;
        else
            colour = ResolveTextColour(doc_, format_.HasBulletColour() ? format_.bulletColour : format->GetColour(),
                                       view);
    }
    const int x = scaled(rec.bulletX);
    const int lineTop = scaled(rec.rect.top) + scaled(lineY);
    const int base = scaled(baseline);

    if (type == kBulletPicture) {
        PaintPictureBullet(painter, code, POINT{rec.originX, rec.originY}, x, lineTop + base, m, size);
        return;
    }
    // Character codes below 32 stand for built-in shapes. The square's side is the bullet size's
    // share of the line height, and its lower edge sits on the baseline: m 40 at size 50 gives a
    // side of 20.
    if ((type == kBulletChar || type == kBulletWingdings) && code < 32) {
        const int b = m * size / 100;
        DrawShapeBullet(painter, code, rec.originX + x, rec.originY + lineTop + base - b, b, colour);
        return;
    }
    // A copy carries the type and code chosen for this view, leaving the paragraph's own as they
    // are.
    ZParagFormat shown = format_;
    shown.bulletType = type;
    shown.bulletCode = code;
    const docmodel::KWString bullet = doc_->formatter() ? doc_->formatter()->BulletText(&shown, listCounter) : BulletTextOf(&shown, listCounter);
    // Nothing has been selected or coloured yet, so leaving here needs no clean-up.
    if (bullet.IsEmpty()) return;
    // Must precede the font selection, which reads the attributes adjusted here.
    ApplyBulletFont(type, doc_, a, bullet.GetAt(0));
    const COLORREF old = painter->SetTextColor(colour);
    SelectCharFont(painter, a, bullet.GetAt(0), doc_->pool()->fontTable(), 100);
    const int y = lineTop + rec.originY + base - painter->GetTextAscent();
    DrawRunText(painter, x + rec.originX, y, std::u16string(bullet.View()), 0, nullptr, painter->GetTextHeight(), a,
                colour, view->background, view);
    painter->SetTextColor(old);
    painter->ReleaseFont();
}

// Appends one region for each action of each piece of a link, a piece being its characters on one
// line. A link over two lines with two actions adds four. Existing entries in out are kept, and
// the return value counts the new ones. Without positions for all characters it adds nothing.
int ZTextEditParag::CollectLinkRegions(std::vector<CSlideObjectAction>& out, ZTextFormatCache* cache,
                                       ZTextViewSettings* view) {
    ZParaViewAttrib* rec = cache ? cache->Record(index_) : nullptr;
    if (!rec || !view || static_cast<int>(rec->charPos.size()) < GetCharCount()) return 0;
    // The same scale as painting: zoom at the target's resolution.
    const int sc = ScaleByDpi(view->dpi, view->zoom);
    auto scaled = [&](int v) { return ScalePercent(v, sc); };
    int added = 0;
    auto close = [&](int first, int last) {
        const int id = chars_.At(first).linkId;
        CZtextActionData* data = id >= 0 ? doc_->links().Lookup(static_cast<uint16_t>(id)) : nullptr;
        // A link whose id finds no data gives no region.
        if (!data) return;
        int line = 0;
        for (size_t i = 0; i < rec->lines.size(); ++i)
            if (rec->lines[i].start <= first) line = static_cast<int>(i);
        const CZLineStart& l = rec->lines[size_t(line)];
        const int top = scaled(rec->rect.top) + scaled(l.y) + rec->originY;
        const RECT r{scaled(rec->charPos[size_t(first)].left) + rec->originX, top,
                     scaled(rec->charPos[size_t(last)].right) + rec->originX, top + scaled(l.height)};
        for (const docmodel::ActionEntry& action : data->actions.entries) {
            out.push_back(CSlideObjectAction{r, action, doc_->owner()});
            ++added;
        }
    };
    int start = -1;
    // Runs one step past the last character to close a link that reaches the end of the text. The
    // end test comes first in the condition, so no character is read there.
    for (int j = 0; j <= GetCharCount(); ++j) {
        const bool end = j == GetCharCount();
        if (start >= 0 && (end || chars_.At(j).linkId != chars_.At(start).linkId || rec->charPos[size_t(j)].lineStart)) {
            close(start, j - 1);
            start = -1;
        }
        // The character that closed one piece can open the next, which covers adjoining links and
        // links that wrap.
        if (!end && start < 0 && chars_.At(j).linkId >= 0) start = j;
    }
    return added;
}

}  // namespace richtext
