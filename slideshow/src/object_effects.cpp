#include "slideshow/src/object_effects.h"

#include <algorithm>

namespace slideshow {

namespace {
uint16_t Word(const std::array<uint8_t, 8>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
}  // namespace

// Entry bytes: +0 speed (word0), +2 category and +4 variant (plain2[0..3]), +8 start flags
// (plain2[6]), +34 delay (plain34[0..3]).
BuildEntry BuildEntry::Of(const docmodel::EffectEntry& e) {
    BuildEntry b;
    b.speed = e.word0;
    b.category = Word(e.plain2, 0);
    b.variant = Word(e.plain2, 2);
    b.autoStart = (e.plain2[6] & 0x2) != 0;
    const int32_t delay = static_cast<int32_t>(static_cast<uint32_t>(e.plain34[0]) | e.plain34[1] << 8 |
                                               e.plain34[2] << 16 | static_cast<uint32_t>(e.plain34[3]) << 24);
    b.delaySeconds = std::clamp<int64_t>(delay, 0, 86400);
    return b;
}

void SetEntryVariant(docmodel::EffectEntry& e, int variant) {
    e.plain2[2] = static_cast<uint8_t>(variant);
    e.plain2[3] = static_cast<uint8_t>(variant >> 8);
}

void NormaliseVariant(docmodel::EffectEntry& e) {
    const BuildEntry b = BuildEntry::Of(e);
    int v = b.variant;
    switch (b.category) {
        case kEffectFly:
        case kEffectGrow:
        case kEffectCrawl: v += 1; break;
        case kEffectSplitBox: v += 49; break;
        case kEffectBlinds: v += 65; break;
        case kEffectChecker: v = v == 0 ? 1 : 3; break;
        case kEffectCells: v += 129; break;
        default: break;
    }
    SetEntryVariant(e, v);
}

docmodel::ObjectEffectRecord NewEffectRecord(const docmodel::ObjectEffectRecord& source) {
    docmodel::ObjectEffectRecord r = source;
    if (r.flags & kHasBuildIn) NormaliseVariant(r.a);
    if (r.flags & kHasBuildOut) NormaliseVariant(r.b);
    return r;
}

std::vector<int> MakeSpiralOrder(int n) {
    std::vector<int> order;
    if (n <= 0) return order;
    order.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    int top = 0, left = 0, bottom = n - 1, right = n - 1;
    while (top <= bottom && left <= right) {
        for (int c = left; c <= right; ++c) order.push_back(top * n + c);
        for (int r = top + 1; r <= bottom; ++r) order.push_back(r * n + right);
        if (top < bottom)
            for (int c = right - 1; c >= left; --c) order.push_back(bottom * n + c);
        if (left < right)
            for (int r = bottom - 1; r > top; --r) order.push_back(r * n + left);
        ++top, ++left, --bottom, --right;
    }
    return order;
}

POINT FlyOutTargetPoint(POINT o, SIZE s, SIZE c, int variant) {
    switch (variant) {
        case 1: return {c.cx, o.y};
        case 2: return {-s.cx, o.y};
        case 3: return {o.x, c.cy};
        case 4: return {o.x, -s.cy};
        case 5: return {c.cx, c.cy};
        case 6: return {-s.cx, c.cy};
        case 7: return {c.cx, -s.cy};
        case 8: return {-s.cx, -s.cy};
        default: return o;
    }
}

void CSlideShowZoomEffect::ComputeZoomRect(RECT* start, const RECT& o, SIZE client, int variant) {
    if (!start) return;
    *start = o;
    const int64_t w = static_cast<int64_t>(o.right) - o.left, h = static_cast<int64_t>(o.bottom) - o.top;
    if (variant >= 0 && variant <= 2) {
        const double c = variant == 2 ? 0.6 : 0.2;
        RECT s{o.left + static_cast<int>((0.5 - 0.5 * c) * static_cast<double>(w)),
               o.top + static_cast<int>((0.5 - 0.5 * c) * static_cast<double>(h)),
               o.left + static_cast<int>(0.5 * (c + 1) * static_cast<double>(w)),
               o.top + static_cast<int>(0.5 * (c + 1) * static_cast<double>(h))};
        if (variant == 1) {
            const int sw = s.right - s.left, sh = s.bottom - s.top;
            s = {client.cx / 2 - sw / 2, client.cy / 2 - sh / 2, client.cx / 2 - sw / 2 + sw, client.cy / 2 - sh / 2 + sh};
        }
        *start = s;
    } else if (variant >= 3 && variant <= 5) {
        const double b = variant == 5 ? 1.6 : 3.5;
        const int sw = static_cast<int>(b * static_cast<double>(w)), sh = static_cast<int>(b * static_cast<double>(h));
        const int left = static_cast<int>(o.left + w / 2 - sw / 2), top = static_cast<int>(o.top + h / 2 - sh / 2);
        *start = variant == 4 ? RECT{client.cx / 2 - sw / 2, client.cy, client.cx / 2 - sw / 2 + sw, client.cy + sh}
                              : RECT{left, top, left + sw, top + sh};
    }
}

void CSlideShowZoomEffect::DrawZoomStep(RECT* q, const RECT& s, const RECT& o, int a, int n) {
    if (!q) return;
    if (n == 0) {
        *q = {};
        return;
    }
    auto mix = [&](int from, int to) {
        return static_cast<int>((static_cast<int64_t>(from) * (n - a) + static_cast<int64_t>(to) * a) / n);
    };
    *q = {mix(s.left, o.left), mix(s.top, o.top), mix(s.right, o.right), mix(s.bottom, o.bottom)};
}

}  // namespace slideshow
