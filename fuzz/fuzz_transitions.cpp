// Every transition frame with sizes, frame counts, steps, directions, variants and kinds taken from the
// input, as slide records would give them: nothing may crash, hang or write outside a bitmap.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/picture_bitmap.h"
#include "render/stroke_list.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/site.h"
#include "slideshow/slide_transitions.h"
#include "slideshow/transition_frames.h"
#include "slideshow/transition_rects.h"

using slideshow::BandRect;
using slideshow::CopyBitmapRectToNew;
using slideshow::DrawBlindsStepGdiplus;
using slideshow::DrawCheckerAcrossStep;
using slideshow::DrawCheckerAcrossStepGdiplus;
using slideshow::DrawCheckerDownStep;
using slideshow::DrawCheckerDownStepGdiplus;
using slideshow::DrawFanStep;
using slideshow::DrawHBitmapIntoImage;
using slideshow::DrawSplitBoxStep;
using slideshow::DrawSplitBoxStepGdiplus;
using slideshow::DrawStripsBottomLeftStep;
using slideshow::DrawStripsBottomLeftStepGdiplus;
using slideshow::DrawStripsBottomRightStep;
using slideshow::DrawStripsBottomRightStepGdiplus;
using slideshow::DrawStripsCrossPairStep;
using slideshow::DrawStripsCrossPairStepGdiplus;
using slideshow::DrawStripsDiagonalPairStep;
using slideshow::DrawStripsDiagonalPairStepGdiplus;
using slideshow::DrawStripsTopLeftStep;
using slideshow::DrawStripsTopLeftStepGdiplus;
using slideshow::DrawStripsTopRightStep;
using slideshow::DrawStripsTopRightStepGdiplus;
using slideshow::DrawUncoverStep;
using slideshow::DrawWaveStep;
using slideshow::FlyStepPosition;
using slideshow::GrowRect;
using slideshow::ISlideTransition;
using slideshow::ISlideTransitionDirectional;
using slideshow::ITransitionEngineSite;
using slideshow::SplitRects;
using slideshow::StepBandTransition;
using slideshow::StepFlyTransition;
using slideshow::TransitionFrameState;
using slideshow::TransitionRects;

namespace {

// Reads the input as a row of 32-bit integers: bitmap size, claimed size, frame count n, frame k,
// a choice and one extra value. The choice selects a single renderer or group of helpers per
// input, and extra is cut up differently by each case for directions, variants and kinds. Bitmaps
// come from a small site object, which also stands in for the presentation window when a whole
// transition object is run. There is no check of the pixels; a failure shows as a crash, a hang or
// a sanitizer report.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Gives 0 once fewer than 4 bytes are left; memcpy avoids an unaligned read, and the value
    // follows the machine's byte order.
    int Next() {
        int32_t v = 0;
        if (at + 4 <= size) std::memcpy(&v, data + at, 4);
        at += 4;
        return v;
    }
};

// Owns the three bitmaps and hands out pointers to them, so it must outlive any transition begun
// with it. Update and invalidate requests are dropped.
struct Site : ITransitionEngineSite {
    platform::Bitmap compose, oldSlide, newSlide;
    platform::Bitmap* GetComposeBitmap() override { return &compose; }
    platform::Bitmap* GetOldSlideBitmap() override { return &oldSlide; }
    platform::Bitmap* GetNewSlideBitmap() override { return &newSlide; }
    void SetUpdateRect(const RECT*) override {}
    // The real slide bitmap's size, unlike the w and h given to the step functions directly.
    SIZE GetSize() override { return SIZE{newSlide.Width(), newSlide.Height()}; }
    void InvalidateRect(const RECT*) override {}
    // Transitions have to cope with a null window here.
    platform::Window* GetWindow() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser, so it runs once, on the first input, before any bitmap is made. The
    // last argument 0 keeps a platform already chosen in the environment.
    static const bool headless = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();
    (void)headless;
    Input in{data, size};
    // The bitmaps stay small; the sizes the renderers are told need not match them.
    const int bw = in.Next() & 63, bh = in.Next() & 63;
    // The remainder keeps the sign, so both run from -199 to 199 and cover negative and zero
    // sizes.
    const int w = in.Next() % 200, h = in.Next() % 200;
    const int n = in.Next(), k = in.Next(), choice = in.Next(), extra = in.Next();
    Site site;
    // The mask above gives 0 to 63 even for negative input, so a bitmap may be empty but never has
    // a negative size.
    site.compose = platform::Bitmap(bw, bh);
    site.oldSlide = platform::Bitmap(bw, bh);
    site.newSlide = platform::Bitmap(bw, bh);
    // Made once from the new slide, for the renderers that take a picture instead of a bitmap.
    const platform::Picture image = platform::FromBitmap(site.newSlide);
    RECT update{};
    using Step = void (*)(int, int, RECT*, int, int, platform::Bitmap*, const platform::Bitmap*);
    using PictureStep = void (*)(int, int, RECT*, int, int, platform::Bitmap*, const platform::Picture*);
    const Step steps[] = {DrawStripsTopLeftStep,    DrawStripsTopRightStep,     DrawStripsBottomRightStep,
                          DrawStripsBottomLeftStep, DrawStripsDiagonalPairStep, DrawStripsCrossPairStep};
    // Same order as the table above, so one index means the same strip direction in both.
    const PictureStep pictureSteps[] = {DrawStripsTopLeftStepGdiplus,      DrawStripsTopRightStepGdiplus,
                                        DrawStripsBottomRightStepGdiplus,  DrawStripsBottomLeftStepGdiplus,
                                        DrawStripsDiagonalPairStepGdiplus, DrawStripsCrossPairStepGdiplus};
    // Steps beyond the frame count are clamped; keep the loops of huge counts bounded all the same.
    const int nn = n % 4096, kk = k % 4096;
    // The cast to unsigned keeps the result from 0 to 15 for negative input: -1 gives 15. Values
    // 12 to 15 all reach the default case.
    const unsigned which = static_cast<unsigned>(choice) % 16;
    switch (which) {
        case 0:
            // Unsigned again, so that a negative extra cannot index before the table: -1 gives 3.
            steps[static_cast<unsigned>(extra) % 6](w, h, &update, nn, kk, &site.compose, &site.newSlide);
            break;
        case 1:
            pictureSteps[static_cast<unsigned>(extra) % 6](w, h, &update, nn, kk, &site.compose, &image);
            break;
        case 2:
            DrawUncoverStep(w, h, &update, nn, kk, extra, &site.compose, &site.newSlide, &site.oldSlide);
            break;
        case 3:
            // Two small numbers out of one value: 0x0503 gives 3 and 5. A negative extra gives
            // negative ones, down to -63.
            DrawCheckerAcrossStep(w, h, &update, nn, kk, extra % 64, (extra >> 8) % 64, &site.compose,
                                  &site.newSlide);
            DrawCheckerAcrossStepGdiplus(w, h, &update, nn, kk, extra % 64, (extra >> 8) % 64, &site.compose,
                                         &image);
            break;
        case 4:
            DrawCheckerDownStep(w, h, &update, nn, kk, extra % 64, (extra >> 8) % 64, &site.compose,
                                &site.newSlide);
            DrawCheckerDownStepGdiplus(w, h, &update, nn, kk, extra % 64, (extra >> 8) % 64, &site.compose,
                                       &image);
            break;
        case 5:
            DrawWaveStep(w, h, &update, nn, kk, &site.compose, &site.newSlide);
            break;
        case 6:
            // A rectangle centred on the origin; negative w or h turns it inside out.
            DrawFanStep(RECT{-w, -h, w, h}, extra, n, k, &update, &site.compose, &site.newSlide);
            break;
        case 7:
            DrawSplitBoxStep(w, h, &update, n, k, extra, &site.compose, &site.newSlide);
            DrawSplitBoxStepGdiplus(w, h, &update, n, k, extra, &site.compose, &image);
            break;
        case 8:
            // The low bit picks one of two neighbouring kinds and the remaining bits form the next
            // argument: 7 gives 66 and 3.
            DrawBlindsStepGdiplus(&site.compose, &image, POINT{}, 65 + (extra & 1), extra >> 1, n, k);
            break;
        case 9: {
            RECT r{};
            BandRect(&site.newSlide, extra, n, k, &r);
            // The same r passes through both calls and is then the input rectangle of
            // TransitionRects.
            GrowRect(w, h, &site.newSlide, extra, n, k, &r);
            FlyStepPosition(POINT{w, h}, POINT{}, &site.newSlide, RECT{0, 0, w, h}, extra, n, k);
            RECT a{}, b{};
            TransitionRects(extra, &r, w, h, &a, &b);
            SplitRects(7 + (extra & 1), extra >> 1, w, h, &a, &b, n, k);
            break;
        }
        case 10: {
            TransitionFrameState state;
            // One state serves both steps, so the band step starts from whatever the fly step left
            // in it.
            state.total = n;
            state.frame = k;
            StepFlyTransition(&site, &state, RECT{extra % 50, 0, w, h}, extra);
            StepBandTransition(&site, &state, extra);
            break;
        }
        case 11:
            // Origins and sizes may be negative or exceed the bitmap, whose sides are at most 63.
            CopyBitmapRectToNew(w % 64, h % 64, extra % 64, (extra >> 8) % 64, &site.newSlide, &site.compose);
            DrawHBitmapIntoImage(RECT{w, h, extra, extra >> 8}, &site.newSlide, &site.compose);
            break;
        default: {
            static const int types[] = {12, 13, 14, 17, 18, 19, 20, 21, 22, 23};
            // Lives for this case alone and is declared after the site, so it is destroyed before
            // the bitmaps are.
            slideshow::SlideTransitions transitions;
            ISlideTransition* t = nullptr;
            if (!transitions.GetSlideTransition(&t, types[static_cast<unsigned>(extra) % 10])) break;
            // Transitions without a direction give null from the cast and are run as they are.
            if (auto* d = dynamic_cast<ISlideTransitionDirectional*>(t)) d->SetDirection(extra & 0x100);
            t->Begin(&site);
            // The frame comes first here and the count second, the reverse of the step functions
            // above. The frame may be negative or beyond the count.
            t->Step(k, n);
            // Also runs the last frame, whatever k was, so the finishing path is covered.
            t->Step(n, n);
            t->End();
            // Comes after End because t was obtained from this object; without the bit, cleanup is
            // left to the destructor.
            if (extra & 0x200) transitions.FreeSlideTransitions();
            break;
        }
    }
    return 0;
}
