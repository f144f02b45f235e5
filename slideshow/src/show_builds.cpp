// The object builds of a slide: arming each build in the slide's order, capturing the object's
// picture, stepping the ten effects on timer 9210 and composing each frame over the clean background.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "docmodel/velmar_doc.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/graphics.h"
#include "platform/picture_bitmap.h"
#include "slideshow/blit.h"
#include "slideshow/context.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_show.h"
#include "slideshow/src/object_effects.h"
#include "slideshow/src/show_build_effects.h"
#include "slideshow/src/show_frames.h"
#include "slideshow/src/show_navigation.h"
#include "slideshow/src/timing.h"
#include "slideshow/transition_frames.h"
#include "types/rects.h"

namespace slideshow {

using platform::Bitmap;
using platform::DeviceContext;

namespace {

IAnimationTiming* Timing(ShowContext& context) {
    IAnimationTiming* t = nullptr;
    context.GetAnimationTiming(&t);
    return t;
}

// The area of `src` (clipped to it) as a new surface of the same kind; pixels are copied as they are,
// alpha included.
Bitmap Crop(const Bitmap& src, const RECT& area) {
    if (src.IsNull()) return {};
    // Clipping means the result can be smaller than asked for: 80 to 120 on a source 100 pixels
    // wide gives a surface 20 wide. If nothing is left the result is an empty bitmap, so callers
    // have to test or measure what they get.
    const RECT r = RectIntersection(area, RECT{0, 0, src.Width(), src.Height()});
    if (RectIsEmpty(r)) return {};
    const int w = r.right - r.left, h = r.bottom - r.top;
    Bitmap out(w, h, src.HasAlpha());
    const std::vector<uint8_t> bits = src.GetBits();
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t stride = static_cast<size_t>(src.Width()) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                    bits.data() + static_cast<size_t>(r.top + y) * stride + static_cast<size_t>(r.left) * 4,
                    static_cast<size_t>(w) * 4);
    out.SetBits(rows);
    return out;
}

// A separate surface with the same pixels, so later drawing into the source leaves it alone. A
// null source gives an empty bitmap.
Bitmap Clone(const Bitmap& src) {
    return Crop(src, RECT{0, 0, src.IsNull() ? 0 : src.Width(), src.IsNull() ? 0 : src.Height()});
}

// `image` over `target` with its alpha, at (x, y), scaled to w x h without smoothing.
void DrawOver(Bitmap& target, const Bitmap& image, int x, int y, int w, int h) {
    if (target.IsNull() || image.IsNull() || w <= 0 || h <= 0) return;
    platform::Graphics g(target);
    g.SetAntiAlias(false);
    g.DrawImage(image, platform::RectF{float(x), float(y), float(w), float(h)},
                platform::RectF{0, 0, float(image.Width()), float(image.Height())});
}

// These categories draw the object away from its place, so it is captured on a transparent
// surface; the others work in place and may keep the slide behind it.
bool IsMoving(int category) {
    return category == kEffectFly || category == kEffectCrawl || category == kEffectZoom;
}

// The part of `rect` where the transparent surface holds anything drawn; `rect` when nothing is.
RECT DrawnPart(const Bitmap& surface, const RECT& rect) {
    const std::vector<uint8_t> bits = surface.GetBits();
    const int w = surface.Width();
    // The box starts inside out, so the first pixel with a non-zero alpha byte sets all four
    // sides: a single one at (12, 7) gives {12, 7, 13, 8}. If none is found it stays inside out,
    // which reads as empty and selects rect.
    RECT found{rect.right, rect.bottom, rect.left, rect.top};
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (bits[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] != 0) {
                found.left = std::min<LONG>(found.left, x), found.right = std::max<LONG>(found.right, x + 1);
                found.top = std::min<LONG>(found.top, y), found.bottom = std::max<LONG>(found.bottom, y + 1);
            }
    return RectIsEmpty(found) ? rect : found;
}

}  // namespace

// ---- The build sequence

int CSlideShow::StartBuilds() {
    if (builds_->m_nBuildsTotal > 0 && doc_) {
        frames_->m_nPaintState = 2;
        const auto* page = SlidePage(nav_->m_nCurrentSlide);
        const int listed = page ? static_cast<int>(page->animationOrder.size()) : 0;
        // m_nBuildsDone is the index of the next entry in animationOrder. Taking the smaller of
        // the two counts keeps it inside the list when the total is larger.
        while (builds_->m_nBuildsDone < std::min(builds_->m_nBuildsTotal, listed)) {
            const int32_t id = page->animationOrder[static_cast<size_t>(builds_->m_nBuildsDone)];
            docmodel::ObjectRecord* obj = doc_->FindSlideObjectById(nav_->m_nCurrentSlide, id);
            if (!obj || !obj->effect || obj->effect->flags == 0) {
                ++builds_->m_nBuildsDone;
                continue;
            }
            // An object with both flags, or with neither, begins with its build-in; a build-out
            // comes first just when it is the sole flag. The build-out of an object with both is
            // armed later by NextBuild.
            const bool buildIn = (obj->effect->flags & kHasBuildIn) || !(obj->effect->flags & kHasBuildOut);
            if (ArmBuild(obj, buildIn)) {
                // The object, its id and its record are kept because EndBuildEffect and NextBuild
                // work from them. The result 1 tells that a build is waiting.
                builds_->m_pBuildObject = obj;
                builds_->m_nBuildObjectId = id;
                builds_->m_pEffectRecord = NewEffectRecord(*obj->effect);
                builds_->m_nEffectEntry = buildIn ? 0 : 1;
                m_nStepState = buildIn ? 2 : 3;
                return 1;
            }
            ++builds_->m_nBuildsDone;
        }
    }
    FinishObjectEffect();
    return 0;
}

int CSlideShow::ArmBuild(docmodel::ObjectRecord* object, bool buildIn) {
    if (!object || !object->effect) return 0;
    const docmodel::EffectEntry& entry = buildIn ? object->effect->a : object->effect->b;
    const BuildEntry e = BuildEntry::Of(entry);
    // The old timer is stopped first, so an earlier wait cannot fire into this build. A timed show
    // then waits 2 seconds whatever the entry says. Otherwise an automatic entry waits its own
    // delay, 3 seconds becoming 3000 ms, and an entry that is not automatic sets no timer.
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    if (nav_->m_dwShowOptions & kOptionTimed)
        m_nAdvanceTimer = window_->SetTimer(kTimerAdvance, 2000);
    else if (e.autoStart)
        m_nAdvanceTimer = window_->SetTimer(kTimerAdvance, static_cast<UINT>(e.delaySeconds * 1000));
    m_nStepState = buildIn ? 2 : 3;
    PlayActionSound(&entry.media);
    return 1;
}

int CSlideShow::StartBuildIn(docmodel::ObjectRecord* object) {
    builds_->m_bAnimating = true;
    builds_->m_nEffectFrame = 0;
    builds_->m_pEffectImage = {};
    frames_->m_nPaintState = 2;
    builds_->m_nEffectEntry = 0;
    if (!object || !object->effect) {
        EndBuildEffect();
        return 0;
    }
    builds_->m_pEffectRecord = NewEffectRecord(*object->effect);
    const int category = BuildEntry::Of(builds_->m_pEffectRecord->a).category;
    Bitmap picture;
    RECT rect{};
    // A category the show does not know has no step that would end it: it ends at once.
    if (category < 1 || category > 10 || !CaptureEffectBitmap(*object, IsMoving(category), picture, rect)) {
        EndBuildEffect();
        return 0;
    }
    StartEffect(picture, {rect.left, rect.top}, 30, 0, 0);
    // The first step inside StartEffect may already have ended the build and armed the next one;
    // m_bAnimating is then false and no effect timer may be started.
    if (builds_->m_bAnimating && builds_->m_nEffectPeriod > 0)
        m_nAnimationTimer = window_->SetTimer(kTimerEffect, static_cast<UINT>(builds_->m_nEffectPeriod));
    return 1;
}

int CSlideShow::StartBuildOut(docmodel::ObjectRecord* object) {
    // Set before the early exits, since NextBuild reads it: with entry 1 it moves on to the next
    // object rather than arming this build-out again.
    builds_->m_nEffectEntry = 1;
    if (!object || !object->effect) {
        EndBuildEffect();
        return 0;
    }
    builds_->m_pEffectRecord = NewEffectRecord(*object->effect);
    const int category = BuildEntry::Of(builds_->m_pEffectRecord->b).category;
    if (category == 0) return NextBuild();
    builds_->m_bAnimating = true;
    builds_->m_nEffectFrame = 0;
    builds_->m_pEffectImage = {};
    frames_->m_nPaintState = 2;
    Bitmap picture;
    RECT rect{};
    if (category > 10 || !CaptureEffectBitmap(*object, IsMoving(category), picture, rect)) {
        AddHiddenObject(builds_->m_nBuildObjectId);
        EndBuildEffect();
        return 0;
    }
    builds_->m_pEffectPicture = picture;
    // The order matters here: the picture with the object has to be copied before the object is
    // hidden and the slide rendered again, because both copies come from the same bitmap.
    const Bitmap shown = Clone(frames_->m_bmpNewSlide);  // the slide with the object, as it is on screen
    AddHiddenObject(builds_->m_nBuildObjectId);
    RenderSlideWithoutHidden();
    const Bitmap without = Clone(frames_->m_bmpNewSlide);
    const SIZE client = GetClientSize();
    const POINT origin{rect.left, rect.top};
    const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    if (IsMoving(category) || category == kEffectFlash) {
        // The object leaves over the slide without it.
        builds_->m_pBackgroundImage = without;
        builds_->m_bmpEffectObject = Crop(shown, rect);
        // A flash alternates two pictures of the same place: the slide with the object and the
        // slide without it. StartEffect takes the second from m_pEffectPicture.
        if (category == kEffectFlash) {
            builds_->m_pFlashPicture = Crop(shown, rect);
            picture = Crop(without, rect);
        }
    } else {
        // The background under the object is revealed over the slide as shown.
        builds_->m_pBackgroundImage = shown;
        picture = Crop(without, rect);
    }
    builds_->m_pEffectPicture = picture;
    // StartEffect leaves the start and home points alone for a fly-out, so they are set here. The
    // object's origin becomes the landing place, so PictureRect describes where the object ends,
    // while m_ptEffectPos begins where it stood.
    if (category == kEffectFly) {
        const int variant = BuildEntry::Of(builds_->m_pEffectRecord->b).variant;
        builds_->m_ptEffectStart = builds_->m_ptEffectPos = origin;
        builds_->m_ptEffectHome = FlyOutTargetPoint(origin, size, client, variant);
        builds_->m_ptObjectOrigin = builds_->m_ptEffectHome;
    } else {
        builds_->m_ptObjectOrigin = origin;
    }
    StartEffect(picture, origin, 30, 0, 1);
    if (builds_->m_bAnimating && builds_->m_nEffectPeriod > 0)
        m_nAnimationTimer = window_->SetTimer(kTimerEffect, static_cast<UINT>(builds_->m_nEffectPeriod));
    return 1;
}

bool CSlideShow::CaptureEffectBitmap(docmodel::ObjectRecord& object, bool transparent, Bitmap& picture, RECT& rect) {
    builds_->m_bTransparentPicture = transparent;
    builds_->m_pBackgroundImage = Clone(frames_->m_bmpNewSlide);
    PageDrawer* drawer = drawer_;
    const SIZE size = GetClientSize();
    if (!drawer || !doc_ || size.cx <= 0 || size.cy <= 0) return false;
    const RECT client{0, 0, size.cx, size.cy};
    Bitmap surface = transparent ? Bitmap(size.cx, size.cy, true) : Clone(frames_->m_bmpNewSlide);
    RECT bounds;
    {
        DeviceContext dc(surface);
        bounds = drawer->DrawObjectAlone(*doc_, nav_->m_nCurrentSlide, dc, client, object);
    }
    // An object that lies wholly outside the client area has no picture, and the callers then end
    // its build at once.
    rect = RectIntersection(bounds, client);
    if (RectIsEmpty(rect)) return false;
    // A moving picture is what the object draws, not its whole frame: a text flying in enters with
    // its first letters at once rather than after the empty part of its box.
    if (transparent) rect = DrawnPart(surface, rect);
    if (RectIsEmpty(rect)) return false;
    picture = Crop(surface, rect);
    return !picture.IsNull();
}

// ---- Effect set-up and steps

void CSlideShow::StartEffect(const Bitmap& picture, POINT origin, int frames, int frame, int entry) {
    builds_->StartEffect(picture, origin, frames, frame, entry);
}

void CSlideShow::StepEffect() {
    builds_->StepEffect();
}

// ---- End of a build, early completion, painting

void CSlideShow::EndBuildEffect() {
    // An object with both builds counts as finished after its build-out alone, so it is not
    // counted twice. The hidden list is changed before the slide is rendered, so the slide comes
    // out in its final state: with the object after a build-in, without it after a build-out.
    if (builds_->m_pBuildObject && builds_->m_pEffectRecord) {
        if (builds_->m_nEffectEntry == 0) {
            if (!(builds_->m_pEffectRecord->flags & kHasBuildOut)) ++builds_->m_nBuildsFinished;
            RemoveHiddenObject(builds_->m_nBuildObjectId);
        } else {
            ++builds_->m_nBuildsFinished;
            if (builds_->m_pEffectRecord->flags & kHasBuildOut) AddHiddenObject(builds_->m_nBuildObjectId);
        }
    }
    RenderSlideWithoutHidden();
    builds_->m_pBackgroundImage = Clone(frames_->m_bmpNewSlide);
    // Covers the last drawn frame as well as the picture's own place, since a moving effect may
    // have ended elsewhere. It has to be worked out before NextBuild clears the picture.
    const RECT last =
        RectUnion(builds_->m_rcEffectLast, builds_->m_pEffectPicture.IsNull() ? RECT{} : builds_->PictureRect());
    if (!RectIsEmpty(last)) InvalidateRect(last, false);
    builds_->m_pEffectImage = {};
    builds_->m_bAnimating = false;
    // The timers are stopped before NextBuild, which may arm another build; stopped afterwards,
    // the advance timer just set for it would be lost.
    KillAnimationTimers(0xFFFF);
    NextBuild();
}

int CSlideShow::NextBuild() {
    // An object with both builds stays current: its build-out is armed and m_nBuildsDone is not
    // raised. For three objects of which the second has both, the order is in 1, in 2, out 2, in
    // 3.
    if (builds_->m_pBuildObject && builds_->m_nEffectEntry == 0 && builds_->m_pEffectRecord &&
        (builds_->m_pEffectRecord->flags & kHasBuildIn) && (builds_->m_pEffectRecord->flags & kHasBuildOut)) {
        ArmBuild(builds_->m_pBuildObject, false);
        builds_->m_nEffectEntry = 1;
        m_nStepState = 3;
        return 3;
    }
    builds_->m_nEffectFrame = 0;
    builds_->m_pBuildObject = nullptr;
    builds_->m_pEffectRecord.reset();
    builds_->m_pEffectPicture = {};
    ++builds_->m_nBuildsDone;
    return StartBuilds();
}

int CSlideShow::CompleteRunningEffect() {
    if (!m_nAnimationTimer) return 0;
    return builds_->CompleteRunningEffect();
}

void CSlideShow::KillAnimationTimers(UINT flags) {
    // Bit 0x1 stands for the effect timer and bit 0x4 for the advance timer; 0xFFFF, as
    // EndBuildEffect passes it, takes both.
    if (flags & 0x1) KillTimerId(kTimerEffect, &m_nAnimationTimer);
    if (flags & 0x4) KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
}

void CSlideShow::DrawBitmapAreaGdiplus(DeviceContext& dc, const RECT& area) {
    builds_->DrawBitmapAreaGdiplus(dc, area);
}

// ---- The running effect

bool ShowBuildEffects::AddHiddenObject(int32_t number) {
    // A number is listed once at most, so a single removal is enough to show the object again.
    if (std::find(m_hiddenObjects.begin(), m_hiddenObjects.end(), number) != m_hiddenObjects.end())
        return false;
    m_hiddenObjects.push_back(number);
    return true;
}

bool ShowBuildEffects::RemoveHiddenObject(int32_t number) {
    auto it = std::find(m_hiddenObjects.begin(), m_hiddenObjects.end(), number);
    if (it == m_hiddenObjects.end()) return false;
    m_hiddenObjects.erase(it);
    return true;
}

void ShowBuildEffects::InvalidateRect(const RECT& r, bool erase) {
    show_.InvalidateArea(r.left, r.top, r.right, r.bottom, erase);
}

void ShowBuildEffects::StartEffect(const Bitmap& picture, POINT origin, int frames, int frame, int entry) {
    if (!m_pEffectRecord || picture.IsNull()) {
        show_.EndBuildEffect();
        return;
    }
    const BuildEntry e = BuildEntry::Of(entry == 0 ? m_pEffectRecord->a : m_pEffectRecord->b);
    const int pw = picture.Width(), ph = picture.Height();
    const int x = origin.x, y = origin.y;
    const RECT r{x, y, x + pw, y + ph};
    const SIZE client = show_.GetClientSize();
    m_nEffectEntry = entry;
    m_nEffectCategory = e.category;
    m_nEffectSpeed = e.speed;
    m_nEffectVariant = e.variant;
    m_nEffectFrames = frames;
    m_nEffectFrame = frame;
    // For a build-out StartBuildOut has already set m_pEffectPicture, and it is not replaced here.
    // The renderers' copy below is made from the member, so it must come after this line.
    if (entry == 0) m_pEffectPicture = picture;
    m_effectPicture = platform::FromBitmap(m_pEffectPicture);
    m_nCrawlTick = 0;
    m_bEffectMeasured = false;
    m_rcEffectLast = {};
    IAnimationTiming* timing = Timing(show_.Context());
    // The cells run on a fixed 10 ms tick: speed 1 gives 8 by 8 cells, 64 frames and about 640 ms.
    // A flash has 7 frames with a period chosen by speed. The others set a duration, and the
    // timing object supplies the interval.
    if (e.category == kEffectCells) {
        m_nEffectPeriod = 10;
    } else if (e.category == kEffectFlash) {
        static const int periods[3] = {1000, 500, 250};
        m_nEffectFrames = 7;
        m_nEffectPeriod = periods[std::clamp(e.speed, 0, 2)];
    } else {
        switch (e.speed) {
            case 0: timing->SetDuration(3000); break;
            case 1: timing->SetDuration(1000); break;
            case 2: timing->SetDuration(500); break;
            default: break;
        }
        m_nEffectPeriod = timing->GetTimerIntervalMs();
    }
    if (entry == 0) m_ptObjectOrigin = origin;
    m_bAnimating = true;
    if (!(e.category == kEffectFly && entry == 1)) m_ptEffectStart = m_ptEffectHome = m_ptEffectPos = origin;
    m_ptEffectDraw = origin;
    switch (e.category) {
        case kEffectFly:
            if (entry == 0) {
                m_ptEffectStart = FlyInStartPoint(pw, ph, x, y, e.variant, client.cx, client.cy);
                m_ptEffectPos = m_ptEffectStart;
                m_ptEffectHome = origin;
            }
            m_pEffectImage = m_pEffectPicture;
            break;
        case kEffectGrow: m_pEffectImage = m_pEffectPicture; break;
        case kEffectCells: {
            static const int cells[3] = {16, 8, 4};
            const int n = cells[std::clamp(e.speed, 0, 2)];
            m_nEffectFrames = n * n;
            if (m_pSpiralOrder.empty()) m_pSpiralOrder = MakeSpiralOrder(n);
            m_pEffectImage = {};
            break;
        }
        case kEffectFlash:
            if (entry == 0) {
                m_pFlashPicture = m_pEffectPicture;
                m_bmpEffectBackground = Crop(m_pBackgroundImage, r);
            } else {
                m_bmpEffectBackground = m_pEffectPicture;
            }
            break;
        case kEffectZoom:
            if (e.variant == 2 || e.variant == 3 || e.variant == 5) m_nEffectFrames /= 2;
            m_pEffectImage = m_pEffectPicture;
            break;
        default: break;
    }
    if (e.category == kEffectCells) {
        StepEffect();
        return;
    }
    timing->Start();
    StepEffect();
    timing->MeasureElapsedMs();
}

RECT ShowBuildEffects::PictureRect() const {
    return {m_ptObjectOrigin.x, m_ptObjectOrigin.y, m_ptObjectOrigin.x + m_pEffectPicture.Width(),
            m_ptObjectOrigin.y + m_pEffectPicture.Height()};
}

void ShowBuildEffects::NewEffectImage(int w, int h) {
    m_pEffectImage = w > 0 && h > 0 ? Bitmap(w, h, true) : Bitmap();
}

void ShowBuildEffects::StepEffect() {
    if (!m_pEffectRecord || m_pEffectPicture.IsNull()) {
        show_.EndBuildEffect();
        return;
    }
    // n is at least 1, so that the steps can divide by it. Apart from the crawl, which spends
    // several calls on a slice, a step method draws frame k and raises the counter; a call past
    // the last frame ends the build, so that frame stands for one period.
    const int n = std::max(m_nEffectFrames, 1), k = m_nEffectFrame;
    switch (m_nEffectCategory) {
        case kEffectFly: StepFlyEffect(n, k); break;
        case kEffectGrow: StepGrowEffect(n, k); break;
        case kEffectSplitBox: StepSplitBoxEffect(n, k); break;
        case kEffectBlinds: StepBlindsEffect(n, k); break;
        case kEffectCrawl: StepCrawlEffect(n, k); break;
        case kEffectStrips: StepStripsEffect(n, k); break;
        case kEffectChecker: StepCheckerboardEffect(n, k); break;
        case kEffectCells: StepCellOrderEffect(n, k); break;
        case kEffectFlash: StepFlashEffect(n, k); break;
        case kEffectZoom: StepZoomRectEffect(n, k); break;
        default:
            show_.EndBuildEffect();
            break;
    }
}

void ShowBuildEffects::StepFlyEffect(int n, int k) {
    if (k >= n) {
        show_.EndBuildEffect();
        return;
    }
    const SIZE cs = show_.GetClientSize();
    const RECT client{0, 0, cs.cx, cs.cy};
    const int pw = m_pEffectPicture.Width(), ph = m_pEffectPicture.Height();
    RECT old{};
    // On the first step of a build-in nothing has been drawn yet, so there is no old place to
    // clear; a build-out begins with the object on screen.
    if (k > 0 || m_nEffectEntry == 1) old = {m_ptEffectPos.x, m_ptEffectPos.y, m_ptEffectPos.x + pw, m_ptEffectPos.y + ph};
    // The first paint may have changed n through PaintBuildFrame. The position of frame 0 is
    // therefore worked out again with the new count, while old keeps the place that was really
    // painted.
    if (k == 1) {
        const POINT p = FlyStepPositionGdiplus(m_ptEffectHome, m_ptEffectStart, &m_effectPicture, client, m_nEffectVariant, n, 0);
        if (p.x != m_ptEffectPos.x || p.y != m_ptEffectPos.y) m_ptEffectPos = p;
    }
    POINT next = FlyStepPositionGdiplus(m_ptEffectHome, m_ptEffectPos, &m_effectPicture, client, m_nEffectVariant, n, k);
    // The frame count may have been fitted to the paint time on the way: a build-in lands at home.
    if (k == n - 1 && m_nEffectEntry == 0) next = m_ptEffectHome;
    m_ptEffectDraw = next;
    const RECT now{next.x, next.y, next.x + pw, next.y + ph};
    m_rcEffectLast = now;
    InvalidateRect(RectUnion(old, now), false);
    // A paint that runs in here may rescale m_nEffectFrame and m_nEffectFrames, which is why the
    // counter is raised afterwards and from the member, not from k.
    show_.Window().UpdateNow();
    m_ptEffectPos = next;
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepGrowEffect(int n, int k) {
    if (k >= n) {
        show_.EndBuildEffect();
        return;
    }
    m_ptEffectDraw = m_ptObjectOrigin;
    RECT r{};
    // The image is the whole picture from the start. What changes from step to step is the
    // rectangle r that is invalidated, so the object appears piece by piece; m_rcEffectLast is the
    // full place, which EndBuildEffect then repaints.
    GrowRectGdiplus(m_ptObjectOrigin.x, m_ptObjectOrigin.y, &m_effectPicture, m_nEffectVariant, n, k, &r);
    m_rcEffectLast = PictureRect();
    InvalidateRect(r, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepSplitBoxEffect(int n, int k) {
    const RECT r = PictureRect();
    m_ptEffectDraw = m_ptObjectOrigin;
    m_rcEffectLast = r;
    if (m_nEffectVariant == 49) {
        // Appears at once; the build ends on the next tick.
        if (k > 0) {
            show_.EndBuildEffect();
            return;
        }
        m_pEffectImage = m_pEffectPicture;
        InvalidateRect(r, true);
        ++m_nEffectFrame;
        return;
    }
    if (k >= n) {
        show_.EndBuildEffect();
        return;
    }
    NewEffectImage(m_pEffectPicture.Width(), m_pEffectPicture.Height());
    DrawSplitBoxStepGdiplus(m_pEffectPicture.Width(), m_pEffectPicture.Height(), nullptr, n, k + 1, m_nEffectVariant,
                            &m_pEffectImage, &m_effectPicture, m_ptObjectOrigin);
    InvalidateRect(r, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepBlindsEffect(int n, int k) {
    // With > instead of >= there are n + 1 frames. Frames 0 and 1 both draw step 1, and frame n
    // draws step n.
    if (k > n) {
        show_.EndBuildEffect();
        return;
    }
    NewEffectImage(m_pEffectPicture.Width(), m_pEffectPicture.Height());
    DrawBlindsStepGdiplus(&m_pEffectImage, &m_effectPicture, m_ptObjectOrigin, m_nEffectVariant, 7, n, std::max(k, 1));
    m_ptEffectDraw = m_ptObjectOrigin;
    m_rcEffectLast = PictureRect();
    InvalidateRect(m_rcEffectLast, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepStripsEffect(int n, int k) {
    if (k > n || m_nEffectVariant < 0 || m_nEffectVariant > 5) {
        show_.EndBuildEffect();
        return;
    }
    using Fn = void (*)(int, int, RECT*, int, int, Bitmap*, const platform::Picture*);
    // The variant is the index into this table, so the order of the functions must not change; a
    // variant outside 0 to 5 has ended the build above.
    static const Fn fns[6] = {DrawStripsTopLeftStepGdiplus,     DrawStripsTopRightStepGdiplus,
                              DrawStripsBottomLeftStepGdiplus,  DrawStripsBottomRightStepGdiplus,
                              DrawStripsDiagonalPairStepGdiplus, DrawStripsCrossPairStepGdiplus};
    const int pw = m_pEffectPicture.Width(), ph = m_pEffectPicture.Height();
    NewEffectImage(pw, ph);
    // The step runs from 1 to n + 1. Five variants take n + 1 as their total; variant 4 takes n
    // and so reaches its total one frame earlier.
    fns[m_nEffectVariant](pw, ph, nullptr, m_nEffectVariant == 4 ? n : n + 1, k + 1, &m_pEffectImage, &m_effectPicture);
    m_ptEffectDraw = m_ptObjectOrigin;
    m_rcEffectLast = PictureRect();
    InvalidateRect(m_rcEffectLast, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepCheckerboardEffect(int n, int k) {
    if (k > n) {
        show_.EndBuildEffect();
        return;
    }
    const RECT r = PictureRect();
    // The image starts as the slide behind the object and is kept between steps, so squares drawn
    // earlier stay while later ones are added.
    if (k == 0 || m_pEffectImage.IsNull()) m_pEffectImage = Crop(m_pBackgroundImage, r);
    const int pw = m_pEffectPicture.Width(), ph = m_pEffectPicture.Height();
    if (m_nEffectVariant == 1)
        DrawCheckerAcrossStepGdiplus(pw, ph, nullptr, n, k, 20, 10, &m_pEffectImage, &m_effectPicture);
    else
        DrawCheckerDownStepGdiplus(pw, ph, nullptr, n, k, 20, 10, &m_pEffectImage, &m_effectPicture);
    m_ptEffectDraw = m_ptObjectOrigin;
    m_rcEffectLast = r;
    InvalidateRect(r, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepCellOrderEffect(int n, int k) {
    if (k >= n) {
        // The next cell effect may use another grid size, so it must build its own order.
        m_pSpiralOrder.clear();
        show_.EndBuildEffect();
        return;
    }
    // The side is recovered from the frame count, which StartEffect set to a square: 64 frames
    // give 8 cells a side.
    const int cells = static_cast<int>(std::sqrt(static_cast<double>(n)));
    // Variant 129 follows the order from its start, 130 from its end: with 16 frames, frame 0 of
    // variant 130 takes entry 15.
    const size_t at = static_cast<size_t>(m_nEffectVariant == 129 ? k : n - k - 1);
    if ((m_nEffectVariant == 129 || m_nEffectVariant == 130) && cells > 0 && at < m_pSpiralOrder.size()) {
        const int c = m_pSpiralOrder[at];
        const double pw = m_pEffectPicture.Width(), ph = m_pEffectPicture.Height();
        const int col = c % cells, row = c / cells;
        // Neighbouring cells compute their common edge from the same expression, so no gap opens:
        // 10 pixels in 4 columns give edges at 0, 2, 5, 7 and 10.
        RECT cell{static_cast<int>(pw * col / cells), static_cast<int>(ph * row / cells),
                  static_cast<int>(pw * (col + 1) / cells), static_cast<int>(ph * (row + 1) / cells)};
        cell = {cell.left + m_ptObjectOrigin.x, cell.top + m_ptObjectOrigin.y, cell.right + m_ptObjectOrigin.x,
                cell.bottom + m_ptObjectOrigin.y};
        if (!RectIsEmpty(cell)) {
            m_pEffectImage = m_pEffectPicture;
            m_ptEffectDraw = m_ptObjectOrigin;
            show_.InvalidateArea(cell.left, cell.top, cell.right, cell.bottom, false);
        }
    }
    m_rcEffectLast = PictureRect();
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepFlashEffect(int n, int k) {
    if (k >= n) {
        show_.EndBuildEffect();
        return;
    }
    // Even frames show the object in a build-in and the bare slide in a build-out. With 7 frames
    // the last is frame 6, so a build-in ends with the object visible and a build-out without it.
    const bool showObject = (k % 2 == 0) == (m_nEffectEntry == 0);
    m_pEffectImage = showObject ? m_pFlashPicture : m_bmpEffectBackground;
    m_ptEffectDraw = m_ptObjectOrigin;
    m_rcEffectLast = PictureRect();
    InvalidateRect(m_rcEffectLast, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepZoomRectEffect(int n, int k) {
    if (k >= n) {
        show_.EndBuildEffect();
        return;
    }
    const RECT o = PictureRect();
    RECT s{}, q{};
    CSlideShowZoomEffect& zoom = zoom_;
    // With 30 frames a build-in passes steps 1 to 30 and a build-out 29 down to 0.
    zoom.ComputeZoomRect(&s, o, show_.GetClientSize(), m_nEffectVariant);
    // A build-out runs the same path backwards, away from the object's place.
    zoom.DrawZoomStep(&q, s, o, m_nEffectEntry == 0 ? k + 1 : n - k - 1, n);
    NewEffectImage(q.right - q.left, q.bottom - q.top);
    DrawOver(m_pEffectImage, m_pEffectPicture, 0, 0, q.right - q.left, q.bottom - q.top);
    m_ptEffectDraw = {q.left, q.top};
    // The rectangle changes size and place, so the previous one is repainted too; at frame 0 it
    // may still belong to an earlier effect and is left out.
    const RECT area = k > 0 ? RectUnion(q, m_rcZoomPrevious) : q;
    m_rcZoomPrevious = q;
    m_rcEffectLast = RectUnion(q, o);
    if (!RectIsEmpty(area)) InvalidateRect(area, false);
    ++m_nEffectFrame;
}

void ShowBuildEffects::StepCrawlEffect(int n, int k) {
    if (k >= n) {
        show_.EndBuildEffect();
        return;
    }
    const bool out = m_nEffectEntry == 1;
    const SIZE cs = show_.GetClientSize();
    const int pw = m_pEffectPicture.Width(), ph = m_pEffectPicture.Height();
    const int x = m_ptObjectOrigin.x, y = m_ptObjectOrigin.y;
    const int v = m_nEffectVariant;
    const bool across = v == 1 || v == 2;
    // A frame here is one slice of the picture, and m_nCrawlTick counts the timer ticks of its
    // journey. Tick 0 picks slice k, its start and its goal; the frame counter goes up when the
    // slice is done.
    if (m_nCrawlTick == 0) {
        RECT slice{};
        // The slice nearest the far side goes first, so that a moving slice does not cross those
        // that have arrived or still wait. In variant 1, with 100 pixels and 30 frames, slice 0
        // spans 96 to 100.
        if (v == 1) slice = {static_cast<int>(int64_t(pw) * (n - k - 1) / n), 0, static_cast<int>(int64_t(pw) * (n - k) / n), ph};
        else if (v == 2) slice = {static_cast<int>(int64_t(pw) * k / n), 0, static_cast<int>(int64_t(pw) * (k + 1) / n), ph};
        else if (v == 3) slice = {0, static_cast<int>(int64_t(ph) * (n - k - 1) / n), pw, static_cast<int>(int64_t(ph) * (n - k) / n)};
        else if (v == 4) slice = {0, static_cast<int>(int64_t(ph) * k / n), pw, static_cast<int>(int64_t(ph) * (k + 1) / n)};
        // A picture with fewer pixels than frames has empty slices: 20 pixels in 30 frames give 0
        // to 0 for slice 0 of variant 2. They take one tick and are passed over.
        if (RectIsEmpty(slice)) {
            ++m_nEffectFrame;
            return;
        }
        const int sw = slice.right - slice.left, sh = slice.bottom - slice.top;
        const int place = across ? x + slice.left : y + slice.top;
        if (!out) {
            m_nCrawlFrom = v == 1 || v == 3 ? 0 : (across ? cs.cx - sw : cs.cy - sh);
            m_nCrawlTo = place;
        } else {
            m_nCrawlFrom = place;
            m_nCrawlTo = v == 1 ? cs.cx - sw : v == 3 ? cs.cy - sh : 0;
        }
        m_rcCrawlSlice = slice;
        // A distance of 250 gives (250 + 100) / 100 = 3 ticks, and even a distance of 0 gives 1. A
        // build-out gets one more.
        m_nCrawlTicks = (std::abs(m_nCrawlTo - m_nCrawlFrom) + 100) / 100 + (out ? 1 : 0);
        m_pEffectImage = Crop(m_pEffectPicture, slice);
        if (out) {
            // The slice leaves a hole that shows the slide without the object.
            const RECT home{x + slice.left, y + slice.top, x + slice.right, y + slice.bottom};
            const Bitmap without = Crop(*show_.GetNewSlideBitmap(), home);
            BitBltBitmapToBitmap(&m_pBackgroundImage, home.left, home.top, &without, 0, 0, sw, sh, platform::SRCCOPY);
        }
        m_rcEffectLast = {};
    }
    const int t = m_nCrawlTick;
    const int sw = m_rcCrawlSlice.right - m_rcCrawlSlice.left, sh = m_rcCrawlSlice.bottom - m_rcCrawlSlice.top;
    if (t > m_nCrawlTicks) {
        // The tick after the last draws nothing: the slice is done.
        if (!out && !m_pEffectImage.IsNull()) {
            // An arrived slice stays on the background.
            const POINT at{across ? m_nCrawlTo : x + m_rcCrawlSlice.left, across ? y + m_rcCrawlSlice.top : m_nCrawlTo};
            DrawOver(m_pBackgroundImage, m_pEffectImage, at.x, at.y, sw, sh);
        }
        m_pEffectImage = {};
        m_nCrawlTick = 0;
        ++m_nEffectFrame;
        return;
    }
    int pos;
    if (t >= m_nCrawlTicks - 1) {
        pos = m_nCrawlTo;
    } else {
        const int dir = m_nCrawlTo >= m_nCrawlFrom ? 1 : -1;
        pos = m_nCrawlFrom + dir * 30 * t;
    }
    // With no image left, repainting the slice's last place lets the background show there, which
    // wipes the slice from the edge it reached.
    if (out && t == m_nCrawlTicks) m_pEffectImage = {};  // the extra tick at the end: the slice is gone
    if (t == m_nCrawlTicks) pos = m_nCrawlTo;
    const POINT at{across ? pos : x + m_rcCrawlSlice.left, across ? y + m_rcCrawlSlice.top : pos};
    const RECT now{at.x, at.y, at.x + sw, at.y + sh};
    m_ptEffectDraw = at;
    InvalidateRect(RectUnion(now, m_rcEffectLast), false);
    m_rcEffectLast = now;
    ++m_nCrawlTick;
    // An arrived slice of a build-in skips tick m_nCrawlTicks, which serves build-outs, and goes
    // straight to the branch that puts it on the background.
    if (!out && t == m_nCrawlTicks - 1) m_nCrawlTick = m_nCrawlTicks + 1;
}

int ShowBuildEffects::CompleteRunningEffect() {
    const int n = m_nEffectFrames;
    if (m_nEffectFrame >= n - 1) return 1;
    // Other effects are not finished here: the counter is set to the last frame, and the effect's
    // next steps draw it and end the build.
    if (m_nEffectCategory != kEffectFly) {
        m_nEffectFrame = n - 1;
        return 1;
    }
    const SIZE cs = show_.GetClientSize();
    const RECT client{0, 0, cs.cx, cs.cy};
    const int pw = m_pEffectPicture.Width(), ph = m_pEffectPicture.Height();
    InvalidateRect(RECT{m_ptEffectPos.x, m_ptEffectPos.y, m_ptEffectPos.x + pw, m_ptEffectPos.y + ph}, false);
    // Each position is computed from the one before, so the remaining steps are run through
    // without painting; jumping to frame n - 1 would start from the wrong place.
    for (int k = m_nEffectFrame; k < n; ++k)
        m_ptEffectPos = FlyStepPositionGdiplus(m_ptEffectHome, m_ptEffectPos, &m_effectPicture, client, m_nEffectVariant, n, k);
    if (m_nEffectEntry == 0) m_ptEffectPos = m_ptEffectHome;
    m_ptEffectDraw = m_ptEffectPos;
    // Past the last frame, so the next StepFlyEffect ends the build.
    m_nEffectFrame = n;
    m_rcEffectLast = {m_ptEffectPos.x, m_ptEffectPos.y, m_ptEffectPos.x + pw, m_ptEffectPos.y + ph};
    InvalidateRect(m_rcEffectLast, false);
    show_.Window().UpdateNow();
    return 1;
}

void ShowBuildEffects::DrawBitmapAreaGdiplus(DeviceContext& dc, const RECT& area) const {
    const RECT a = RectIntersection(area, RECT{0, 0, m_pBackgroundImage.IsNull() ? 0 : m_pBackgroundImage.Width(),
                                        m_pBackgroundImage.IsNull() ? 0 : m_pBackgroundImage.Height()});
    if (RectIsEmpty(a)) return;
    // The frame is put together off screen and copied in one go. Its origin is the corner of a, so
    // an image at x = 100 painted into an area starting at 40 is drawn at 60.
    Bitmap frame = Crop(m_pBackgroundImage, a);
    if (!m_pEffectImage.IsNull())
        DrawOver(frame, m_pEffectImage, m_ptEffectDraw.x - a.left, m_ptEffectDraw.y - a.top, m_pEffectImage.Width(),
                 m_pEffectImage.Height());
    DeviceContext src(frame);
    dc.BitBlt(a.left, a.top, a.right - a.left, a.bottom - a.top, &src, 0, 0, platform::SRCCOPY);
}

void ShowBuildEffects::PaintBuildFrame(DeviceContext& dc, const RECT& paint) {
    // A build frame, composed on the clean background; the first fits the frames to the duration.
    IAnimationTiming* timing = Timing(show_.Context());
    // Measured once per effect. Categories 8 and 9 keep the frame counts that StartEffect gave
    // them.
    const bool measure = !m_bEffectMeasured && m_nEffectCategory != 8 && m_nEffectCategory != 9;
    if (measure) timing->Restart();
    DrawBitmapAreaGdiplus(dc, paint);
    if (measure) {
        timing->StopFrame();
        m_bEffectMeasured = true;
        // The frames already shown keep their share of the way.
        const int fitted = std::max(timing->FramesForDuration(), 1);
        // Frame 3 of 30 becomes frame 1 when 10 frames fit. The guard avoids a division by zero,
        // and the product is taken in 64 bits so that it cannot overflow.
        if (m_nEffectFrames > 0)
            m_nEffectFrame =
                static_cast<int>(static_cast<int64_t>(m_nEffectFrame) * fitted / m_nEffectFrames);
        m_nEffectFrames = fitted;
    }
}

}  // namespace slideshow
