// One middle frame (N = 30, k = 15) of every transition drawn by the slide-show library, each direction,
// at 1920 x 1080; and the show window's own step and paint of a frame for each type. The goal is 5 ms a frame; the figures report, they never fail.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/services.h"
#include "platform/window.h"
#include "slideshow/blit.h"
#include "slideshow/context.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_show.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/site.h"
#include "slideshow/slide_transitions.h"
#include "slideshow/transition_frames.h"

using slideshow::DrawCheckerAcrossStep;
using slideshow::DrawCheckerDownStep;
using slideshow::DrawFanStep;
using slideshow::DrawSplitBoxStep;
using slideshow::DrawStripsBottomLeftStep;
using slideshow::DrawStripsBottomRightStep;
using slideshow::DrawStripsCrossPairStep;
using slideshow::DrawStripsDiagonalPairStep;
using slideshow::DrawStripsTopLeftStep;
using slideshow::DrawStripsTopRightStep;
using slideshow::DrawUncoverStep;
using slideshow::DrawWaveStep;
using slideshow::FlyInStartPoint;
using slideshow::ISlideTransition;
using slideshow::ISlideTransitionDirectional;
using slideshow::ITransitionEngineSite;
using slideshow::StepBandTransition;
using slideshow::StepFlyTransition;
using slideshow::TransitionFrameState;

namespace {

// Transition frames are timed in three ways: drawing functions called directly for a middle frame,
// transition objects brought to the frame before it and stepped once, and a whole show stepping
// and painting its window. The first two draw on one shared site, whose compose bitmap carries
// over from one benchmark to the next. All benchmarks are registered while static objects are
// initialised, and their bodies run later, so the lambdas hold copies of what they need.
constexpr int W = 1920, H = 1080, N = 30, K = 15;

// Fills a bitmap with a gradient in which only the blue value tells one slide from another.
platform::Bitmap Slide(BYTE blue) {
    platform::Bitmap b(W, H);
    // Four bytes a pixel and no padding between rows: 1920 * 1080 * 4 = 8,294,400 bytes.
    std::vector<uint8_t> bits(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = &bits[(size_t(y) * W + x) * 4];
            p[0] = blue;
            p[1] = uint8_t(y);
            // Both ramps wrap at 256: x = 300 is stored as 44.
            p[2] = uint8_t(x);
            p[3] = 255;
        }
    b.SetBits(bits);
    return b;
}

// Takes the place of the show window for the transitions: it owns the three bitmaps, remembers the
// last update rectangle, ignores invalidation and has no window to offer. The compose bitmap
// starts with the same picture as the old slide.
struct Site : ITransitionEngineSite {
    platform::Bitmap compose = Slide(50), oldSlide = Slide(50), newSlide = Slide(200);
    RECT update{};
    platform::Bitmap* GetComposeBitmap() override { return &compose; }
    platform::Bitmap* GetOldSlideBitmap() override { return &oldSlide; }
    platform::Bitmap* GetNewSlideBitmap() override { return &newSlide; }
    void SetUpdateRect(const RECT* r) override { update = *r; }
    SIZE GetSize() override { return SIZE{W, H}; }
    void InvalidateRect(const RECT*) override {}
    platform::Window* GetWindow() override { return nullptr; }
};

// The site is made at the first call, which comes from a running benchmark, so registering costs
// no bitmaps.
Site& Shared() {
    static Site site;
    return site;
}

// Wraps a frame function as a benchmark that repeats it on the shared site. The function is
// captured by value, because the argument is gone by the time the benchmark runs.
void Register(const std::string& name, std::function<void(Site&)> frame) {
    benchmark::RegisterBenchmark(name.c_str(), [frame](benchmark::State& state) {
        Site& s = Shared();
        for (auto _ : state) frame(s);
        benchmark::DoNotOptimize(s.compose.GetPixel(5, 5));
    })->Unit(benchmark::kMillisecond);
}

// A transition object at frame K, started and brought to frame K - 1 outside the timing.
void RegisterObject(const std::string& name, int type, int direction) {
    benchmark::RegisterBenchmark(name.c_str(), [type, direction](benchmark::State& state) {
        Site& s = Shared();
        slideshow::SlideTransitions transitions;
        ISlideTransition* t = nullptr;
        transitions.GetSlideTransition(&t, type);
        for (auto _ : state) {
            state.PauseTiming();
            // Transitions without directions fail the cast and are left as they are. The direction
            // is set before Begin, so the run starts with it.
            if (auto* d = dynamic_cast<ISlideTransitionDirectional*>(t)) d->SetDirection(direction);
            t->Begin(&s);
            // Steps 1 to 14 run with the timer paused and only step 15 of 30 is timed. Begin comes
            // first in every iteration, so the same frame is measured again and not a later one.
            for (int f = 1; f < K; ++f) t->Step(f, N);
            state.ResumeTiming();
            t->Step(K, N);
        }
        benchmark::DoNotOptimize(s.compose.GetPixel(5, 5));
    })->Unit(benchmark::kMillisecond);
}

// Draws a slide as one flat colour, so that page content adds little to the transition's time.
// Slide 0 and the other slides get different colours, which gives each transition two distinct
// pictures.
struct FillDrawer final : slideshow::PageDrawer {
    RECT DrawPageToDC(docmodel::CVelmarDoc&, int slide, platform::DeviceContext& dc, const RECT& client, uint32_t,
                      std::span<const int32_t>) override {
        dc.FillSolidRect(client, slide ? RGB(30, 60, 200) : RGB(200, 60, 30));
        return client;
    }
};

// The show's driver: one step of the slide's transition and the paint of the window it asks for.
void RegisterDriver(int type) {
    benchmark::RegisterBenchmark(("driver_step_paint/type" + std::to_string(type)).c_str(), [type](benchmark::State& state) {
        // The toolkit's application has to exist before the show makes its window.
        platform::EnsureWidgetApplication();
        static FillDrawer drawer;
        docmodel::CVelmarDoc doc;
        doc.AppendSlide();
        doc.AppendSlide();
        docmodel::TimingBlock t;
        t.transition = static_cast<uint16_t>(type);
        t.speed = 0;
        // Both slides get the same timing, because the loop goes back and forth between them and
        // either one may be the slide arriving.
        doc.SetSlideTiming(t, 0);
        doc.SetSlideTiming(t, 1);
        auto context = std::make_shared<slideshow::ShowContext>(platform::Services::Current());
        auto* show = new slideshow::CSlideShow(context, u"bench", 0, -1, -1, false, SIZE{W, H});
        show->UsePageDrawer(drawer);
        show->Start(&doc);
        show->BeginShow();
        for (auto _ : state) {
            // Only steps inside a transition are timed. At frame 0, or when one more step would
            // reach the total, the timer stops while the transition runs out and the next one is
            // started and painted. With a total of 30, frame 29 would trigger this.
            if (show->Frame() == 0 || show->Frame() + 1 >= show->FrameTotal()) {
                state.PauseTiming();
                while (show->Frame() != 0) show->StepTransition();
                // The document has two slides, so going forward from the first and back from the
                // second never runs past an end.
                show->GoToSlide(show->Position() == 0 ? slideshow::GoTo::Next : slideshow::GoTo::Previous);
                show->Window().UpdateNow();
                state.ResumeTiming();
            }
            show->StepTransition();
            show->Window().UpdateNow();
        }
        show->EndShow(FALSE);
        // Gives the event loop a turn after the show has ended, while the document and context
        // still exist.
        platform::RunEventLoopFor(0);
    })->Unit(benchmark::kMillisecond);
}

// The lambda registers everything as a side effect of initialising this constant, which happens
// before main runs the benchmarks. The value itself carries no information.
const bool kRegistered = [] {
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23}) RegisterDriver(type);
    using Step = void (*)(int, int, RECT*, int, int, platform::Bitmap*, const platform::Bitmap*);
    // The position in this array is the direction number in the benchmark's name, so reordering it
    // would change what a name measures.
    const Step stairs[] = {DrawStripsTopLeftStep,    DrawStripsTopRightStep,     DrawStripsBottomRightStep,
                           DrawStripsBottomLeftStep, DrawStripsDiagonalPairStep, DrawStripsCrossPairStep};
    for (int v = 1; v <= 8; ++v)
        Register("type2_uncover/variant" + std::to_string(v), [v](Site& s) {
            DrawUncoverStep(W, H, &s.update, N, K, v, &s.compose, &s.newSlide, &s.oldSlide);
        });
    // The functions count directions from 1 and the names from 0: d = 1 is reported as direction0.
    for (int d = 1; d <= 8; ++d)
        Register("type3_fly/direction" + std::to_string(d - 1), [d](Site& s) {
            // Built anew for each call, so every iteration draws the same frame instead of moving
            // on.
            TransitionFrameState state;
            state.total = N;
            state.frame = K + 1;
            // The state needs a position to move on from, here the starting point for this
            // direction.
            state.position = FlyInStartPoint(W, H, 0, 0, d, W, H);
            StepFlyTransition(&s, &state, RECT{0, 0, W, H}, d);
        });
    // The band step only finds the strips; the frame is those strips of the new slide copied to the
    // screen, as the show's paint does.
    for (int d = 1; d <= 8; ++d)
        Register("type4_band/direction" + std::to_string(d - 1), [d](Site& s) {
            TransitionFrameState state;
            state.total = N;
            state.frame = K + 1;
            // Has to run before the copying, which reads the two rectangles it leaves in the
            // state.
            StepBandTransition(&s, &state, d);
            for (const RECT& r : {state.update, state.previousUpdate})
                slideshow::BitBltBitmapRect(&s.compose, r.left, r.top, &s.newSlide, r.left, r.top, r.right, r.bottom,
                                            platform::SRCCOPY);
        });
    // Each lambda copies its function pointer out of the array, which no longer exists when the
    // benchmarks run.
    for (int d = 0; d < 6; ++d)
        Register("type5_strips/direction" + std::to_string(d),
                 [step = stairs[d]](Site& s) { step(W, H, &s.update, N, K, &s.compose, &s.newSlide); });
    Register("type6_checker/direction0",
             [](Site& s) { DrawCheckerAcrossStep(W, H, &s.update, N, K, 20, 10, &s.compose, &s.newSlide); });
    Register("type6_checker/direction1",
             [](Site& s) { DrawCheckerDownStep(W, H, &s.update, N, K, 20, 10, &s.compose, &s.newSlide); });
    // The function takes the kinds 54 and 55, which the names report as directions 0 and 1.
    for (int kind : {54, 55})
        Register("type9_splitbox/direction" + std::to_string(kind - 54), [kind](Site& s) {
            DrawSplitBoxStep(W, H, &s.update, N, K + 1, kind, &s.compose, &s.newSlide);
        });
    Register("type10_wave/direction0",
             [](Site& s) { DrawWaveStep(W, H, &s.update, N, K, &s.compose, &s.newSlide); });
    for (int d = 0; d < 4; ++d)
        Register("type11_fan/direction" + std::to_string(d), [d](Site& s) {
            DrawFanStep(RECT{0, 0, W, H}, d, 60, 30, &s.update, &s.compose, &s.newSlide);
        });
    // Types measured through their transition objects, with the number of directions to run for
    // each: "thread" has 2, so it gets directions 0 and 1. The table adds 13 benchmarks.
    const struct {
        int type;
        const char* name;
        int directions;
    } objects[] = {{12, "dissolve", 1},  {13, "fade", 1},  {14, "scatter", 1},  {17, "thread", 2},
                   {18, "blinds", 2},    {19, "brush", 2}, {20, "circular", 1}, {21, "diamond", 1},
                   {22, "clockwise", 1}, {23, "vshape", 1}};
    for (const auto& o : objects)
        for (int d = 0; d < o.directions; ++d)
            RegisterObject("type" + std::to_string(o.type) + "_" + o.name + "/direction" + std::to_string(d),
                           o.type, d);
    return true;
}();

}  // namespace
