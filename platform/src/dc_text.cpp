/*
 * Draws, lays out and measures text for a device context and hands out raw font tables. Drawing
 * ends in ExtTextOut, which turns a logical position into device pixels, paints the backgrounds
 * and then the glyphs; DrawText only splits text into lines and places them before calling it.
 * Font, alignment, colours and current position come from the shared DcState, so DrawText has to
 * set the alignment aside while it draws. Clip and rotation left on the painter are reset by the
 * next Begin.
 */
#include "platform/src/dc_impl.h"

#include "platform/font_list.h"
#include "platform/src/pdf_text_map.h"
#include "types/wintypes.h"

namespace platform {

bool DeviceContext::TextOut(int x, int y, std::u16string_view text) {
    return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

// When given, dx must hold one logical advance for each UTF-16 unit of the text, both halves of a
// surrogate pair included. With TA_UPDATECP the x and y arguments are ignored in favour of the
// current position.
bool DeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text,
                               const int* dx) {
    const Font& font = d_->CurFont();
    const TEXTMETRICA tm = font.Metrics();
    const bool updateCp = (d_->s.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = d_->s.cur.x;
        y = d_->s.cur.y;
    }
    std::vector<int> advances;
    int width = 0;
    if (dx) {
        double sx, sy, ox, oy;
        DeviceMapping(&sx, &sy, &ox, &oy);
        for (size_t i = 0; i < text.size(); ++i) {
            // Each advance is rounded on its own and the width sums the rounded values, so
            // background and alignment match the glyph places: 7 at scale 1.5 becomes 11, and two
            // of them make 22.
            advances.push_back(int(std::lround(dx[i] * sx)));
            width += advances.back();
        }
    } else {
        width = font.Extent(text).cx;
    }
    // Text ignores the raster mix mode, so this is null only when there is no surface, and the
    // call then returns false without moving the current position.
    QPainter* p = d_->Begin(false);
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    const QPoint ref = d_->Dev(x, y);
    // TA_CENTER and TA_BASELINE contain the bits of the other horizontal and vertical choices, so
    // they serve as masks too.
    const UINT h = d_->s.textAlign & TA_CENTER, v = d_->s.textAlign & TA_BASELINE;
    const int x0 = h == TA_CENTER ? ref.x() - width / 2 : h == TA_RIGHT ? ref.x() - width : ref.x();
    // Qt draws from the baseline. With ascent 12, descent 4 and a reference y of 100, it lies at
    // 112 for top, 96 for bottom and 100 for baseline alignment.
    const int base = v == TA_BASELINE ? ref.y()
                     : v == TA_BOTTOM ? ref.y() - tm.tmDescent
                                      : ref.y() + tm.tmAscent;
    // Fill and clip come before the rotation below, so the rectangle stays upright when the text
    // is turned.
    if (rect && (options & ETO_OPAQUE))
        p->fillRect(d_->DevRect(rect->left, rect->top, rect->right, rect->bottom), ToQColor(d_->s.bkColor));
    if (rect && (options & ETO_CLIPPED))
        p->setClipRect(d_->DevRect(rect->left, rect->top, rect->right, rect->bottom),
                       d_->s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    const LONG esc = font.LogFont().lfEscapement;
    if (esc) {
        p->translate(ref);
        // Escapement counts tenths of a degree counter-clockwise while Qt turns clockwise, hence
        // the sign: 900 makes the text run upwards. The two translations keep the reference point
        // fixed.
        p->rotate(-esc / 10.0);
        p->translate(-ref);
    }
    if (d_->s.bkMode == OPAQUE && !text.empty())
        p->fillRect(QRect(x0, base - tm.tmAscent, width, tm.tmHeight), ToQColor(d_->s.bkColor));
    p->setFont(FontFor(font));
    p->setPen(ToQColor(d_->s.textColor));
    SurfaceImpl* surface = d_->s.bitmap.Impl();
    const bool printed = surface && surface->IsVector();
    if (!dx) {
        const QString shown = FontText(font, text);
        p->drawText(QPointF(x0, base), shown);
        if (printed) NoteDrawnText(*surface, FontFor(font), shown);
    } else if (printed) {
        // On paper the text is one run of glyphs at their places, which keeps it searchable.
        QString shown;
        std::vector<QPointF> origins;
        int at = x0;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool pair = QChar::isHighSurrogate(text[i]) && i + 1 < text.size() &&
                              QChar::isLowSurrogate(text[i + 1]);
            const QString piece = FontText(font, text.substr(i, pair ? 2 : 1));
            // One origin per code point keeps the list in step with the string, even if a piece
            // yields several; those share one place.
            for (const char32_t c : piece.toUcs4()) {
                (void)c;
                origins.emplace_back(at, base);
            }
            shown += piece;
            at += advances[i];
            // The second half of a pair has its own advance, which must be added and its unit
            // skipped.
            if (pair) at += advances[++i];
        }
        DrawPrintedText(*p, *surface, FontFor(font), shown, origins);
    } else {
        int at = x0;
        for (size_t i = 0; i < text.size(); ++i) {
            // A surrogate pair is one glyph at the first unit's place.
            const bool pair = QChar::isHighSurrogate(text[i]) && i + 1 < text.size() &&
                              QChar::isLowSurrogate(text[i + 1]);
            p->drawText(QPointF(at, base), FontText(font, text.substr(i, pair ? 2 : 1)));
            at += advances[i];
            if (pair) at += advances[++i];
        }
    }
    if (updateCp) {
        double sx, sy, ox, oy;
        DeviceMapping(&sx, &sy, &ox, &oy);
        // The width is in device pixels and the position is logical: 30 pixels at scale 2 move it
        // by 15.
        d_->s.cur.x += int(std::lround(width / (sx ? sx : 1)));
    }
    return true;
}

int DeviceContext::DrawText(std::u16string_view text, RECT* rect, UINT format) {
    if (!rect) return 0;
    std::u16string s;
    for (size_t i = 0; i < text.size(); ++i) {
        // A single ampersand is dropped and a double one leaves one, so "A&&B &C" becomes "A&B C".
        if (!(format & DT_NOPREFIX) && text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') s += u'&', ++i;
            continue;
        }
        s += text[i];
    }
    std::vector<std::u16string> lines;
    if (format & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t c : s)
            if (c != u'\r' && c != u'\n') one += c;
        lines.push_back(one);
    } else {
        std::u16string cur;
        for (char16_t c : s) {
            if (c == u'\n') {
                lines.push_back(cur);
                cur.clear();
            } else if (c != u'\r') {
                cur += c;
            }
        }
        // Pushed even when empty, so there is at least one line and a blank line keeps its height.
        lines.push_back(cur);
    }
    const Font& font = d_->CurFont();
    const int boxW = rect->right - rect->left;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && boxW > 0) {
        std::vector<std::u16string> wrapped;
        for (const std::u16string& line : lines) {
            std::u16string cur;
            size_t i = 0;
            while (i < line.size()) {
                size_t j = line.find(u' ', i);
                if (j == std::u16string::npos) j = line.size();
                const std::u16string word = line.substr(i, j - i);
                const std::u16string tryLine = cur.empty() ? word : cur + u' ' + word;
                // A word wider than the box is not split but gets a line of its own, since an
                // empty line accepts any word.
                if (!cur.empty() && font.Extent(tryLine).cx > boxW) {
                    wrapped.push_back(cur);
                    cur = word;
                } else {
                    cur = tryLine;
                }
                i = j + 1;
            }
            wrapped.push_back(cur);
        }
        lines = std::move(wrapped);
    }
    const int lineH = font.Metrics().tmHeight;
    const int total = lineH * int(lines.size());
    // Only measures: left and top stay, right and bottom are moved to fit the widest line and the
    // total height.
    if (format & DT_CALCRECT) {
        int w = 0;
        for (const auto& l : lines) w = std::max<int>(w, font.Extent(l).cx);
        rect->right = rect->left + w;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineH) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineH;
    }
    // ExtTextOut would otherwise shift the computed x and y by the caller's alignment, or ignore
    // them under TA_UPDATECP. Restored after the loop.
    const UINT align = SetTextAlign(TA_LEFT | TA_TOP);
    for (const auto& l : lines) {
        const int w = font.Extent(l).cx;
        const int x = (format & DT_CENTER)  ? rect->left + (boxW - w) / 2
                      : (format & DT_RIGHT) ? rect->right - w
                                            : rect->left;
        ExtTextOut(x, y, (format & DT_NOCLIP) ? 0u : UINT(ETO_CLIPPED), rect, l, nullptr);
        y += lineH;
    }
    SetTextAlign(align);
    return total;
}

DWORD DeviceContext::GetFontData(DWORD table, DWORD offset, void* buffer, DWORD size) const {
    const LOGFONTA& lf = d_->CurFont().LogFont();
    const auto end = std::find(lf.lfFaceName.begin(), lf.lfFaceName.end(), '\0');
    const std::vector<uint8_t> bytes =
        table ? FontTableOf(std::string_view(lf.lfFaceName.data(), size_t(end - lf.lfFaceName.begin())), table)
              : std::vector<uint8_t>();
    // Table 0 also ends here, as it leaves the bytes empty. An offset equal to the size is
    // accepted and yields 0.
    if (bytes.empty() || offset > bytes.size()) return GDI_ERROR;
    const DWORD avail = DWORD(bytes.size() - offset);
    // Without a buffer the answer is the byte count left from the offset; with one, a 1000-byte
    // table read at 900 with size 200 copies 100.
    if (!buffer) return avail;
    const DWORD n = std::min(avail, size);
    std::copy_n(bytes.begin() + offset, n, static_cast<uint8_t*>(buffer));
    return n;
}

SIZE DeviceContext::GetTextExtent(std::u16string_view text) const {
    return d_->CurFont().Extent(text);
}

bool DeviceContext::GetTextMetrics(TEXTMETRICA* tm) const {
    if (!tm) return false;
    *tm = d_->CurFont().Metrics();
    return true;
}

}  // namespace platform
