/*
 * Paints slide changes frame by frame into the site's compose bitmap, which ends up moving from
 * the old slide to the new one. Begin stores the site and, for effects that build on their own
 * earlier frames, first copies the old slide into that bitmap. A step then paints one frame and
 * reports the whole screen as changed through FinishStep. Dissolve, fade and brush derive each
 * frame from the slides, while the piecewise, blinds and region effects add to what is already
 * there and so depend on Begin. SlideTransitions owns the effect objects and lends them out by
 * type number.
 */
#include "slideshow/slide_transitions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>

#include "platform/dc.h"
#include "render/kbitmap.h"
#include "slideshow/blit.h"
#include "slideshow/site.h"
#include "slideshow/src/frame_copy.h"

namespace slideshow {

using render::CopyBitmap;
using render::CreateFilledScreenBitmap;
using render::DrawBitmap;

using platform::Bitmap;
using platform::DeviceContext;
using platform::Region;
using slideshow_detail::ScreenCopier;

namespace {

// f / n, at most 1; n <= 0 counts as 1.
double Progress(int frame, int total) {
    const int n = total > 0 ? total : 1;
    return std::clamp(double(frame) / double(n), 0.0, 1.0);
}

// Negative sizes become 0, so the divisions and rectangles built on the result never see a
// negative extent.
SIZE SiteSize(ITransitionEngineSite* site) {
    const SIZE s = site->GetSize();
    return SIZE{std::max(s.cx, 0), std::max(s.cy, 0)};
}

// Reports the full screen rather than the changed part, so a step needs no tracking of what it
// touched. It has to come after the frame is painted.
void FinishStep(ITransitionEngineSite* site) {
    const SIZE s = SiteSize(site);
    const RECT all{0, 0, s.cx, s.cy};
    site->SetUpdateRect(&all);
    site->InvalidateRect(&all);
}

}  // namespace

int CDissolveTransition::Begin(ITransitionEngineSite* site) {
    site_ = site;
    return 0;
}

// Blends the new slide over whatever the caller has just put in the compose bitmap, so the
// background decides the effect: the old slide gives a dissolve, a plain fill gives a fade. A
// missing or null bitmap leaves the background as it is.
void CDissolveTransition::BlendNewSlide(double p) {
    const SIZE s = SiteSize(site_);
    Bitmap* compose = site_->GetComposeBitmap();
    const Bitmap* slide = site_->GetNewSlideBitmap();
    if (!compose || compose->IsNull() || !slide || slide->IsNull()) return;
    DeviceContext to(*compose), from(*slide);
    platform::BLENDFUNCTION blend;
    // Constant opacity for the whole slide, truncated: p = 0.5 gives 127, and p = 1 gives 255,
    // which is fully opaque.
    blend.SourceConstantAlpha = static_cast<BYTE>(std::clamp(static_cast<int>(p * 255), 0, 255));
    // The smallest of the three sizes keeps the blend inside both bitmaps, and equal source and
    // target sizes mean no scaling.
    const int w = std::min({s.cx, slide->Width(), compose->Width()});
    const int h = std::min({s.cy, slide->Height(), compose->Height()});
    if (w > 0 && h > 0) to.AlphaBlend(0, 0, w, h, &from, 0, 0, w, h, blend);
}

int CDissolveTransition::Step(int frame, int total) {
    if (!site_) return 0;
    // The old slide is restored on each step because blending onto the previous frame would add up
    // the opacities and run ahead of p.
    CopyBitmap(site_->GetComposeBitmap(), site_->GetOldSlideBitmap());
    BlendNewSlide(Progress(frame, total));
    FinishStep(site_);
    return 0;
}

int CFadeInTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    CreateFilledScreenBitmap(site_->GetComposeBitmap(), s.cx, s.cy, 0);
    BlendNewSlide(Progress(frame, total));
    FinishStep(site_);
    return 0;
}

// Resets all the state of a piecewise reveal. The compose bitmap must start as the old slide,
// since StepPieces only ever paints new pieces over it.
void CRevealTransition::Prepare(ITransitionEngineSite* site, int count) {
    site_ = site;
    CopyBitmap(site->GetComposeBitmap(), site->GetOldSlideBitmap());
    count = std::max(count, 0);
    flags_.assign(static_cast<size_t>(count), 0);
    // Drawing the hidden pieces in a shuffled order makes each frame cost exactly its quota.
    order_.resize(static_cast<size_t>(count));
    std::iota(order_.begin(), order_.end(), 0);
    std::shuffle(order_.begin(), order_.end(), random_);
    next_ = 0;
}

// Each call reveals a fixed quota of pieces, so before the last frame the progress follows the
// number of calls, not the value of frame.
int CRevealTransition::StepPieces(int frame, int total) {
    if (!site_) return 0;
    const int n = total > 0 ? total : 1;
    // The last frame copies the whole slide. That brings in the pieces lost to rounding and the
    // margins too narrow for a full piece.
    if (frame >= n) {
        CopyBitmap(site_->GetComposeBitmap(), site_->GetNewSlideBitmap());
    } else {
        // Rounded down: 100 pieces over 30 frames give 3 per call, so 29 calls show 87 and the
        // last frame brings the rest. After End the flags are empty and the quota is 0, which
        // keeps the loop from indexing them.
        int quota = static_cast<int>(flags_.size()) / n;
        while (quota > 0 && next_ < order_.size()) {
            const int index = order_[next_++];
            if (flags_[static_cast<size_t>(index)]) continue;
            CopyPiece(index);
            flags_[static_cast<size_t>(index)] = 1;
            --quota;
        }
    }
    FinishStep(site_);
    return 0;
}

int CRevealTransition::End() {
    flags_.clear();  // keeps the storage
    return 0;
}

int CScatterTransition::Begin(ITransitionEngineSite* site) {
    if (!site) return 0;
    const SIZE s = SiteSize(site);
    // Only whole cells count. If the screen is narrower than one cell, cols_ is 0 and so is the
    // piece count, so CopyPiece never divides by zero.
    cols_ = s.cx / cellWidth_;
    Prepare(site, cols_ * (s.cy / cellHeight_));
    return 0;
}

// Cells are numbered row by row: with 10 columns, index 13 is column 3, row 1.
void CScatterTransition::CopyPiece(int index) {
    const int x = cellWidth_ * (index % cols_), y = cellHeight_ * (index / cols_);
    BitBltBitmapToBitmap(site_->GetComposeBitmap(), x, y, site_->GetNewSlideBitmap(), x, y, cellWidth_,
                         cellHeight_, platform::SRCCOPY);
}

int CThreadTransition::Begin(ITransitionEngineSite* site) {
    if (!site) return 0;
    const SIZE s = SiteSize(site);
    // Vertical threads are counted across the width, horizontal ones down the height, and
    // CopyPiece must use the same axis.
    Prepare(site, (vertical_ ? s.cx : s.cy) / threadWidth_);
    return 0;
}

void CThreadTransition::CopyPiece(int index) {
    const SIZE s = SiteSize(site_);
    const int pos = threadWidth_ * index;
    if (vertical_)
        BitBltBitmapToBitmap(site_->GetComposeBitmap(), pos, 0, site_->GetNewSlideBitmap(), pos, 0,
                             threadWidth_, s.cy, platform::SRCCOPY);
    else
        BitBltBitmapToBitmap(site_->GetComposeBitmap(), 0, pos, site_->GetNewSlideBitmap(), 0, pos, s.cx,
                             threadWidth_, platform::SRCCOPY);
}

int CBlindsTransition::Begin(ITransitionEngineSite* site) {
    site_ = site;
    if (site) CopyBitmap(site->GetComposeBitmap(), site->GetOldSlideBitmap());
    // extent_ is how far each blind is already open. It has to return to 0 together with the fresh
    // copy of the old slide, or the next run would skip the first slices.
    extent_ = 0;
    return 0;
}

int CBlindsTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    const double p = Progress(frame, total);
    const int blind = (vertical_ ? s.cx : s.cy) / blinds_;
    const int e = static_cast<int>(blind * p);
    // Only the slice revealed since the last frame is copied.
    ScreenCopier copy(site_->GetComposeBitmap(), site_->GetNewSlideBitmap());
    for (int i = 0; i < blinds_ && e > extent_; ++i) {
        // With blinds 80 wide, going from p = 0.25 to 0.5 moves the opening from 20 to 40, so
        // blind 2 copies only 180 to 200.
        const int from = i * blind + extent_, to = i * blind + e;
        if (vertical_)
            copy.Copy(from, 0, to, s.cy);
        else
            copy.Copy(0, from, s.cx, to);
    }
    extent_ = e;
    FinishStep(site_);
    return 0;
}

int CBrushTransition::Begin(ITransitionEngineSite* site) {
    site_ = site;
    return 0;
}

// Slides the strips lengthwise, neighbours in opposite directions, with the new slide following
// the old one in. Both parts of a strip are redrawn from the slides on each step, so Begin need
// not prepare the compose bitmap.
int CBrushTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    const int w = s.cx, ht = s.cy;
    const double p = Progress(frame, total);
    Bitmap* compose = site_->GetComposeBitmap();
    ScreenCopier oldCopy(compose, site_->GetOldSlideBitmap());
    ScreenCopier newCopy(compose, site_->GetNewSlideBitmap());
    const int strip = (vertical_ ? w : ht) / strips_;
    for (int i = 0; i < strips_ && strip > 0; ++i) {
        const int a = static_cast<int>(double(i) * strip), b = static_cast<int>(double(i + 1) * strip);
        const bool even = (i & 1) == 0;
        if (vertical_) {
            // Distance travelled so far. At height 600 and p = 0.25 it is 150: the new slide fills
            // 150 rows of the strip and the old one the other 450, leaving no gap.
            const int d = static_cast<int>(p * ht);
            if (even) {
                oldCopy.CopyTo(a, 0, a, d, b, ht);
                newCopy.CopyTo(a, ht - d, a, 0, b, d);
            } else {
                oldCopy.CopyTo(a, d, a, 0, b, ht - d);
                newCopy.CopyTo(a, 0, a, ht - d, b, ht);
            }
        } else {
            const int d = static_cast<int>(p * w);
            if (even) {
                oldCopy.CopyTo(0, a, d, a, w, b);
                newCopy.CopyTo(w - d, a, 0, a, d, b);
            } else {
                oldCopy.CopyTo(d, a, 0, a, w - d, b);
                newCopy.CopyTo(0, a, w - d, a, w, b);
            }
        }
    }
    FinishStep(site_);
    return 0;
}

int CRegionTransition::Begin(ITransitionEngineSite* site) {
    site_ = site;
    if (site) CopyBitmap(site->GetComposeBitmap(), site->GetOldSlideBitmap());
    return 0;
}

// Draws the whole new slide but lets only the clip region through; null means no clipping. Pixels
// outside keep the earlier frame, so a growing region needs no redraw of the old slide. The clip
// must be selected before the draw.
void CRegionTransition::DrawThrough(const Region* clip) {
    Bitmap* compose = site_->GetComposeBitmap();
    if (!compose || compose->IsNull()) return;
    DeviceContext dc(*compose);
    if (clip) dc.SelectClipRgn(clip);
    DrawBitmap(&dc, 0, 0, site_->GetNewSlideBitmap(), platform::SRCCOPY);
}

namespace {

// Semi-axes of the growing ellipse and diamond: three quarters of the size at the end.
SIZE RegionRadii(SIZE s, double p) {
    return SIZE{static_cast<int>(p * s.cx * 1.5) / 2, static_cast<int>(p * s.cy * 1.5) / 2};
}

// One and a half screen diagonals, which SectorPolygon halves again. For 800 by 600 that is 1500,
// then 750, against 500 from centre to corner; the spare length keeps the straight edges between
// rim points outside the screen.
int SectorRadius(SIZE s) {
    return static_cast<int>(std::sqrt(double(s.cy) * s.cy + double(s.cx) * s.cx) * 1.5);
}

}  // namespace

int CCircularTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    const SIZE r = RegionRadii(s, Progress(frame, total));
    // At the end an 800 by 600 screen has semi-axes 600 and 450. A corner then gives (400/600)² +
    // (300/450)² = 0.89, below 1, so the ellipse covers it.
    const Region clip = Region::Ellipse(s.cx / 2 - r.cx, s.cy / 2 - r.cy, s.cx / 2 + r.cx, s.cy / 2 + r.cy);
    DrawThrough(&clip);
    FinishStep(site_);
    return 0;
}

int CDiamondTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    const SIZE r = RegionRadii(s, Progress(frame, total));
    const int cx = s.cx / 2, cy = s.cy / 2;
    // Top, left, bottom, right: the points go round the outline in order so that the edges do not
    // cross.
    const POINT pts[4] = {{cx, cy - r.cy}, {cx - r.cx, cy}, {cx, cy + r.cy}, {cx + r.cx, cy}};
    const Region clip = Region::Polygon(pts, 4, platform::WINDING);
    DrawThrough(&clip);
    FinishStep(site_);
    return 0;
}

int CClockwiseTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    const double c = Progress(frame, total) * 360.0;
    // The sweep starts at 90 degrees, straight up, and runs towards smaller angles, wrapping below
    // 0: c = 120 gives 330.
    const int end = static_cast<int>(90.0 - c > 0 ? 90.0 - c : 360.0 - (c - 90.0));
    if (end == 90) {
        DrawThrough(nullptr);  // no sweep yet, or the full turn
    } else {
        const Region clip = BuildSectorRegion(SectorRadius(s), s.cx / 2, s.cy / 2, c, 90, end);
        DrawThrough(&clip);
    }
    FinishStep(site_);
    return 0;
}

int CVTypeTransition::Step(int frame, int total) {
    if (!site_) return 0;
    const SIZE s = SiteSize(site_);
    const double c = Progress(frame, total) * 360.0;
    // The wedge opens evenly to both sides of straight up: c = 120 runs from 150 down to 30. At c
    // = 200 it runs from 190 down past 0 to 350.
    const int a0 = static_cast<int>(c * 0.5 + 90.0);
    const int a1 = static_cast<int>(a0 - c > 0 ? a0 - c : 360.0 - (c - a0));
    if (a0 == a1) {
        DrawThrough(nullptr);
    } else {
        const Region clip = BuildSectorRegion(SectorRadius(s), s.cx / 2, s.cy / 2, c, a0, a1);
        DrawThrough(&clip);
    }
    FinishStep(site_);
    return 0;
}

// Builds a pie slice as nine rim points going down from a0, then the exact end a1, then the
// centre. Angles are in degrees, and y is subtracted because screen rows grow downwards.
std::vector<POINT> SectorPolygon(int r, int cx, int cy, double sweep, int a0, int a1) {
    // A tenth of the sweep in whole degrees, so eight steps stop short of a1 and the separate a1
    // point closes the rest. For a sweep of 120 from 90, the step is 12 and the ninth point lies
    // at -6, wrapped to 354, before a1 at 330.
    const int step = static_cast<int>(sweep * 0.1);
    const double radius = r / 2;
    auto point = [&](int angle) {
        const double theta = angle * 0.017453292519444445;
        return POINT{cx + static_cast<int>(radius * std::cos(theta)),
                     cy - static_cast<int>(radius * std::sin(theta))};
    };
    std::vector<POINT> pts;
    pts.reserve(11);
    for (int i = 0; i < 9; ++i) {
        int angle = a0 - i * step;
        if (angle < 0) angle += 360;
        pts.push_back(point(angle));
    }
    pts.push_back(point(a1));
    pts.push_back(POINT{cx, cy});
    return pts;
}

Region BuildSectorRegion(int r, int cx, int cy, double sweep, int a0, int a1) {
    const std::vector<POINT> pts = SectorPolygon(r, cx, cy, sweep, a0, a1);
    return Region::Polygon(pts.data(), static_cast<int>(pts.size()), platform::WINDING);
}

namespace {

// Creates the object on first request and reuses it until the slot is reset. The slot keeps
// ownership.
template <typename T>
ISlideTransition* OnHeap(std::unique_ptr<T>& slot, std::mt19937& random) {
    if (!slot) slot = std::make_unique<T>(random);
    return slot.get();
}

}  // namespace

SlideTransitions::SlideTransitions() = default;
SlideTransitions::~SlideTransitions() = default;

// Lends out a pointer the caller must not delete. Asking twice for a type yields the same object,
// so its running state is shared. An unknown type sets *out to null and returns 0.
int SlideTransitions::GetSlideTransition(ISlideTransition** out, int type) {
    if (!out) return 0;
    ISlideTransition* t = nullptr;
    switch (type) {
        case 12:
            t = &dissolve_;
            break;
        case 13:
            t = &fadeIn_;
            break;
        case 14:
            t = OnHeap(scatter_, random_);
            break;
        case 17:
            t = OnHeap(thread_, random_);
            break;
        case 18:
            t = &blinds_;
            break;
        case 19:
            t = &brush_;
            break;
        case 20:
            t = &circular_;
            break;
        case 21:
            t = &diamond_;
            break;
        case 22:
            t = &clockwise_;
            break;
        case 23:
            t = &vType_;
            break;
        default:
            break;
    }
    *out = t;
    return t ? 1 : 0;
}

// Ends the life of the two heap-held effects, so pointers to them must no longer be used. The
// others are members and stay valid, and a later request creates the two afresh.
int SlideTransitions::FreeSlideTransitions() {
    scatter_.reset();
    thread_.reset();
    return 1;
}

}  // namespace slideshow
