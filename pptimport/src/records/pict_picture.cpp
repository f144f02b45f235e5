#include "pptimport/src/records/pict_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/graphics.h"

namespace pptimport {
namespace {

constexpr int64_t kMaxPixels = int64_t{1} << 23;
// Pixels written over the whole picture: damaged records drawing the frame again and again stop here.
constexpr int64_t kWorkBudget = int64_t{1} << 28;
constexpr int kMaxPen = 64;
constexpr uint32_t kWhite = 0xFFFFFF;

// Big-endian reads that stop at the end of the bytes and remember that they did.
class Reader {
  public:
    explicit Reader(Bytes b) : b_(b) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t left() const { return b_.size() - pos_; }
    void Skip(size_t n) {
        if (n > left()) ok_ = false, n = left();
        pos_ += n;
    }
    uint8_t U8() {
        if (left() < 1) return ok_ = false, 0;
        return b_[pos_++];
    }
    uint16_t U16() {
        const uint16_t hi = U8();
        return static_cast<uint16_t>(hi << 8 | U8());
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        const uint32_t hi = U16();
        return hi << 16 | U16();
    }
    Bytes Take(size_t n) {
        if (n > left()) ok_ = false, n = left();
        Bytes out = b_.subspan(pos_, n);
        pos_ += n;
        return out;
    }

  private:
    Bytes b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

struct Rect {
    int top = 0, left = 0, bottom = 0, right = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
};

Rect ReadRect(Reader& r) {
    Rect q;
    q.top = r.I16(), q.left = r.I16(), q.bottom = r.I16(), q.right = r.I16();
    return q;
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

uint32_t Rgb48(Reader& r) {
    const uint32_t red = r.U16() >> 8, green = r.U16() >> 8, blue = r.U16() >> 8;
    return red << 16 | green << 8 | blue;
}

// The eight colours of the old colour records.
uint32_t OldColour(uint32_t code) {
    switch (code) {
        case 30: return kWhite;
        case 69: return 0xFFFF00;
        case 137: return 0xFF00FF;
        case 205: return 0xFF0000;
        case 273: return 0x00FFFF;
        case 341: return 0x00FF00;
        case 409: return 0x0000FF;
        default: return 0;
    }
}

// Run-length rows: a count below 128 copies count + 1 units, above 128 repeats one unit 257 - count
// times (units of two bytes for 16-bit pixels).
std::vector<uint8_t> UnpackBits(Bytes src, size_t want, size_t unit) {
    std::vector<uint8_t> out;
    out.reserve(want);
    size_t i = 0;
    while (i < src.size() && out.size() < want) {
        const uint8_t c = src[i++];
        if (c < 128) {
            const size_t n = std::min((size_t{c} + 1) * unit, src.size() - i);
            out.insert(out.end(), src.begin() + long(i), src.begin() + long(i + n));
            i += n;
        } else if (c > 128) {
            if (src.size() - i < unit) break;
            for (int k = 0; k < 257 - c; ++k) out.insert(out.end(), src.begin() + long(i), src.begin() + long(i + unit));
            i += unit;
        }
    }
    out.resize(want, 0);
    return out;
}

// Angles in degrees from 12 o'clock, clockwise, measured in the rectangle's own proportions: 45 runs
// through the top-right corner whatever the rectangle's shape.
struct Wedge {
    double start = 0, sweep = 360;
    Wedge(int startAngle, int arcAngle) {
        if (arcAngle < 0) startAngle += arcAngle, arcAngle = -arcAngle;
        start = startAngle, sweep = arcAngle;
    }
    // (nx, ny): a point's offset from the centre over the rectangle's width and height.
    bool Holds(double nx, double ny) const {
        if (sweep >= 360) return true;
        const double angle = std::atan2(nx, -ny) * 180 / 3.14159265358979323846;
        return std::fmod(std::fmod(angle - start, 360) + 720, 360) < sweep;
    }
};

// The columns [left, right) of row centre `cy` inside a rectangle with rounded corners.
std::pair<int, int> RowSpan(const Rect& r, double rx, double ry, double cy) {
    double inset = 0;
    const double fromEdge = std::min(cy - r.top, r.bottom - cy);
    if (ry > 0 && fromEdge < ry) {
        const double d = (ry - fromEdge) / ry;
        inset = rx * (1 - std::sqrt(std::max(0.0, 1 - d * d)));
    }
    return {int(std::ceil(r.left + inset - 0.5)), int(std::ceil(r.right - inset - 0.5))};
}

// A run of text as the picture draws it: from its baseline origin, in the text state of its record.
struct TextRun {
    int x = 0, y = 0;
    std::u16string text;
    std::string face;
    int size = 12;
    uint8_t style = 0;  // bold 1, italic 2, underline 4 (outline, shadow and spacing are left out)
    uint32_t colour = 0;
};

// The platform's stand-ins for the system faces that pictures name most.
std::string StandInFace(std::string face) {
    static const std::pair<const char*, const char*> kStandIns[] = {
        {"Geneva", "Helvetica"}, {"Chicago", "Helvetica"}, {"Charcoal", "Helvetica"}, {"Arial", "Helvetica"},
        {"New York", "Times"},   {"Palatino", "Times"},    {"Monaco", "Courier"}};
    for (const auto& [mac, ours] : kStandIns)
        if (face == mac) return ours;
    return face;
}

// Faces by the numbers of the system's font list.
std::string FaceOfNumber(int number) {
    switch (number) {
        case 2: case 20: return "Times";
        case 4: case 22: return "Courier";
        case 23: return "Symbol";
        default: return "Helvetica";
    }
}

class Canvas {
  public:
    explicit Canvas(const Rect& frame) : frame_(frame), clip_(frame), px_(size_t(frame.Width()) * size_t(frame.Height()), kWhite) {}

    void SetClip(const Rect& r) { clip_ = Intersect(r, frame_); }
    bool Spent() const { return work_ > kWorkBudget; }

    void Fill(const Rect& r, uint32_t colour) {
        Settle();
        const Rect a = Intersect(r, clip_);
        if (a.Empty()) return;
        work_ += int64_t{a.Width()} * a.Height();
        if (Spent()) return;
        for (int y = a.top; y < a.bottom; ++y)
            std::fill_n(At(a.left, y), a.Width(), colour);
    }

    void Frame(const Rect& r, int penH, int penV, uint32_t colour) {
        if (r.Empty() || penH <= 0 || penV <= 0) return;
        Fill({r.top, r.left, std::min(r.bottom, r.top + penV), r.right}, colour);
        Fill({std::max(r.top, r.bottom - penV), r.left, r.bottom, r.right}, colour);
        Fill({r.top, r.left, r.bottom, std::min(r.right, r.left + penH)}, colour);
        Fill({r.top, std::max(r.left, r.right - penH), r.bottom, r.right}, colour);
    }

    // The pen hangs below and to the right of each point it passes.
    void Line(int x0, int y0, int x1, int y1, int penH, int penV, uint32_t colour) {
        if (penH <= 0 || penV <= 0) return;
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Fill({y0, x0, y0 + penV, x0 + penH}, colour);
            if ((x0 == x1 && y0 == y1) || Spent()) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }

    // Bitmap pixels (0xRRGGBB, `width` to a row) of `src` scaled onto `dst`; `skipWhite` leaves white
    // pixels out, as the transparent transfer modes do.
    void Blit(const std::vector<uint32_t>& pixels, int width, const Rect& bounds, const Rect& src, const Rect& dst,
              bool skipWhite) {
        const Rect s = Intersect(src, bounds);
        const Rect a = Intersect(dst, clip_);
        if (s.Empty() || a.Empty() || src.Empty() || dst.Empty()) return;
        Settle();
        work_ += int64_t{a.Width()} * a.Height();
        if (Spent()) return;
        for (int y = a.top; y < a.bottom; ++y) {
            const int64_t sy = src.top + int64_t{y - dst.top} * src.Height() / dst.Height();
            if (sy < s.top || sy >= s.bottom) continue;
            uint32_t* row = At(a.left, y);
            for (int x = a.left; x < a.right; ++x) {
                const int64_t sx = src.left + int64_t{x - dst.left} * src.Width() / dst.Width();
                if (sx < s.left || sx >= s.right) continue;
                // Pixels that fall short of the bitmap's bounds leave the rest undrawn.
                const size_t at = size_t(sy - bounds.top) * size_t(width) + size_t(sx - bounds.left);
                if (at >= pixels.size()) continue;
                const uint32_t c = pixels[at];
                if (skipWhite && c == kWhite) continue;
                row[x - a.left] = c;
            }
        }
        drewBitmap_ = true;
    }

    // Even-odd filling at pixel centres, as the picture's polygons are painted.
    void FillPolygon(const std::vector<std::pair<int, int>>& points, uint32_t colour) {
        if (points.size() < 3) return;
        int top = points[0].second, bottom = top;
        for (const auto& [x, y] : points) top = std::min(top, y), bottom = std::max(bottom, y);
        top = std::max(top, clip_.top), bottom = std::min(bottom, clip_.bottom);
        std::vector<double> xs;
        for (int y = top; y < bottom && !Spent(); ++y) {
            const double cy = y + 0.5;
            xs.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const auto [x0, y0] = points[i];
                const auto [x1, y1] = points[(i + 1) % points.size()];
                if ((y0 <= cy) != (y1 <= cy)) xs.push_back(x0 + (cy - y0) * (x1 - x0) / double(y1 - y0));
            }
            work_ += int64_t(points.size());
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                Fill({y, int(std::ceil(xs[i] - 0.5)), y + 1, int(std::ceil(xs[i + 1] - 0.5))}, colour);
        }
        drewShape_ = true;
    }

    // An oval, round rectangle or arc in `r` (corner radii rx, ry; half the rectangle for an oval),
    // rows and columns taken at pixel centres: solid, or framed inside `r` by the pen when penH > 0.
    // With a wedge, only pixels whose angle lies in it are drawn.
    void RoundShape(const Rect& r, double rx, double ry, int penH, int penV, const Wedge* wedge, uint32_t colour) {
        if (r.Empty()) return;
        rx = std::clamp(rx, 0.0, r.Width() / 2.0), ry = std::clamp(ry, 0.0, r.Height() / 2.0);
        const bool framed = penH > 0 && penV > 0;
        const Rect inner{r.top + penV, r.left + penH, r.bottom - penV, r.right - penH};
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        const int top = std::max(r.top, clip_.top), bottom = std::min(r.bottom, clip_.bottom);
        for (int y = top; y < bottom && !Spent(); ++y) {
            ++work_;
            const auto [l, rt] = RowSpan(r, rx, ry, y + 0.5);
            std::pair<int, int> segments[2] = {{l, rt}, {0, 0}};
            if (framed && !inner.Empty() && y >= inner.top && y < inner.bottom) {
                const auto [il, ir] = RowSpan(inner, std::max(0.0, rx - penH), std::max(0.0, ry - penV), y + 0.5);
                if (il < ir) segments[0] = {l, std::max(l, il)}, segments[1] = {std::min(rt, ir), rt};
            }
            for (const auto& [x0, x1] : segments) {
                if (!wedge) {
                    Fill({y, x0, y + 1, x1}, colour);
                    continue;
                }
                const int from = std::max(x0, clip_.left), to = std::min(x1, clip_.right);
                work_ += std::max(0, to - from);
                for (int x = from; x < to;) {
                    if (!wedge->Holds((x + 0.5 - cx) / r.Width(), (y + 0.5 - cy) / r.Height())) {
                        ++x;
                        continue;
                    }
                    int end = x + 1;
                    while (end < to && wedge->Holds((end + 0.5 - cx) / r.Width(), (y + 0.5 - cy) / r.Height())) ++end;
                    Fill({y, x, y + 1, end}, colour);
                    x = end;
                }
            }
        }
        drewShape_ = true;
    }

    void MarkShape() { drewShape_ = true; }

    // Text waits until something is drawn over it, so that the runs of a label go through the
    // toolkit's painter together.
    void Text(TextRun run) {
        if (run.text.empty() || run.size <= 0 || run.size > 4096) return;
        // Runs and their clips in the frame's own pixels, from its top-left corner.
        run.x -= frame_.left, run.y -= frame_.top;
        const Rect clip{clip_.top - frame_.top, clip_.left - frame_.left, clip_.bottom - frame_.top,
                        clip_.right - frame_.left};
        pending_.push_back({std::move(run), clip});
        drewShape_ = true;
    }
    bool DrewBitmap() const { return drewBitmap_; }
    bool DrewShape() const { return drewShape_; }

    std::vector<uint8_t> BmpFile() {
        Settle();
        const int w = frame_.Width(), h = frame_.Height();
        const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
        const size_t size = 54 + stride * size_t(h);
        std::vector<uint8_t> out;
        out.reserve(size);
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
        };
        out.push_back('B'), out.push_back('M');
        put(uint32_t(size), 4), put(0, 4), put(54, 4);
        put(40, 4), put(uint32_t(w), 4), put(uint32_t(h), 4), put(1, 2), put(24, 2);
        put(0, 4), put(uint32_t(stride * size_t(h)), 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        for (int y = h - 1; y >= 0; --y) {
            const uint32_t* row = px_.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) put(row[x], 3);
            out.resize(out.size() + stride - size_t(w) * 3, 0);
        }
        return out;
    }

  private:
    struct PendingText {
        TextRun run;
        Rect clip;
    };

    // Draws the waiting text, smoothed, with the platform's fonts, on a surface over the part of the
    // frame the text may reach (an em above and below each run, and an em for each character).
    void Settle() {
        if (pending_.empty()) return;
        Rect box{frame_.Height(), frame_.Width(), 0, 0};
        for (const auto& [run, clip] : pending_) {
            const int64_t em = run.size, reach = int64_t(run.x) + (int64_t(run.text.size()) + 1) * em;
            const Rect area = Intersect(clip, {int(std::max<int64_t>(run.y - 2 * em, INT32_MIN)),
                                               int(std::max<int64_t>(run.x - em, INT32_MIN)),
                                               int(std::min<int64_t>(run.y + em, INT32_MAX)),
                                               int(std::min<int64_t>(reach, INT32_MAX))});
            if (area.Empty()) continue;
            box = {std::min(box.top, area.top), std::min(box.left, area.left), std::max(box.bottom, area.bottom),
                   std::max(box.right, area.right)};
        }
        if (box.Empty()) return pending_.clear();
        const int w = box.Width(), h = box.Height(), stride = frame_.Width();
        work_ += int64_t{w} * h;
        std::vector<uint8_t> bits(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = px_[size_t(box.top + y) * size_t(stride) + size_t(box.left + x)];
                uint8_t* to = bits.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                to[0] = uint8_t(c), to[1] = uint8_t(c >> 8), to[2] = uint8_t(c >> 16), to[3] = 0xFF;
            }
        platform::Bitmap surface(w, h);
        surface.SetBits(bits);
        {
            platform::Graphics g(surface);
            g.SetAntiAlias(true);
            platform::StringFormat format = platform::StringFormat::GenericTypographic();
            format.flags |= platform::StringFormatFlagsNoWrap | platform::StringFormatFlagsMeasureTrailingSpaces;
            for (const auto& [run, clip] : pending_) {
                const Rect area = Intersect(clip, box);
                if (area.Empty()) continue;
                platform::GPath clipPath;
                clipPath.AddRectangle({float(area.left - box.left), float(area.top - box.top), float(area.Width()),
                                       float(area.Height())});
                g.SetClip(clipPath, platform::CombineMode::Replace);
                platform::LOGFONTA lf;
                lf.lfHeight = -run.size;
                lf.lfWeight = (run.style & 1) ? 700 : 400;
                lf.lfItalic = (run.style & 2) ? 1 : 0;
                lf.lfUnderline = (run.style & 4) ? 1 : 0;
                std::memcpy(lf.lfFaceName.data(), run.face.data(), std::min(run.face.size(), lf.lfFaceName.size() - 1));
                const auto font = platform::Font::FromLogFont(lf, platform::FontRendering::Smooth);
                g.DrawString(run.text, font,
                             {float(run.x - box.left), float(run.y - box.top) - font.AscentF(), 0, 0}, &format,
                             platform::GBrush::Solid(0xFF000000 | run.colour));
            }
        }
        pending_.clear();
        const std::vector<uint8_t> out = surface.GetBits();
        if (out.size() < bits.size()) return;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* from = out.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                px_[size_t(box.top + y) * size_t(stride) + size_t(box.left + x)] =
                    uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0];
            }
    }

    uint32_t* At(int x, int y) { return px_.data() + size_t(y - frame_.top) * size_t(frame_.Width()) + size_t(x - frame_.left); }

    Rect frame_, clip_;
    std::vector<uint32_t> px_;
    int64_t work_ = 0;
    bool drewBitmap_ = false;
    bool drewShape_ = false;
    std::vector<PendingText> pending_;
};

// One bitmap record (0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B) drawn on the canvas; false when its bytes are
// not all there.
bool DrawBitmap(Reader& r, uint16_t op, Canvas& canvas) {
    const bool direct = op == 0x9A || op == 0x9B;
    if (direct) r.Skip(4);
    const uint16_t rowWord = r.U16();
    const bool pixmap = direct || (rowWord & 0x8000);
    const size_t rowBytes = rowWord & 0x3FFF;
    const Rect bounds = ReadRect(r);
    int packType = 0, pixelSize = 1, cmpCount = 1;
    std::array<uint32_t, 256> palette{};
    if (pixmap) {
        r.Skip(2);
        packType = r.U16();
        r.Skip(14);
        pixelSize = r.U16();
        cmpCount = r.U16();
        r.Skip(14);
        if (!direct) {
            r.Skip(4);
            const bool byPosition = r.U16() & 0x8000;
            const int count = r.U16() + 1;
            for (int i = 0; i < count && r.ok(); ++i) {
                const uint16_t value = r.U16();
                const uint32_t c = Rgb48(r);
                const int at = byPosition ? i : value;
                if (at >= 0 && at < 256) palette[size_t(at)] = c;
            }
        }
    } else {
        palette[0] = kWhite;
    }
    const Rect src = ReadRect(r), dst = ReadRect(r);
    const uint16_t mode = r.U16() & ~0x40;  // the dither flag
    if (op == 0x91 || op == 0x99 || op == 0x9B) {
        const uint16_t size = r.U16();
        r.Skip(size >= 2 ? size - 2u : 0u);
    }
    const int w = bounds.Width(), h = bounds.Height();
    if (!r.ok() || bounds.Empty() || int64_t{w} * h > kMaxPixels) return false;
    const bool indexed = pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8;
    if (!indexed && pixelSize != 16 && pixelSize != 32) return false;
    if (pixelSize == 32 && cmpCount != 3 && cmpCount != 4) cmpCount = 4;
    if (indexed && size_t(w) * size_t(pixelSize) > rowBytes * 8) return false;
    // Bytes of one unpacked row, and how its pixels lie in it.
    const bool packed = rowBytes >= 8 && !(direct && (packType == 1 || packType == 2));
    const bool triplets = pixelSize == 32 && packType == 2;
    const bool planar = pixelSize == 32 && packed;
    size_t row = rowBytes, need = 0;
    if (triplets) row = need = size_t(w) * 3;
    else if (planar) row = need = size_t(w) * size_t(cmpCount);
    else if (pixelSize == 32) need = size_t(w) * 4;
    else if (pixelSize == 16) need = size_t(w) * 2;
    if (row < need) return false;
    const size_t unit = pixelSize == 16 ? 2 : 1;
    // Every row takes at least a byte: rows that are not there are refused before any are made.
    if (r.left() < (packed ? size_t(h) : row * size_t(h))) return false;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> bytes;
        if (packed) {
            const size_t count = rowBytes > 250 ? r.U16() : r.U8();
            bytes = UnpackBits(r.Take(count), row, unit);
        } else {
            const Bytes raw = r.Take(row);
            bytes.assign(raw.begin(), raw.end());
            bytes.resize(row, 0);
        }
        if (!r.ok()) return false;
        uint32_t* out = pixels.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const size_t ux = size_t(x);
            if (indexed) {
                const size_t bit = ux * size_t(pixelSize);
                const int shift = 8 - pixelSize - int(bit % 8);
                out[x] = palette[(bytes[bit / 8] >> shift) & ((1u << pixelSize) - 1)];
            } else if (pixelSize == 16) {
                const uint32_t v = uint32_t(bytes[2 * ux]) << 8 | bytes[2 * ux + 1];
                auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
                out[x] = five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
            } else if (triplets) {
                out[x] = uint32_t(bytes[3 * ux]) << 16 | uint32_t(bytes[3 * ux + 1]) << 8 | bytes[3 * ux + 2];
            } else if (planar) {
                // Planes of one component after another, the alpha plane first when there are four.
                const size_t first = size_t(cmpCount - 3) * size_t(w);
                out[x] = uint32_t(bytes[first + ux]) << 16 | uint32_t(bytes[first + size_t(w) + ux]) << 8 |
                         bytes[first + 2 * size_t(w) + ux];
            } else {
                out[x] = uint32_t(bytes[4 * ux + 1]) << 16 | uint32_t(bytes[4 * ux + 2]) << 8 | bytes[4 * ux + 3];
            }
        }
    }
    // Source-or and transparent modes leave the white of the source out.
    canvas.Blit(pixels, w, bounds, src, dst, mode == 1 || mode == 36);
    return true;
}

// Data lengths of the records that are skipped: -1 for a 16-bit length in front, -4 for a 16-bit size
// that counts itself (polygons, regions), -2 for a 32-bit length, -3 for records not known.
int SkipLength(uint16_t op) {
    switch (op) {
        case 0x00: case 0x1C: case 0x1E: return 0;
        case 0x11: return 2;
        case 0x02: case 0x09: case 0x0A: case 0x10: return 8;
        case 0x03: case 0x05: case 0x08: case 0x0D: case 0x15: case 0x16: case 0xA0: return 2;
        case 0x04: return 1;
        case 0x06: case 0x0B: case 0x0C: case 0x0E: case 0x0F: return 4;
        case 0x1A: case 0x1B: case 0x1D: case 0x1F: return 6;
        default: break;
    }
    if (op >= 0x17 && op <= 0x19) return 0;
    if ((op >= 0x24 && op <= 0x27) || (op >= 0x2C && op <= 0x2F)) return -1;
    if ((op >= 0x30 && op <= 0x37) || (op >= 0x40 && op <= 0x47) || (op >= 0x50 && op <= 0x57)) return 8;
    if ((op >= 0x38 && op <= 0x3F) || (op >= 0x48 && op <= 0x4F) || (op >= 0x58 && op <= 0x5F)) return 0;
    if (op >= 0x60 && op <= 0x67) return 12;
    if (op >= 0x68 && op <= 0x6F) return 4;
    if ((op >= 0x70 && op <= 0x77) || (op >= 0x80 && op <= 0x87)) return -4;
    if ((op >= 0x78 && op <= 0x7F) || (op >= 0x88 && op <= 0x8F)) return 0;
    if ((op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) || (op >= 0xA2 && op <= 0xAF)) return -1;
    if (op >= 0xB0 && op <= 0xCF) return 0;
    if (op >= 0xD0 && op <= 0xFE) return -2;
    if (op >= 0x100 && op <= 0x7FFF) return (op >> 8) * 2;
    if (op >= 0x8000 && op <= 0x80FF) return 0;
    if (op >= 0x8100) return -2;
    return -3;
}

}  // namespace

std::optional<std::vector<uint8_t>> PictBitmapFile(Bytes pict) {
    // Files keep a 512-byte block of their own in front of the picture.
    auto isVersion2 = [](Bytes b) { return b.size() >= 14 && b[10] == 0 && b[11] == 0x11 && b[12] == 2 && b[13] == 0xFF; };
    if (!isVersion2(pict) && pict.size() > 512 && isVersion2(pict.subspan(512))) pict = pict.subspan(512);
    if (!isVersion2(pict)) return std::nullopt;
    Reader r(pict);
    r.Skip(2);
    Rect frame = ReadRect(r);
    r.Skip(4);
    {
        // An extended header gives the picture's own resolution: its records are drawn in the
        // header's source rectangle, not in the 72-per-inch frame in front of them.
        Reader head = r;
        if (head.U16() == 0x0C00 && head.U16() == 0xFFFE) {
            head.Skip(10);
            const Rect source = ReadRect(head);
            if (head.ok() && !source.Empty()) frame = source;
        }
    }
    if (frame.Empty() || int64_t{frame.Width()} * frame.Height() > kMaxPixels) return std::nullopt;
    Canvas canvas(frame);
    uint32_t fore = 0, back = kWhite;
    int penH = 1, penV = 1, penX = 0, penY = 0, ovalW = 0, ovalH = 0;
    bool penWithFore = true, fillWithFore = true;
    // The text state: the font's number, the names the picture gives its numbers, face, size, and
    // where the last text ended (text records move from there, not from the pen).
    int fontNumber = 0, textSize = 0, textX = 0, textY = 0;
    uint8_t textStyle = 0;
    std::vector<std::pair<int, std::string>> fontNames;
    auto drawText = [&](Bytes bytes) {
        TextRun run{textX, textY, platform::ToUtf16(std::string(bytes.begin(), bytes.end()), platform::CodePage::MacRoman)};
        run.face = FaceOfNumber(fontNumber);
        for (const auto& [number, name] : fontNames)
            if (number == fontNumber) run.face = StandInFace(name);
        run.size = textSize > 0 ? textSize : 12;
        run.style = textStyle;
        run.colour = fore;
        canvas.Text(std::move(run));
    };
    auto penColour = [&] { return penWithFore ? fore : back; };
    Rect last;
    while (r.ok() && r.left() >= 2 && !canvas.Spent()) {
        if (r.pos() & 1) r.Skip(1);
        const uint16_t op = r.U16();
        if (!r.ok() || op == 0xFF) break;
        switch (op) {
            case 0x01: {
                const uint16_t size = r.U16();
                Reader region(r.Take(size >= 2 ? size - 2u : 0u));
                const Rect box = ReadRect(region);
                if (region.ok()) canvas.SetClip(box);
                continue;
            }
            case 0x07:
                penV = std::clamp<int>(r.I16(), 0, kMaxPen), penH = std::clamp<int>(r.I16(), 0, kMaxPen);
                continue;
            case 0x09: case 0x0A: {
                // The pen (lines, frames, painted shapes) and filled shapes take the fore colour where
                // their pattern is mostly set, else the back.
                int bits = 0;
                for (int i = 0; i < 8; ++i) bits += std::popcount(r.U8());
                (op == 0x09 ? penWithFore : fillWithFore) = bits >= 32;
                continue;
            }
            case 0x70: case 0x71: case 0x72: case 0x74: {
                const uint16_t size = r.U16();
                Reader poly(r.Take(size >= 2 ? size - 2u : 0u));
                poly.Skip(8);
                std::vector<std::pair<int, int>> points;
                while (poly.left() >= 4) {
                    const int y = poly.I16();
                    points.emplace_back(poly.I16(), y);
                }
                if (!r.ok()) continue;
                if (op == 0x70) {
                    for (size_t i = 0; i + 1 < points.size(); ++i)
                        canvas.Line(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, penH,
                                    penV, penColour());
                    if (!points.empty()) canvas.MarkShape();
                } else {
                    canvas.FillPolygon(points, op == 0x71 ? penColour() : op == 0x74 && fillWithFore ? fore : back);
                }
                continue;
            }
            case 0x0B: ovalH = r.I16(), ovalW = r.I16(); continue;
            case 0x0E: fore = OldColour(r.U32()); continue;
            case 0x0F: back = OldColour(r.U32()); continue;
            case 0x1A: fore = Rgb48(r); continue;
            case 0x1B: back = Rgb48(r); continue;
            case 0x20: case 0x21: case 0x22: case 0x23: {
                // Lines from a given point or from the pen, to a point or by a short offset.
                if (op == 0x20 || op == 0x22) penY = r.I16(), penX = r.I16();
                int x1, y1;
                if (op <= 0x21) {
                    y1 = r.I16(), x1 = r.I16();
                } else {
                    const int dx = static_cast<int8_t>(r.U8()), dy = static_cast<int8_t>(r.U8());
                    x1 = penX + dx, y1 = penY + dy;
                }
                if (r.ok()) canvas.Line(penX, penY, x1, y1, penH, penV, penColour());
                penX = x1, penY = y1;
                continue;
            }
            case 0x03: fontNumber = r.U16(); continue;
            case 0x04: textStyle = r.U8(); continue;
            case 0x0D: textSize = r.I16(); continue;
            case 0x2C: {
                Reader name(r.Take(r.U16()));
                const int number = name.U16();
                const Bytes text = name.Take(name.U8());
                if (name.ok()) fontNames.emplace_back(number, std::string(text.begin(), text.end()));
                continue;
            }
            case 0x28: case 0x29: case 0x2A: case 0x2B: {
                if (op == 0x28) {
                    textY = r.I16(), textX = r.I16();
                } else {
                    if (op != 0x2A) textX += r.U8();
                    if (op != 0x29) textY += r.U8();
                }
                const Bytes text = r.Take(r.U8());
                if (r.ok()) drawText(text);
                continue;
            }
            case 0xA1: r.Skip(2); r.Skip(r.U16()); continue;
            case 0x90: case 0x91: case 0x98: case 0x99: case 0x9A: case 0x9B:
                if (!DrawBitmap(r, op, canvas)) r.Skip(r.left());
                continue;
            default: break;
        }
        if (op >= 0x30 && op <= 0x6F) {
            // Rectangles, round rectangles, ovals and arcs, each with its own rectangle or the last
            // one: frame, paint, erase, invert (left out) and fill by the pen's pattern.
            if ((op & 0x0F) < 8) last = ReadRect(r);
            int startAngle = 0, arcAngle = 360;
            if (op >= 0x60) startAngle = r.I16(), arcAngle = r.I16();
            if (!r.ok()) break;
            const int verb = op & 7;
            if (verb > 4 || verb == 3 || (verb == 0 && (penH <= 0 || penV <= 0))) continue;
            const uint32_t colour = verb <= 1 ? penColour() : verb == 2 || !fillWithFore ? back : fore;
            const int frameH = verb == 0 ? penH : 0, frameV = verb == 0 ? penV : 0;
            if (op < 0x40) {
                if (verb == 0) canvas.Frame(last, penH, penV, colour);
                else canvas.Fill(last, colour);
            } else if (op < 0x50) {
                canvas.RoundShape(last, ovalW / 2.0, ovalH / 2.0, frameH, frameV, nullptr, colour);
            } else {
                const Wedge wedge(startAngle, arcAngle);
                canvas.RoundShape(last, last.Width() / 2.0, last.Height() / 2.0, frameH, frameV,
                                  op >= 0x60 ? &wedge : nullptr, colour);
            }
            continue;
        }
        const int length = SkipLength(op);
        if (length == -3) break;
        if (length >= 0) {
            r.Skip(size_t(length));
        } else if (length == -1) {
            r.Skip(r.U16());
        } else if (length == -4) {
            const uint16_t size = r.U16();
            r.Skip(size >= 2 ? size - 2u : 0u);
        } else {
            r.Skip(r.U32());
        }
    }
    if (!canvas.DrewBitmap() && !canvas.DrewShape()) return std::nullopt;
    return canvas.BmpFile();
}

}  // namespace pptimport
