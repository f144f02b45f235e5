/*
 * Runs a slide show from window timers and input. Start arms a short timer, after which BeginShow
 * reads the document's settings and builds the play list. A move to another slide goes through
 * RenderSlide, which puts the slide into a bitmap, and then StartSlide, which starts its
 * transition or its builds. DispatchTimer drives what follows: transition frames, effects, timed
 * advances and drawing the neighbours ahead. Navigation, builds, pen and frames live in four part
 * objects that this class ties together. EndShow destroys the window and has the object deleted
 * later.
 */
#include "slideshow/slide_show.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "docmodel/decode_ahead.h"
#include "docmodel/frame_cache.h"
#include "docmodel/page_objects.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "render/stroke_list.h"
#include "slideshow/blit.h"
#include "slideshow/context.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/page_drawer.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_transitions.h"
#include "slideshow/src/show_build_effects.h"
#include "slideshow/src/show_frames.h"
#include "slideshow/src/show_navigation.h"
#include "slideshow/src/show_pen.h"
#include "slideshow/src/timing.h"
#include "slideshow/transition_rects.h"

namespace slideshow {

using namespace platform;  // GDI constants

namespace {

using platform::Bitmap;
using platform::DeviceContext;
using platform::SRCCOPY;

// Reads byte by byte, lowest first, so neither the machine's byte order nor alignment matters. The
// last offset that fits the 34 bytes is 30.
int32_t Get32(const std::array<uint8_t, 34>& b, size_t o) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[o]) | static_cast<uint32_t>(b[o + 1]) << 8 |
                                static_cast<uint32_t>(b[o + 2]) << 16 | static_cast<uint32_t>(b[o + 3]) << 24);
}
uint16_t Get16(const std::array<uint8_t, 34>& b, size_t o) {
    return static_cast<uint16_t>(b[o] | b[o + 1] << 8);
}
void Put32(std::array<uint8_t, 34>& b, size_t o, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::array<uint8_t, 34>& b, size_t o, uint16_t v) {
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t Ticks(const ShowContext& context) { return context.Services().Time().TickCount(); }

IAnimationTiming* Timing(ShowContext& context) {
    IAnimationTiming* t = nullptr;
    context.GetAnimationTiming(&t);
    return t;
}

// Replaces the first %d alone: "Slide %d" with 3 gives "Slide 3", and a pattern without one comes
// back unchanged.
std::u16string FormatNumber(std::u16string_view pattern, int n) {
    // "%d" patterns of the string table.
    std::u16string out;
    const size_t at = pattern.find(u"%d");
    if (at == std::u16string_view::npos) return std::u16string(pattern);
    out.append(pattern.substr(0, at));
    for (char c : std::to_string(n)) out.push_back(static_cast<char16_t>(c));
    out.append(pattern.substr(at + 2));
    return out;
}

std::u16string Digits(int n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
}

}  // namespace

// ---- Settings

ShowSettings ShowSettings::Read(const std::array<uint8_t, 34>& b) {
    // The offsets must stay the same as in Write. value28 takes two bytes, so options starts at
    // 30, off a four-byte boundary.
    ShowSettings s;
    s.kind = Get32(b, 0);
    s.customShow = Get32(b, 4);
    s.first = Get32(b, 8);
    s.last = Get32(b, 12);
    s.pen.red = b[16];
    s.pen.green = b[17];
    s.pen.blue = b[18];
    s.pen.fourth = b[19];
    s.pen.kind = b[20];
    s.pen.marker = b[21];
    s.pen.paletteIndex = Get16(b, 22);
    s.value24 = static_cast<uint32_t>(Get32(b, 24));
    s.value28 = Get16(b, 28);
    s.options = static_cast<uint32_t>(Get32(b, 30));
    return s;
}

// Fills all 34 bytes, so reading a block, changing one field and writing it back keeps the others,
// as EndShow does when it restores the kind.
void ShowSettings::Write(std::array<uint8_t, 34>& b) const {
    Put32(b, 0, static_cast<uint32_t>(kind));
    Put32(b, 4, static_cast<uint32_t>(customShow));
    Put32(b, 8, static_cast<uint32_t>(first));
    Put32(b, 12, static_cast<uint32_t>(last));
    b[16] = pen.red, b[17] = pen.green, b[18] = pen.blue, b[19] = pen.fourth;
    b[20] = pen.kind, b[21] = pen.marker;
    Put16(b, 22, pen.paletteIndex);
    Put32(b, 24, value24);
    Put16(b, 28, value28);
    Put32(b, 30, options);
}

// ---- Creation and start

CSlideShow::CSlideShow(std::shared_ptr<ShowContext> context, const std::u16string& title, int mode,
                       int restoreKind, int restoreCustomShow, bool embedded, SIZE size,
                       std::shared_ptr<render::RenderContext> render)
    : context_(std::move(context)),
      ownDrawer_(std::make_unique<ShowPageDrawer>(std::move(render))),
      drawer_(ownDrawer_.get()),
      nav_(std::make_unique<ShowNavigation>()),
      builds_(std::make_unique<ShowBuildEffects>(*this)),
      pen_(std::make_unique<ShowPen>(context_->pen)),
      frames_(std::make_unique<ShowFrames>(*context_)),
      m_bEmbedded(embedded),
      m_nMode(mode),
      m_bHideIdleCursor(!embedded),
      m_nRestoreKind(restoreKind),
      m_nRestoreCustomShow(restoreCustomShow) {
    // The window is handed this show, so it is made in the body, once the parts in the initialiser
    // list exist.
    window_ = platform::Window::CreateShowWindow(this, title, size);
    // Only mode 2 gets a stopwatch; a null m_pStopWatch is what keeps the rehearsal clock and its
    // timer off elsewhere.
    if (m_nMode == 2) m_pStopWatch = std::make_unique<CStopWatch>(context_->Services());
    if (!m_bEmbedded) context_->running = this;
    window_->Show();
    if (m_bEmbedded) window_->SetCursor(platform::CursorKind::Arrow);
}

CSlideShow::~CSlideShow() {
    // Cleared only while it still points here, so that a show which registered later is not
    // forgotten.
    if (!m_bEmbedded && context_->running == this) context_->running = nullptr;
    // After EndShow the window is already destroyed, and this must not happen twice.
    if (window_ && !window_->IsDestroyed()) window_->Destroy();
}

void CSlideShow::UseHost(std::shared_ptr<ShowHost> host) { host_ = std::move(host); }

void CSlideShow::Start(docmodel::CVelmarDoc* doc) {
    doc_ = doc;
    window_->Activate();
    // The pictures of the first slides decode on workers while the window comes up.
    DecodeAhead(FirstSlides());
    // BeginShow runs from DispatchTimer when this fires, so Start returns before a slide is drawn.
    m_nStartTimer = window_->SetTimer(kTimerStart, 10);
}

std::vector<int> CSlideShow::FirstSlides() const {
    // The first two slides the play list will hold, as far as the settings tell them now; settings
    // the show would refuse give none.
    if (!doc_) return {};
    ShowSettings s = ShowSettings::Read(doc_->showSettings());
    const int64_t slides = doc_->slides().count();
    // last is inclusive and comes from the document, so the sum is made in 64 bits: INT_MAX + 1
    // would overflow an int. A first equal to last + 1 passes as an empty range.
    if (s.kind == 1 && !(0 <= s.first && s.first <= int64_t{s.last} + 1 && int64_t{s.last} + 1 <= slides)) return {};
    // An index past the end falls back to the last custom show. With no custom shows it becomes
    // -1, which the next test refuses.
    if (s.kind == 2) s.customShow = std::min(s.customShow, doc_->GetCustomShowCount() - 1);
    if (s.kind < 0 || s.kind > 2 || (s.kind == 2 && s.customShow < 0)) return {};
    int position = 0;
    const std::vector<int> list = ShowSlides(s, &position);
    std::vector<int> out;
    // The place can equal the list's size when the current page is hidden and nothing visible
    // follows it; the result is then empty.
    for (size_t i = static_cast<size_t>(position); i < list.size() && out.size() < 2; ++i) out.push_back(list[i]);
    return out;
}

SIZE CSlideShow::GetClientSize() const { return window_->ClientSize(); }

void CSlideShow::InvalidateArea(int left, int top, int right, int bottom, bool erase) {
    const RECT r{left, top, right, bottom};
    window_->Invalidate(&r, erase);
}

// The slot is zeroed with its timer because the class reads a non-zero slot as "this timer is
// running". Killing a timer without its slot would leave navigation or drawing ahead blocked.
void CSlideShow::KillTimerId(UINT id, UINT* slot) {
    window_->KillTimer(id);
    if (slot) *slot = 0;
}

docmodel::PageRecord* CSlideShow::SlidePage(int slide) const {
    if (!doc_ || slide < 0 || slide >= doc_->slides().count()) return nullptr;
    return doc_->slides().at(slide);
}

int CSlideShow::SlideAnimationCount(int slide) const {
    const auto* page = SlidePage(slide);
    return page ? static_cast<int>(page->animationOrder.size()) : 0;
}

// ---- The parts, as the show answers for them

int CSlideShow::Position() const {
    return nav_->m_nPosition;
}
int CSlideShow::CurrentSlide() const {
    return nav_->m_nCurrentSlide;
}
int CSlideShow::Count() const {
    return nav_->m_nCount;
}
const std::vector<int>& CSlideShow::PlayList() const {
    return nav_->m_playList;
}
int CSlideShow::TypedNumber() const {
    return nav_->m_nTypedNumber;
}
uint32_t CSlideShow::Options() const {
    return nav_->m_dwShowOptions;
}
const std::vector<int>& CSlideShow::ShownSlides() const {
    return nav_->m_shown;
}
bool CSlideShow::PenMode() const {
    return pen_->m_bPenMode;
}
const docmodel::ColorEntry& CSlideShow::PenColour() const {
    return pen_->m_penColour;
}
bool CSlideShow::TransitionRunning() const {
    return frames_->m_bTransitionRunning;
}
int CSlideShow::FrameTotal() const {
    return frames_->m_nFrameTotal;
}
int CSlideShow::Frame() const {
    return frames_->m_nFrame;
}
const docmodel::TimingBlock& CSlideShow::Transition() const {
    return frames_->m_transition;
}
bool CSlideShow::Animating() const {
    return builds_->m_bAnimating;
}
int CSlideShow::EffectCategory() const {
    return builds_->m_nEffectCategory;
}
int CSlideShow::EffectVariant() const {
    return builds_->m_nEffectVariant;
}
int CSlideShow::EffectFrames() const {
    return builds_->m_nEffectFrames;
}
int CSlideShow::EffectFrame() const {
    return builds_->m_nEffectFrame;
}
int CSlideShow::EffectPeriod() const {
    return builds_->m_nEffectPeriod;
}
POINT CSlideShow::EffectDraw() const {
    return builds_->m_ptEffectDraw;
}
const Bitmap& CSlideShow::EffectImage() const {
    return builds_->m_pEffectImage;
}
const docmodel::ObjectRecord* CSlideShow::BuildObject() const {
    return builds_->m_pBuildObject;
}
int CSlideShow::BuildsDone() const {
    return builds_->m_nBuildsDone;
}
const std::vector<int32_t>& CSlideShow::HiddenObjects() const {
    return builds_->m_hiddenObjects;
}

// The address stays the same while the show lives, but the bitmap behind it does not: StartSlide
// makes a new one for a transition and StepTransition empties it at the end.
Bitmap* CSlideShow::GetComposeBitmap() {
    return &frames_->m_bmpCompose;
}
Bitmap* CSlideShow::GetOldSlideBitmap() {
    return &frames_->m_bmpOldSlide;
}
Bitmap* CSlideShow::GetNewSlideBitmap() {
    return &frames_->m_bmpNewSlide;
}
void CSlideShow::SetUpdateRect(const RECT* rect) {
    if (rect) frames_->m_rcUpdate = *rect;
}
// This is the size of the drawn slide, which can differ from the client area if the window has
// been resized since the last RenderSlide.
SIZE CSlideShow::GetSize() {
    return {frames_->m_bmpNewSlide.Width(), frames_->m_bmpNewSlide.Height()};
}

int CSlideShow::CountSlides(int kind, int first, int end, int customShow) {
    return doc_ ? ShowNavigation::CountSlides(*doc_, kind, first, end, customShow) : 0;
}

// Needs doc_ and settings that have been checked: FirstSlides tests the bounds itself and
// BeginShow relies on CountSlides before either calls this.
std::vector<int> CSlideShow::ShowSlides(const ShowSettings& settings, int* position) const {
    return ShowNavigation::ShowSlides(*doc_, settings, m_nMode, position);
}

BOOL CSlideShow::IsEndMarkerAt(int position) const {
    return nav_->IsEndMarkerAt(position);
}

BOOL CSlideShow::IsEndSlide() const {
    return nav_->IsEndSlide();
}

bool CSlideShow::TransitionFrameDue() const {
    return frames_->TransitionFrameDue(Ticks(*context_));
}

BOOL CSlideShow::AddHiddenObject(int32_t number) {
    return builds_->AddHiddenObject(number);
}

BOOL CSlideShow::RemoveHiddenObject(int32_t number) {
    return builds_->RemoveHiddenObject(number);
}

void CSlideShow::DrawPenSegment(DeviceContext& dc, POINT from, POINT to) {
    pen_->DrawSegment(dc, from, to);
}

void CSlideShow::DrawPenStroke(DeviceContext& dc) {
    pen_->DrawStroke(dc);
}

// ---- Play list

void CSlideShow::BeginShow() {
    if (!doc_) {
        EndShow(FALSE);
        return;
    }
    nav_->m_showSettings = ShowSettings::Read(doc_->showSettings());
    m_nIdleTimer = 0;
    m_nHiddenMovement = 0;
    m_ptLastMouse = window_->CursorPos();
    // A full show asks for the hidden pointer, mode 0, and an embedded one for the arrow, mode 1.
    SetCursorMode(m_bEmbedded ? 1 : 0, TRUE);
    m_nIdleTimer = window_->SetTimer(kTimerIdle, 100);
    if (m_pStopWatch) {
        m_pStopWatch->Start();
        m_nStopWatchTimer = window_->SetTimer(kTimerStopWatch, 300);
    }

    const int kind = nav_->m_showSettings.kind;
    // Stays 0 for a kind outside 0 to 2, which then ends the same way as a show with no visible
    // slide.
    nav_->m_nCount = 0;
    if (kind == 0) {
        nav_->m_nCount = CountSlides(0);
        nav_->m_dwShowOptions = nav_->m_showSettings.options;
    } else if (kind == 1) {
        // CountSlides takes an exclusive end, so last 4 becomes end 5. The 64-bit sum keeps a last
        // of INT_MAX from overflowing, and an end that does not fit an int counts as nothing to
        // play.
        const int64_t end = static_cast<int64_t>(nav_->m_showSettings.last) + 1;
        nav_->m_nCount =
            end > INT_MAX ? 0 : CountSlides(1, nav_->m_showSettings.first, static_cast<int>(end));
        nav_->m_dwShowOptions = nav_->m_showSettings.options;
    } else if (kind == 2) {
        // Index 7 with three custom shows becomes 2; with none it becomes -1 and the show ends
        // here.
        nav_->m_showSettings.customShow =
            std::min(nav_->m_showSettings.customShow, doc_->GetCustomShowCount() - 1);
        if (nav_->m_showSettings.customShow < 0) {
            EndShow(FALSE);
            return;
        }
        nav_->m_nCount = CountSlides(2, 0, 0, nav_->m_showSettings.customShow);
        // A custom show carries its own options, which take the place of the document's.
        nav_->m_dwShowOptions = static_cast<uint32_t>(
            doc_->customShows()[static_cast<size_t>(nav_->m_showSettings.customShow)].values[1]);
    }
    if (nav_->m_nCount <= 0) {
        // The message comes before EndShow because EndShow destroys the window.
        context_->Services().Messages().ShowString(7247);
        EndShow(FALSE);
        return;
    }
    pen_->m_penColour = nav_->m_showSettings.pen;

    // ShowSlides writes the place only in mode 1 and only when it meets the current page, so 0 has
    // to be set first as the default.
    nav_->m_nPosition = 0;
    nav_->m_playList = ShowSlides(nav_->m_showSettings, &nav_->m_nPosition);
    // From here m_nCount takes in the end slide: five visible slides make a count of 6, with the
    // last real slide at place 4. The extra entry also keeps the place valid when ShowSlides left
    // it just past the last visible slide.
    nav_->m_playList.push_back(kEndSlide);
    nav_->m_nCount = static_cast<int>(nav_->m_playList.size());
    nav_->m_nCurrentSlide = nav_->m_playList[static_cast<size_t>(nav_->m_nPosition)];
    frames_->m_dwChangeTick = Ticks(*context_);
    // The slide must be drawn before StartSlide, since a transition needs the finished new bitmap
    // from its first frame on.
    RenderSlide(nav_->m_nPosition);
    if (!m_bEmbedded) {
        window_->Show();
        window_->Invalidate(nullptr, true);
    }
    StartSlide();
}

// Swaps the play list for one custom show and starts at its first slide, whatever page is current.
// A custom show with no visible slide is refused before the list is cleared, so the old list stays
// in use.
void CSlideShow::BuildShowList(int customShowIndex) {
    if (!doc_) return;
    nav_->m_showSettings = ShowSettings::Read(doc_->showSettings());
    const int index = std::min(customShowIndex, doc_->GetCustomShowCount() - 1);
    if (index < 0 || CountSlides(2, 0, 0, index) <= 0) return;
    const auto& show = doc_->customShows()[static_cast<size_t>(index)];
    nav_->m_dwShowOptions = static_cast<uint32_t>(show.values[1]);
    pen_->m_penColour = nav_->m_showSettings.pen;
    nav_->m_playList.clear();
    for (uint32_t s : show.slides)
        if (static_cast<int64_t>(s) < doc_->slides().count() && !doc_->IsSlideHidden(static_cast<int>(s)))
            nav_->m_playList.push_back(static_cast<int>(s));
    nav_->m_playList.push_back(kEndSlide);
    nav_->m_nCount = static_cast<int>(nav_->m_playList.size());
    nav_->m_nPosition = 0;
    // Entry 0 is a real slide, since the count was found to be above zero before the list was
    // built.
    nav_->m_nCurrentSlide = nav_->m_playList[0];
    frames_->m_dwChangeTick = Ticks(*context_);
    RenderSlide(0);
    if (!m_bEmbedded) {
        window_->Show();
        window_->Invalidate(nullptr, true);
    }
    StartSlide();
}

// ---- A slide

void CSlideShow::StartSlide() {
    frames_->m_nPaintState = 1;
    frames_->m_nFrame = 0;
    // A slide shown twice is recorded twice, so this is the path taken and not a set of slides.
    nav_->m_shown.push_back(nav_->m_nCurrentSlide);
    if (onSlideShown) onSlideShown(nav_->m_nCurrentSlide);
    // The end slide has no transition of its own (nor sound or timing).
    frames_->m_transition = {};
    if (!IsEndSlide() && doc_) doc_->GetSlideTiming(frames_->m_transition, nav_->m_nCurrentSlide);
    if (frames_->m_transition.sound) {
        // The first player loads the media pipeline, which takes longer than drawing a slide: until then
        // a slide's sound starts once the slide's first frame is up. Any other use of the player plays it
        // first, so sounds keep their order.
        PlayPendingSound();
        if (m_bPlayerMade)
            PlayActionSound(&*frames_->m_transition.sound);
        else
            m_pPendingSound = std::make_unique<docmodel::MediaReference>(*frames_->m_transition.sound);
    }
    // Turning the advance timer off stops the step timer too, so neither can fire for the slide
    // just left.
    SetAdvanceTimer(FALSE);
    const int type = frames_->m_transition.transition;
    // Types 0 and 15 and the end slide appear in one paint, so their builds start here. With other
    // types StepTransition starts them after the last frame.
    if (type == 0 || type == 15 || IsEndSlide()) {
        window_->Invalidate(nullptr, true);
        builds_->m_nBuildsDone = 0;
        builds_->m_nBuildsTotal = IsEndSlide() ? 0 : SlideAnimationCount(nav_->m_nCurrentSlide);
        StartBuilds();
        return;
    }
    const SIZE size = GetClientSize();
    frames_->m_bmpOldSlide = Bitmap(size.cx, size.cy);
    // Before the first paint the window holds no earlier picture of the show, so the transition
    // starts from the fresh bitmap instead of a copy.
    if (frames_->m_bWindowPainted) {
        const Bitmap screen = window_->Backing();
        BitBltBitmapToBitmap(&frames_->m_bmpOldSlide, 0, 0, &screen, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    frames_->m_bmpCompose = Bitmap(size.cx, size.cy);
    // The composing bitmap begins as the old slide, so areas no frame has drawn on yet still show
    // it.
    BitBltBitmapToBitmap(&frames_->m_bmpCompose, 0, 0, &frames_->m_bmpOldSlide, 0, 0, size.cx, size.cy,
                         SRCCOPY);
    // Over the 1000 ms of speed 1, 30 frames come to about 33 ms each; type 11 has twice as many
    // to fit into the same time.
    frames_->m_nFrameTotal = type == 11 ? 60 : 30;
    IAnimationTiming* timing = Timing(*context_);
    // An unknown speed keeps the timing's last length and is not held to one.
    static constexpr int kLengths[] = {3000, 1000, 500};
    frames_->m_nTransitionMs = frames_->m_transition.speed < 3 ? kLengths[frames_->m_transition.speed] : 0;
    if (frames_->m_nTransitionMs > 0) timing->SetDuration(frames_->m_nTransitionMs);
    timing->Start();
    // One frame is drawn between Start and the measurement, so the elapsed time covers real
    // drawing before the timer period is asked for.
    StepTransition();
    timing->MeasureElapsedMs();
    // The step timer has two uses: DispatchTimer takes state 1 as transition frames and state 5 as
    // animated pictures.
    m_nStepState = 1;
    frames_->m_bTransitionRunning = frames_->m_nFrame < frames_->m_nFrameTotal;
    SetTransitionTimer(TRUE, static_cast<UINT>(timing->GetTimerIntervalMs()));
}

// A running step timer is killed first, so there is one at a time and a new period replaces the
// old one.
void CSlideShow::SetTransitionTimer(BOOL on, UINT period) {
    if (m_nTransitionTimer) KillTimerId(kTimerStep, &m_nTransitionTimer);
    if (on)
        m_nTransitionTimer = window_->SetTimer(kTimerStep, period);
    else
        m_nTransitionTimer = 0;
}

// The two directions are not mirror images. Off stops the step timer as well, while on leaves it
// alone and arms nothing when neither the show nor the slide has a set time.
void CSlideShow::SetAdvanceTimer(BOOL on) {
    if (!on) {
        KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
        SetTransitionTimer(FALSE, 0);
        return;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // is 0x200, which is 512 ms.
    const int64_t shown = static_cast<int64_t>(static_cast<uint32_t>(Ticks(*context_) - m_dwSlideStartTick));
    int64_t delay;
    // The timed option gives each slide 2000 ms and wins over the slide's own time. Otherwise bit
    // 0x2000 switches the slide's time on and the low byte holds seconds: 0x2005, read 1200 ms
    // after the slide came up, leaves 3800 ms.
    if (nav_->m_dwShowOptions & kOptionTimed)
        delay = 2000 - shown;
    else if (frames_->m_transition.timingWord & 0x2000)
        delay = static_cast<int64_t>(frames_->m_transition.timingWord & 0xFF) * 1000 - shown;
    else
        return;
    // Builds can outlast the slide's time. A negative delay cast to UINT would become a wait of
    // weeks, so an overdue slide gets 100 ms.
    if (delay <= 0) delay = 100;
    m_nAdvanceTimer = window_->SetTimer(kTimerAdvance, static_cast<UINT>(delay));
}

// Brings the slide to rest after a build effect: the effect's image is dropped, the step timer
// turns to the animated pictures and the slide's advance time is armed again.
void CSlideShow::FinishObjectEffect() {
    builds_->m_pEffectImage = {};
    builds_->m_bTransparentPicture = false;
    m_nStepState = 5;
    SetTransitionTimer(TRUE, 100);
    CollectToolTips();
    builds_->m_bAnimating = false;
    // Zeroing this slot also lets the show move again, since NextSlide and GoToSlide refuse while
    // it is set.
    KillTimerId(kTimerEffect, &m_nAnimationTimer);
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    frames_->m_nPaintState = 1;
    SetAdvanceTimer(TRUE);
    // Re-arm the step timer: SetAdvanceTimer(TRUE) leaves it alone, the animated pictures run on it.
    if (!m_nTransitionTimer) SetTransitionTimer(TRUE, 100);
}

void CSlideShow::DispatchTimer(UINT id) {
    // The rehearsal clock runs on its own, paused or not.
    if (m_nStopWatchTimer && id == m_nStopWatchTimer) {
        // The clock's corner, 100 by 40 pixels at the bottom left, is repainted only when Tick
        // returns true.
        if (m_pStopWatch && m_pStopWatch->Tick()) {
            const SIZE size = GetClientSize();
            InvalidateArea(0, size.cy - 40, 100, size.cy, true);
        }
        return;
    }
    // This stands before the pause test, so a sound whose slide is already on screen starts even
    // in a paused show.
    if (m_nSoundTimer && id == m_nSoundTimer) {
        PlayPendingSound();
        return;
    }
    // Ticks are dropped here but the timers stay armed, so a paused show goes on from where it
    // stood. The idle, drawing-ahead and start timers are held back in the same way.
    if (m_bSuspended || m_bPaused) return;
    if (m_nTransitionTimer && id == m_nTransitionTimer) {
        if (m_nStepState == 1) {
            if (!TransitionFrameDue()) return;
            // Must come before StepTransition. When the last frame is done, that call clears the
            // flag and sets the frame back to 0; testing 0 < 30 afterwards would set the flag
            // again and block navigation.
            frames_->m_bTransitionRunning = frames_->m_nFrame < frames_->m_nFrameTotal;
            StepTransition();
        } else if (m_nStepState == 5) {
            StepAnimatedPictures();
        }
    } else if (m_nAdvanceTimer && id == m_nAdvanceTimer) {
        // In pen mode the tick is ignored, so a timed slide does not change under the pen. The
        // timer stays armed and tries again.
        if (!pen_->m_bPenMode) Advance();
    } else if (m_nAnimationTimer && id == m_nAnimationTimer) {
        if (builds_->m_nEffectPeriod > 0) StepEffect();
    } else if (m_nIdleTimer && id == m_nIdleTimer) {
        // The idle timer ticks every 100 ms, so the pointer goes after about three seconds.
        // OnMouseMove sets the count back to 0 when the mouse really moves.
        if (++m_nIdleTicks > 30) {
            m_nHiddenMovement = 0;
            m_ptLastMouse = window_->CursorPos();
            if (m_bHideIdleCursor && m_nCursorMode != 0) SetCursorMode(0, TRUE);
            m_nIdleTicks = 0;
        }
    } else if (m_nDrawAheadTimer && id == m_nDrawAheadTimer) {
        DrawAheadStep();
    } else if (m_nStartTimer && id == m_nStartTimer) {
        KillTimerId(kTimerStart, &m_nStartTimer);
        BeginShow();
    } else {
        // A tick may still arrive for a timer whose slot has been cleared; killing it by id stops
        // it from coming back.
        window_->KillTimer(id);
    }
}

// Makes one step forward: the next build while the slide has some left, otherwise the next slide.
// A click, a key and the advance timer all come through here.
void CSlideShow::Advance() {
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    if (builds_->m_nBuildsTotal > builds_->m_nBuildsDone) {
        if (m_nAnimationTimer) return;  // a build is running
        if (builds_->m_pBuildObject) {
            // A build object is already waiting for its turn: state 2 starts its entry and state 3
            // its exit.
            if (m_nStepState == 2)
                StartBuildIn(builds_->m_pBuildObject);
            else if (m_nStepState == 3)
                StartBuildOut(builds_->m_pBuildObject);
        } else {
            NextBuild();
        }
        return;
    }
    NextSlide();
}

void CSlideShow::NextSlide() {
    if (nav_->m_nCount <= 0 || frames_->m_bTransitionRunning || m_nAnimationTimer) return;
    // An embedded show loops whether or not the option is set.
    const bool loops = (nav_->m_dwShowOptions & kOptionLoop) || m_bEmbedded;
    if (nav_->m_nPosition + 1 < nav_->m_nCount) {
        // A looping show passes over the end slide: with six entries, place 4 goes to 0 and not to
        // 5.
        if (IsEndMarkerAt(nav_->m_nPosition + 1) && loops)
            GoToSlide(GoTo::First);
        else
            GoToSlide(GoTo::Next);
    } else if (loops) {
        GoToSlide(GoTo::First);
    } else {
        // Stepping on from the end slide counts as finishing, and that TRUE is what lets EndShow
        // report the rehearsed time.
        EndShow(TRUE);
    }
}

// Moves to another place in the play list and starts the slide there. FALSE means nothing moved:
// the list is empty, a transition or effect is running, or the target is the place already shown.
BOOL CSlideShow::GoToSlide(GoTo how, int index) {
    if (nav_->m_nCount <= 0 || frames_->m_bTransitionRunning || m_nAnimationTimer) return FALSE;
    StopMedia();
    const int target = nav_->Target(how, index);
    nav_->m_nTypedNumber = -1;
    // Previous on the first slide is clamped back to place 0 and stops here, so its transition and
    // sound do not run again.
    if (target == nav_->m_nPosition && nav_->m_nCount > 1) return FALSE;
    nav_->m_nPosition = target;
    // The place and the slide number change together before RenderSlide and StartSlide, as the
    // first is given the place and the second reads the number.
    nav_->m_nCurrentSlide = nav_->m_playList[static_cast<size_t>(nav_->m_nPosition)];
    frames_->m_dwChangeTick = Ticks(*context_);
    RenderSlide(nav_->m_nPosition);
    frames_->m_nPaintState = 1;
    StartSlide();
    return TRUE;
}

// ---- Input

namespace {
// The virtual keys the show answers.
enum ShowKey : UINT {
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyF12 = 123,        // the pen
    kKeyF13 = 124,        // the pen, its strokes erased
    kKeyProcessed = 229,  // a key an input method took
};
}  // namespace

void CSlideShow::HandleKey(const platform::KeyInput& key) {
    UINT nChar = key.vk;
    int digit = -1;
    const UINT scan = key.scan;
    // Scan codes 2 to 10 are the top row's 1 to 9 and 11 is its 0, so digits work under any layout
    // or input method: scan 4 is digit 3.
    if (scan >= 2 && scan <= 10)
        digit = static_cast<int>(scan) - 1;
    else if (scan == 11)
        digit = 0;
    else if (key.numLock) {
        static const std::array<std::pair<UINT, int>, 10> pad{{{0x47, 7}, {0x48, 8}, {0x49, 9}, {0x4B, 4},
                                                              {0x4C, 5}, {0x4D, 6}, {0x4F, 1}, {0x50, 2},
                                                              {0x51, 3}, {0x52, 0}}};
        // Keypad keys share scan codes with the navigation keys, 0x47 being both 7 and Home. The
        // virtual key tells which one was meant, and a navigation key is not taken as a digit.
        const bool navigation = nChar == kKeyBackspace || nChar == kKeyReturn || nChar == kKeySpace ||
                                (nChar >= kKeyPageUp && nChar <= kKeyDown);
        if (!navigation)
            for (const auto& [s, d] : pad)
                if (s == scan) digit = d;
    }
    if (digit >= 0) {
        nav_->TypeDigit(digit);
        return;
    }
    // Typing 1, 2 and then an arrow drops the 12. Only Enter keeps the number, because it is the
    // key that uses it.
    if (nChar != kKeyReturn) nav_->m_nTypedNumber = -1;
    // While an input method handles the keyboard, Space arrives as key 229; the spaceDown flag
    // turns it back into Space.
    if (nChar == kKeyProcessed && key.spaceDown) nChar = kKeySpace;
    switch (nChar) {
        case kKeyBackspace:
        case kKeyPageUp:
            m_bSuspended = false;
            if (!frames_->m_bTransitionRunning) GoToSlide(GoTo::Previous);
            break;
        case kKeyReturn:
        case kKeySpace:
        case kKeyPageDown:
        case kKeyRight:
        case kKeyDown:
            m_bSuspended = false;
            // The order matters: a running effect is completed first, then a typed number is used,
            // and only then does the show take a plain step. Numbers count from 1 and places from
            // 0, so 3 and Enter asks for place 2, and 0 becomes -1, which Target clamps to the
            // first slide.
            if (m_nAnimationTimer) {
                CompleteRunningEffect();
            } else if (nav_->m_nTypedNumber >= 0) {
                GoToSlide(GoTo::Index, nav_->m_nTypedNumber - 1);
                // A refused go-to keeps the number for the next Enter.
            } else if (!frames_->m_bTransitionRunning) {
                Advance();
            }
            break;
        case kKeyEscape:
            // The first Escape only puts the pen away; the show ends on the next one.
            if (pen_->m_bPenMode) {
                pen_->m_bPenMode = false;
                SetCursorMode(1, TRUE);
            } else {
                EndShow(FALSE);
            }
            break;
        case kKeyEnd:
            m_bSuspended = false;
            if (!frames_->m_bTransitionRunning) GoToSlide(GoTo::Last);
            break;
        case kKeyHome:
            m_bSuspended = false;
            if (!frames_->m_bTransitionRunning) GoToSlide(GoTo::First);
            break;
        case kKeyLeft:
        case kKeyUp:
            if (!frames_->m_bTransitionRunning) GoToSlide(GoTo::Previous);
            break;
        case kKeyF12:
            pen_->m_bPenMode = true;
            SetCursorMode(28, TRUE);
            break;
        case kKeyF13:
            pen_->m_bPenMode = true;
            SetCursorMode(1, TRUE);
            ErasePenStrokes();
            break;
        default: break;
    }
}

void CSlideShow::OnMouseButton(platform::MouseEvent event, int x, int y, UINT flags) {
    switch (event) {
        case platform::MouseEvent::LeftDown: OnLeftButtonDown(x, y); break;
        case platform::MouseEvent::LeftUp: OnLeftButtonUp(x, y, flags); break;
        case platform::MouseEvent::RightDown: OnRightButtonDown(x, y); break;
        case platform::MouseEvent::RightUp: OnRightButtonUp(x, y); break;
    }
}

void CSlideShow::OnLeftButtonDown(int x, int y) {
    // A paused show ignores clicks, but the pen can still draw on it.
    if (m_bPaused && !pen_->m_bPenMode) return;
    m_ptPressStart = pen_->m_ptPenLast = {x, y};
    m_bSuspended = false;
    // OnLeftButtonUp acts only on a release whose press set this flag.
    m_bPressPending = true;
    if (pen_->m_bPenMode) {
        pen_->m_bPenDrawing = true;
        pen_->m_penPoints.clear();
        pen_->m_penPoints.push_back({x, y});
    } else if (docmodel::ObjectRecord* button = ExecuteActionAt({x, y}, TRUE)) {
        m_pPressedButton = button;
        SetActionButtonState(button, 1);
    }
}

// Draws the stroke up to this point into the slide bitmap and has the window repaint it. The
// stroke therefore survives repaints, and goes when the slide is drawn afresh.
void CSlideShow::PenTo(POINT point) {
    {
        DeviceContext dc(frames_->m_bmpNewSlide);
        DrawPenSegment(dc, pen_->m_ptPenLast, point);
    }
    // The slide bitmap holds the drawing; the window shows it from there.
    RECT r{std::min(pen_->m_ptPenLast.x, point.x) - 40, std::min(pen_->m_ptPenLast.y, point.y) - 40,
           std::max(pen_->m_ptPenLast.x, point.x) + 40, std::max(pen_->m_ptPenLast.y, point.y) + 40};
    // The highlighter adds one segment, so its box plus 40 pixels is enough for a pen 32 wide:
    // from (100, 100) to (120, 90) that is 60, 50 to 160, 140. The other styles redraw the whole
    // curve, which may change anywhere, so the full client area is repainted.
    if (context_->pen.style != 3) r = {0, 0, GetClientSize().cx, GetClientSize().cy};
    window_->Invalidate(&r, false);
    pen_->m_ptPenLast = point;
}

void CSlideShow::OnLeftButtonUp(int x, int y, UINT flags) {
    if (pen_->m_bPenDrawing) {
        const POINT p{x, y};
        // A release at the last recorded point adds no second copy of it.
        if (!pen_->m_penPoints.empty() &&
            (pen_->m_penPoints.back().x != x || pen_->m_penPoints.back().y != y)) {
            pen_->m_penPoints.push_back(p);
            PenTo(p);
        }
        // The points can go now, since the finished stroke is already in the slide bitmap.
        pen_->m_penPoints.clear();
        pen_->m_bPenDrawing = false;
    }
    if (m_bPaused && !pen_->m_bPenMode) return;
    m_bSuspended = false;
    if (!m_bPressPending) return;
    m_bPressPending = false;
    if (pen_->m_bPenMode) return;
    // Control with a click sets the slide's builds back to the start. The effect timer has to be
    // killed before Advance, which would otherwise return at once because a build seems to be
    // running.
    if (flags & platform::kMouseControl) {
        builds_->m_nBuildsDone = 0;
        builds_->m_pEffectRecord.reset();
        KillTimerId(kTimerEffect, &m_nAnimationTimer);
        KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
        Advance();
        return;
    }
    if (nav_->m_dwShowOptions & kOptionTimed) {
        // Such a show advances by time only; a pressed button still comes back up.
        if (m_pPressedButton) SetActionButtonState(m_pPressedButton, 0);
        m_pPressedButton = nullptr;
        return;
    }
    const POINT point{x, y};
    if (m_pPressedButton) {
        // A press that began on a button ends here wherever the mouse is released, so it does not
        // also advance the show.
        docmodel::ObjectRecord* button = m_pPressedButton;
        SetActionButtonState(button, 0);
        ExecuteActionAt(point, FALSE);
        // The action may have ended the show, and the member is touched afterwards only if it has
        // not.
        if (!m_bEnded) m_pPressedButton = nullptr;
        return;
    }
    // A click during an effect jumps to the effect's end; it takes another click to move on.
    if (m_nAnimationTimer) {
        CompleteRunningEffect();
        return;
    }
    if (frames_->m_bTransitionRunning) return;
    // Only a click that hits no action moves the show forward.
    if (ExecuteActionAt(point, FALSE)) return;
    Advance();
}

void CSlideShow::OnRightButtonDown(int x, int y) {
    // With the pen up, or after its strokes were erased, a right press suspends the show;
    // otherwise it switches between suspended and running.
    if (pen_->m_bPenMode || pen_->m_bPenErased)
        m_bSuspended = true;
    else
        m_bSuspended = !m_bSuspended;
    m_ptPressStart = pen_->m_ptPenLast = {x, y};
    m_bPressPending = true;
}

void CSlideShow::OnRightButtonUp(int x, int y) {
    if (m_bPressPending) {
        // This returns once the menu has closed, so the show stays suspended while the menu is
        // open and goes on afterwards.
        ShowContextMenu({x, y});
        m_bPressPending = false;
        m_bSuspended = false;
    }
}

void CSlideShow::OnMouseWheel(int delta) {
    m_bSuspended = false;
    if (frames_->m_bTransitionRunning) return;
    // The wheel moves by whole slides: NextSlide leaves out any builds that remain, which a click
    // would play one by one. A delta of 0 counts as forward.
    if (delta <= 0)
        NextSlide();
    else
        GoToSlide(GoTo::Previous);
}

void CSlideShow::OnMouseMove(int x, int y) {
    if (pen_->m_bPenMode && pen_->m_bPenDrawing) {
        const POINT p{x, y};
        if (pen_->m_penPoints.empty() || pen_->m_penPoints.back().x != x || pen_->m_penPoints.back().y != y)
            pen_->m_penPoints.push_back(p);
        PenTo(p);
        return;
    }
    const POINT point{x, y};
    // While a button is held, moving the mouse only switches it between pressed and released;
    // tips, cursor and idle count are left alone.
    if (m_pPressedButton) {
        SetActionButtonState(m_pPressedButton, IsOverPressedButton(point) ? 1 : 0);
        return;
    }
    // The tooltip of the first region with a tip under the mouse.
    int tip = -1;
    for (size_t i = 0; i < m_actionRegions.size() && !pen_->m_bPenMode; ++i)
        if (m_actionRegions[i].trigger == kTriggerTip && !m_actionRegions[i].text.empty() &&
            m_actionRegions[i].HitTest(point)) {
            tip = static_cast<int>(i);
            break;
        }
    // The window is told only when the tip changes, not on each move. -1 stands for no tip, and as
    // pen mode skips the search, it hides a tip still showing.
    if (tip != m_nTipShown) {
        if (tip >= 0)
            window_->ShowToolTip(m_actionRegions[static_cast<size_t>(tip)].text, point);
        else
            window_->HideToolTip();
        m_nTipShown = tip;
    }
    if (builds_->m_bAnimating || pen_->m_bPenMode || m_bEmbedded) return;
    const int moved = std::abs(x - m_ptLastMouse.x) + std::abs(y - m_ptLastMouse.y);
    if (m_nCursorMode == 0) {
        m_nHiddenMovement += moved;
        // Small knocks do not bring the pointer back: moves of 50, 50 and 30 add up to 130 and do.
        // DispatchTimer sets the sum back to 0 each time the idle count runs out.
        if (m_nHiddenMovement > 120) SetCursorMode(1, TRUE);
    } else {
        SetCursorMode(IsOverActionRegion(point) ? 10 : 1, TRUE);
        // Windows also sends move messages when the mouse stands still; counting those as activity
        // would keep the pointer from ever being hidden.
        if (moved > 0) m_nIdleTicks = 0;
    }
    m_ptLastMouse = {x, y};
}

void CSlideShow::SetCursorMode(int mode, BOOL watchIdle) {
    // A call with the mode already set changes nothing, so its watchIdle has no effect either.
    if (mode == m_nCursorMode) return;
    m_nCursorMode = mode;
    using platform::CursorKind;
    window_->SetCursor(mode == 1 ? CursorKind::Arrow
                       : mode == 28 ? CursorKind::Pen
                       : mode == 10 ? CursorKind::Hand
                                    : CursorKind::None);
    // Only the arrow may be hidden when idle; the pen and the hand clear the flag. An embedded
    // show keeps the false it was constructed with.
    if (!m_bEmbedded) m_bHideIdleCursor = watchIdle && mode == 1;
}

// ---- Commands

BOOL CSlideShow::OnCommandId(UINT id) {
    // Ids from kCmdGoToBase on are places in the play list, so base + 2 is the third slide. The
    // max keeps a negative count from turning into a huge unsigned limit.
    if (id >= kCmdGoToBase && id < kCmdGoToBase + static_cast<UINT>(std::max(nav_->m_nCount, 0))) {
        m_bSuspended = false;
        GoToSlide(GoTo::Index, static_cast<int>(id - kCmdGoToBase));
        return TRUE;
    }
    if (id >= kCmdPenColourBase && id < kCmdPenColourBase + context_->penPalette.size()) {
        SelectPenColour(static_cast<int>(id - kCmdPenColourBase));
        return TRUE;
    }
    switch (id) {
        case kCmdFirst:
        case kCmdPrevious:
        case kCmdNext:
        case kCmdLast:
            m_bSuspended = false;
            OnShowCommand(id);
            return TRUE;
        case kCmdPen:
        case kCmdFeltTip:
        case kCmdFluorescentFeltTip:
        case kCmdHighlighter:
            // kCmdPen is style 0, kCmdFeltTip style 1, and the ids after it count on from there.
            // The style is stored first because OnShowCommand gets kCmdPen for all four and just
            // puts the pen up.
            context_->pen.style = id == kCmdPen ? 0 : static_cast<int>(id - kCmdFeltTip) + 1;
            OnShowCommand(kCmdPen);
            return TRUE;
        case kCmdErasePen:
        case kCmdPause:
        case kCmdEndShow: OnShowCommand(id); return TRUE;
        case kCmdPrint: OnFilePrint(); return TRUE;
        case kCmdAbout: OnAbout(); return TRUE;
        case kCmdMakerWebPage: OnMakerWebPage(); return TRUE;
        default: return FALSE;
    }
}

void CSlideShow::OnShowCommand(UINT id) {
    switch (id) {
        case kCmdPen:
            pen_->m_bPenMode = true;
            SetCursorMode(28, TRUE);
            break;
        case kCmdErasePen:
            ErasePenStrokes();
            // From now on a right press suspends the show instead of switching, as it does in pen
            // mode.
            pen_->m_bPenErased = true;
            break;
        case kCmdPause: m_bPaused = !m_bPaused; break;
        case kCmdEndShow: EndShow(FALSE); break;
        case kCmdFirst: GoToSlide(GoTo::First); break;
        case kCmdPrevious: GoToSlide(GoTo::Previous); break;
        // Calls NextSlide and not GoToSlide, so that looping and the end of the show are handled
        // as for any other forward step.
        case kCmdNext: NextSlide(); break;
        case kCmdLast: GoToSlide(GoTo::Last); break;
        default: break;
    }
}

void CSlideShow::OnFilePrint() {
    ShowHost* host = host_.get();
    if (!host) return;
    // While the dialog runs, an EndShow call is only noted. Once the count is back down, the noted
    // end is carried out below with the finished value it was given.
    ++m_nModalDepth;
    host->RunPrintDialog(*window_);
    --m_nModalDepth;
    if (m_bEndPending && !InModal()) EndShow(m_bEndFinished);
}

void CSlideShow::OnAbout() {
    ShowHost* host = host_.get();
    if (!host) return;
    ++m_nModalDepth;
    host->RunAboutDialog(*window_);
    --m_nModalDepth;
    // An end asked for while this dialog was open takes place now, as after printing.
    if (m_bEndPending && !InModal()) EndShow(m_bEndFinished);
}

void CSlideShow::OnMakerWebPage() {
    const std::u16string_view address = platform::LoadString(41467);
    context_->Services().Shell().OpenAddress(platform::FromUtf16(address, platform::CodePage::Utf8));
}

// ---- End

void CSlideShow::EndShow(BOOL finished) {
    if (m_bEnded) return;
    if (InModal()) {
        // The dialog's loop is still on the stack: the show ends once it has returned.
        m_bEndPending = true;
        m_bEndFinished = finished;
        return;
    }
    // Set before the cleanup, so a call that comes back here from StopMedia or from destroying the
    // window returns at once.
    m_bEnded = true;
    StopMedia();
    // -1 means there is nothing to restore. Otherwise the kind and custom show from before the
    // show go back into the document, and the block is read afresh so its other settings keep
    // their present values.
    if (m_nRestoreKind != -1 && doc_) {
        ShowSettings s = ShowSettings::Read(doc_->showSettings());
        s.kind = m_nRestoreKind;
        s.customShow = m_nRestoreCustomShow;
        s.Write(doc_->showSettings());
    }
    context_->transitions.FreeSlideTransitions();
    std::u16string rehearsed;
    // Only a rehearsal that reached its end reports a time; Escape passes FALSE and gives no
    // message.
    if (finished && m_pStopWatch) {
        m_pStopWatch->Stop();
        std::u16string time;
        m_pStopWatch->FormatTime(time);
        rehearsed = std::u16string(platform::LoadString(41460)) + time + std::u16string(platform::LoadString(41461));
    }
    window_->Destroy();
    // Shown after the window is gone, so a full-screen show does not cover it.
    if (!rehearsed.empty()) context_->Services().Messages().ShowText(rehearsed, 41460);
    // Deleted once the message that ended the show has been handled; nothing here touches it after.
    window_->DeleteLater([this] { delete this; });
}

// Stops the timers and lets go of what the show held for its window: slides drawn ahead, the
// decoder, the player and a waiting sound. The object itself lives on until the deletion EndShow
// has arranged.
void CSlideShow::OnDestroy() {
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    KillTimerId(kTimerStep, &m_nTransitionTimer);
    KillTimerId(kTimerStart, &m_nStartTimer);
    KillTimerId(kTimerIdle, &m_nIdleTimer);
    KillTimerId(kTimerDrawAhead, &m_nDrawAheadTimer);
    frames_->m_drawnAhead.clear();
    frames_->m_spareBitmap = {};
    frames_->m_decodeAhead.reset();
    drawer_->DropPreparedTextLinks();
    KillTimerId(kTimerEffect, &m_nAnimationTimer);
    KillTimerId(kTimerStopWatch, &m_nStopWatchTimer);
    // The window is gone: a sound still waiting for its frame is not started.
    KillTimerId(kTimerSound, &m_nSoundTimer);
    m_pPendingSound.reset();
    m_pMediaPlayer.reset();
    // Pictures show their first frame again outside the show.
    for (docmodel::ObjectRecord* obj : m_animatedObjects)
        if (auto* pic = obj->as<docmodel::PictureData>()) pic->shownFrame = 0;
    m_animatedObjects.clear();
    window_->HideToolTip();
    if (ShowHost* host = host_.get()) host->PostShowFinished();
    if (onShowEnded) onShowEnded();
}

// ---- Rendering

BOOL CSlideShow::RenderSlide(int position) {
    const SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    const int slide = position >= 0 && position < nav_->m_nCount
                          ? nav_->m_playList[static_cast<size_t>(position)]
                          : kEndSlide;
    // A neighbour drawn ahead of a change must not delay the change's own frame.
    KillTimerId(kTimerDrawAhead, &m_nDrawAheadTimer);
    // Has to come before LeftOutObjects, which fills this list again with the new slide's waiting
    // objects.
    builds_->m_hiddenObjects.clear();
    // A new slide starts its builds and regions afresh.
    builds_->m_pBuildObject = nullptr;
    builds_->m_pEffectRecord.reset();
    builds_->m_pSpiralOrder.clear();
    builds_->m_nBuildsFinished = 0;
    m_actionRegions.clear();
    m_pPressedButton = nullptr;
    for (docmodel::ObjectRecord* obj : m_animatedObjects)
        if (auto* pic = obj->as<docmodel::PictureData>()) pic->shownFrame = 0;
    m_animatedObjects.clear();
    if (slide == kEndSlide || !doc_) {
        auto ahead = std::find_if(
            frames_->m_drawnAhead.begin(), frames_->m_drawnAhead.end(), [&](const ShowFrames::DrawnAhead& a) {
                return a.slide == kEndSlide && a.size.cx == size.cx && a.size.cy == size.cy;
            });
        if (doc_ && ahead != frames_->m_drawnAhead.end()) {
            frames_->KeepSpare(std::move(frames_->m_bmpNewSlide));
            frames_->m_bmpNewSlide = std::move(ahead->bitmap);
            frames_->m_drawnAhead.erase(ahead);
        } else {
            frames_->NewBlackSlideBitmap(size);
            DeviceContext dc(frames_->m_bmpNewSlide);
            DrawEndSlide(dc, client);
        }
        builds_->m_nBuildsDone = builds_->m_nBuildsTotal = 0;
        m_dwSlideStartTick = Ticks(*context_);
        return FALSE;
    }
    const std::vector<int32_t> leftOut = LeftOutObjects(slide, true);
    // A drawing made ahead is used only for the same slide, window size and set of left-out
    // objects; with any of these different it would show a picture that no longer fits.
    auto ahead = std::find_if(
        frames_->m_drawnAhead.begin(), frames_->m_drawnAhead.end(), [&](const ShowFrames::DrawnAhead& a) {
            return a.slide == slide && a.size.cx == size.cx && a.size.cy == size.cy && a.leftOut == leftOut;
        });
    if (ahead != frames_->m_drawnAhead.end()) {
        // Taken, not shared: builds draw into the new slide's bitmap. The one it replaces is kept for
        // the next drawing ahead: a fresh surface of full-screen size costs more than its drawing.
        frames_->KeepSpare(std::move(frames_->m_bmpNewSlide));
        frames_->m_bmpNewSlide = std::move(ahead->bitmap);
        frames_->m_rcSlide = ahead->rcSlide;
        frames_->m_drawnAhead.erase(ahead);
    } else {
        frames_->NewBlackSlideBitmap(size);
        DeviceContext dc(frames_->m_bmpNewSlide);
        if (frames_->m_decodeAhead) frames_->m_decodeAhead->Feed();
        frames_->m_rcSlide = drawer_->DrawPageToDC(*doc_, slide, dc, client, kShowPageFlags, leftOut);
    }
    InitAnimatedPictures(slide);
    builds_->m_nBuildsDone = 0;
    builds_->m_nBuildsTotal = SlideAnimationCount(slide);
    // Taken after the drawing, so a slide that is slow to draw does not lose that time from its
    // own display time.
    m_dwSlideStartTick = Ticks(*context_);
    return TRUE;
}

std::vector<int32_t> CSlideShow::LeftOutObjects(int slide, bool addHidden) {
    // Objects that enter by a build wait hidden (the same rule with and without the pen).
    std::vector<int32_t> leftOut;
    if (const auto* page = SlidePage(slide))
        for (int32_t number : page->animationOrder) {
            const docmodel::ObjectRecord* obj = doc_->FindSlideObjectById(slide, number);
            // Only effects with bit 0 set keep their object off the slide at first. A number with
            // no object, or an object without an effect, is drawn from the start.
            if (obj && obj->effect && (obj->effect->flags & 0x1)) {
                leftOut.push_back(number);
                // RenderSlide wants the objects on the live hidden list. DrawAheadStep passes
                // false, because another slide's numbers must not get into the list of the slide
                // on screen.
                if (addHidden) AddHiddenObject(number);
            }
        }
    return leftOut;
}

// Draws one neighbour of the current slide per tick into m_drawnAhead, so that RenderSlide can
// later take it instead of drawing. It arms its timer again after each drawing and stops once both
// neighbours are there.
void CSlideShow::DrawAheadStep() {
    KillTimerId(kTimerDrawAhead, &m_nDrawAheadTimer);
    // Drawing a slide would hold up a running transition or effect. PaintShow arms the timer again
    // when nothing moves.
    if (!doc_ || nav_->m_nCount <= 0 || frames_->m_bTransitionRunning || m_nAnimationTimer ||
        builds_->m_bAnimating)
        return;
    PageDrawer* drawer = drawer_;
    const SIZE size = GetClientSize();
    // The slides a key goes to next: the next one, then the one before.
    std::vector<int> wanted;
    for (const int position : {nav_->m_nPosition + 1, nav_->m_nPosition - 1}) {
        if (position < 0 || position >= nav_->m_nCount) continue;
        const int slide = nav_->m_playList[static_cast<size_t>(position)];
        // A custom show may list a slide twice in a row, and the one on screen needs no second
        // drawing.
        if (slide == nav_->m_nCurrentSlide) continue;
        wanted.push_back(slide);
    }
    // Moving from place 3 to 4 changes the wanted places from 4 and 2 to 5 and 3, so the drawing
    // for 2 is dropped and its surface handed over for reuse. A changed window size drops them
    // all.
    std::erase_if(frames_->m_drawnAhead, [&](ShowFrames::DrawnAhead& a) {
        const bool unwanted = std::find(wanted.begin(), wanted.end(), a.slide) == wanted.end() ||
                              a.size.cx != size.cx || a.size.cy != size.cy;
        if (unwanted) frames_->KeepSpare(std::move(a.bitmap));
        return unwanted;
    });
    for (const int slide : wanted) {
        std::vector<int32_t> leftOut = LeftOutObjects(slide, false);
        auto it = std::find_if(frames_->m_drawnAhead.begin(), frames_->m_drawnAhead.end(),
                               [&](const ShowFrames::DrawnAhead& a) { return a.slide == slide; });
        // Already drawn with the same objects left out, so it still fits; otherwise the old
        // drawing is removed and made again.
        if (it != frames_->m_drawnAhead.end() && it->leftOut == leftOut) continue;
        if (it != frames_->m_drawnAhead.end()) {
            frames_->KeepSpare(std::move(it->bitmap));
            frames_->m_drawnAhead.erase(it);
        }
        ShowFrames::DrawnAhead a{slide, size, std::move(leftOut), frames_->BlackSurface(size), {}};
        DeviceContext dc(a.bitmap);
        const RECT client{0, 0, size.cx, size.cy};
        // The end slide has no pictures to decode and no text links to prepare, so it is stored
        // straight away.
        if (slide == kEndSlide) {
            DrawEndSlide(dc, client);
            frames_->m_drawnAhead.push_back(std::move(a));
            m_nDrawAheadTimer = window_->SetTimer(kTimerDrawAhead, 1);
            return;
        }
        // The pictures of the slide after it decode while this one is drawn.
        const int beyond = nav_->m_nPosition + 2 < nav_->m_nCount
                               ? nav_->m_playList[static_cast<size_t>(nav_->m_nPosition + 2)]
                               : kEndSlide;
        DecodeAhead(beyond == kEndSlide ? std::vector<int>{slide} : std::vector<int>{slide, beyond});
        // Animated pictures start at their first frame when their slide comes up; one that the shown
        // slide shares (on a master) may be further on now, so the drawing takes the first frame too.
        std::vector<docmodel::ObjectRecord*> animated;
        docmodel::CollectAnimatedPictures(*doc_, slide, animated);
        std::vector<std::pair<docmodel::PictureData*, int>> frames;
        for (docmodel::ObjectRecord* obj : animated)
            if (auto* pic = obj->as<docmodel::PictureData>()) {
                frames.emplace_back(pic, pic->shownFrame);
                pic->shownFrame = 0;
            }
        a.rcSlide = drawer->DrawPageToDC(*doc_, slide, dc, client, kShowPageFlags, a.leftOut);
        // The shown slide goes on from the frames it had reached; without this a shared picture
        // would jump back to its start.
        for (auto& [pic, frame] : frames) pic->shownFrame = frame;
        // Its linked texts are laid out now too: the change then only takes their boxes.
        drawer->PrepareTextLinkRegions(*doc_, slide, client);
        frames_->m_drawnAhead.push_back(std::move(a));
        // One slide per tick: a key pressed meanwhile waits for one drawing at most.
        m_nDrawAheadTimer = window_->SetTimer(kTimerDrawAhead, 1);
        return;
    }
    // Nothing left to draw: a surface kept for a drawing is not held while the slide is shown.
    frames_->m_spareBitmap = {};
}

// Queues the pictures of these slides for the workers. The first call that finds pictures creates
// the decoder and later calls add to it, so slides without pictures cost no worker.
void CSlideShow::DecodeAhead(const std::vector<int>& slides) {
    if (!doc_) return;
    std::vector<uint16_t> items = docmodel::SlidePictureItems(*doc_, slides);
    if (!frames_->m_decodeAhead) {
        if (items.empty()) return;
        // Within the frame cache's budget; the drawing thread keeps a core of its own.
        frames_->m_decodeAhead = std::make_unique<docmodel::PictureDecodeAhead>(
            doc_->GetBinCache(), std::move(items), 3, docmodel::FrameCache::kDefaultBudget);
        return;
    }
    frames_->m_decodeAhead->Add(items);
    frames_->m_decodeAhead->Feed();
}

void CSlideShow::DrawEndSlide(DeviceContext& dc, const RECT& client) {
    platform::LOGFONTA lf;
    // Ten points in device pixels: at 96 dots per inch 10 * 96 / 72 gives 13. The minus sign asks
    // for the height of the characters and not of the whole cell.
    lf.lfHeight = -(10 * dc.GetDeviceCaps(LOGPIXELSY) / 72);
    lf.lfWeight = 700;
    lf.lfCharSet = 129;       // HANGUL_CHARSET
    lf.lfPitchAndFamily = 1;  // FIXED_PITCH
    platform::SetFaceName(lf, platform::FromUtf16(u"굴림").c_str());
    dc.SelectFont(platform::Font::FromLogFont(lf));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    RECT r = client;
    // Centred across only: without DT_VCENTER the single line stands at the top of the client
    // area.
    dc.DrawText(platform::LoadString(31518), &r, DT_CENTER | DT_SINGLELINE);
}

// Draws the current slide again from black, without the listed objects when showListed is FALSE;
// with TRUE the list is ignored. Pen strokes exist only in this bitmap, so they go as well.
void CSlideShow::RenderSlideObjects(BOOL showListed, const int* objectNumbers, int count) {
    const SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    if (frames_->m_bmpNewSlide.IsNull()) frames_->m_bmpNewSlide = Bitmap(size.cx, size.cy);
    DeviceContext dc(frames_->m_bmpNewSlide);
    dc.FillSolidRect(client, RGB(0, 0, 0));
    if (!doc_ || nav_->m_nCurrentSlide < 0) return;
    std::vector<int32_t> leftOut;
    if (!showListed && objectNumbers && count > 0) leftOut.assign(objectNumbers, objectNumbers + count);
    frames_->m_rcSlide =
        drawer_->DrawPageToDC(*doc_, nav_->m_nCurrentSlide, dc, client, kShowPageFlags, leftOut);
}

void CSlideShow::RenderSlideWithoutHidden() {
    RenderSlideObjects(FALSE, builds_->m_hiddenObjects.data(),
                       static_cast<int>(builds_->m_hiddenObjects.size()));
}

// ---- Transition driver

void CSlideShow::StepTransition() {
    const SIZE size = GetClientSize();
    if (frames_->m_nFrame >= frames_->m_nFrameTotal) {
        builds_->m_bAnimating = false;
        frames_->m_bTransitionRunning = false;
        frames_->m_nFrame = 0;
        // The old slide and the frame composed from it are made afresh for each transition; held on,
        // they would sit beside the slides drawn ahead.
        frames_->m_bmpOldSlide = {};
        frames_->m_bmpCompose = {};
        KillTimerId(kTimerStep, &m_nTransitionTimer);
        window_->Invalidate(nullptr, false);
        builds_->m_nBuildsDone = 0;
        builds_->m_nBuildsTotal = IsEndSlide() ? 0 : SlideAnimationCount(nav_->m_nCurrentSlide);
        StartBuilds();
        return;
    }
    // Set for transitions as well as builds: PaintShow then does not start drawing ahead, and
    // OnMouseMove leaves the pointer alone.
    builds_->m_bAnimating = true;
    frames_->StepFrame(*this, *window_, size, builds_->m_ptEffectPos);
}

void CSlideShow::StepTransitionObject(int type) {
    frames_->StepTransitionObject(*this, type);
}

void CSlideShow::StepTypeBlack() {
    frames_->StepTypeBlack(*window_);
}

// ---- Painting

void CSlideShow::PaintShow(DeviceContext& dc, const RECT& paint) {
    const SIZE size = GetClientSize();
    // Until a slide has been started the window is plain black.
    if (frames_->m_nPaintState == 0 || (nav_->m_nCurrentSlide < 0 && nav_->m_nCurrentSlide != kEndSlide)) {
        dc.FillSolidRect(paint, RGB(0, 0, 0));
        if (frames_->m_nPaintState != 0) frames_->m_bWindowPainted = true;
        return;
    }
    // True from the first transition frame to the last. StepTransition puts the frame back to 0 at
    // the end, and from then on the finished slide bitmap is painted.
    const bool framePending = frames_->m_nFrame > 0 && frames_->m_nFrame <= frames_->m_nFrameTotal &&
                              nav_->m_nCurrentSlide != kEndSlide;
    if (!framePending && frames_->m_nPaintState == 2 && builds_->m_bAnimating &&
        !builds_->m_pBackgroundImage.IsNull()) {
        builds_->PaintBuildFrame(dc, paint);
    } else if (!framePending) {
        DrawBitmapAt(dc, 0, 0, frames_->m_bmpNewSlide, paint);
    } else {
        frames_->PaintTransitionFrame(dc, paint);
    }
    (void)size;
    DrawStopWatch(dc);
    // From now on the window holds a picture of the show, which StartSlide may copy as the old
    // slide of the next transition.
    frames_->m_bWindowPainted = true;
    if (onFramePainted) onFramePainted();
    // A timer of 0 ms and not a direct call lets this paint finish before the player starts to
    // load.
    if (m_pPendingSound && !m_nSoundTimer) m_nSoundTimer = window_->SetTimer(kTimerSound, 0);
    // Once the slide is up and nothing moves, its neighbours are drawn for the next key.
    if (!framePending && !builds_->m_bAnimating && !m_nDrawAheadTimer)
        m_nDrawAheadTimer = window_->SetTimer(kTimerDrawAhead, 1);
}

// ---- Pen

void CSlideShow::ErasePenStrokes() {
    const auto* page = SlidePage(nav_->m_nCurrentSlide);
    int32_t added = 0;
    bool didAdd = false;
    if (page) {
        const int len = static_cast<int>(page->animationOrder.size());
        const int b = builds_->m_nBuildsFinished;
        int at = -1;
        // With four entries, finished counts of 0 and 1 both pick entry 0, a count of 3 picks
        // entry 2 and a count of 4 picks none. The chosen object is left out of this redraw.
        if (b >= 1 && b <= len - 1)
            at = b - 1;
        else if (b >= 0 && b < len)
            at = b;
        if (at >= 0) {
            added = page->animationOrder[static_cast<size_t>(at)];
            didAdd = AddHiddenObject(added);
        }
    }
    // The end slide is not a page of the document, so RenderSlide draws it, as it does when the
    // show gets there.
    if (nav_->m_nCurrentSlide == kEndSlide) {
        RenderSlide(nav_->m_nPosition);
    } else {
        RenderSlideWithoutHidden();
    }
    window_->Invalidate(nullptr, true);
    // Taken off the list only if this call put it there, so an object that was already waiting
    // stays hidden.
    if (didAdd) RemoveHiddenObject(added);
}

void CSlideShow::SelectPenColour(int index) {
    const auto& palette = context_->penPalette;
    if (palette.empty()) return;
    // The index wraps round: with 8 colours, index 9 picks entry 1.
    const docmodel::ColorEntry& entry = palette[static_cast<size_t>(index) % palette.size()];
    pen_->m_penColour = entry;
    // The colour is stored under the current style, so each style keeps its own. ShowPen reads
    // this shared choice by reference, and the next stroke uses it.
    context_->pen.colours[static_cast<size_t>(std::clamp(context_->pen.style, 0, 3))] = RGB(entry.red, entry.green, entry.blue);
    pen_->m_bPenMode = true;
    SetCursorMode(28, TRUE);
}

// ---- Menu

std::vector<platform::MenuItem> CSlideShow::BuildContextMenu() {
    using platform::MenuItem;
    // The text number is the item's place in the menu with separators counted, which is why the
    // go-to submenu takes 4 and the colours take 12. Moving an item means changing these numbers
    // and the places UpdateContextMenu uses.
    auto text = [](uint32_t position) { return std::u16string(platform::LoadString(platform::kShowMenuTexts + position)); };
    auto item = [&text](UINT id, uint32_t position) {
        MenuItem m;
        m.id = id;
        m.text = text(position);
        return m;
    };
    auto placeholder = [](UINT id, const char16_t* label) {
        MenuItem m;
        m.id = id;
        m.text = label;
        return m;
    };
    MenuItem goTo;
    goTo.text = text(4);
    goTo.submenu = true;
    // A single entry keeps the submenu from being empty until UpdateContextMenu fills it.
    goTo.items.push_back(placeholder(22913, u"1"));
    MenuItem colours;
    colours.text = text(12);
    colours.submenu = true;
    colours.items.push_back(placeholder(22912, u"RGB"));
    // Items are addressed by position; the order is fixed.
    return {item(kCmdNext, 0),
            item(kCmdPrevious, 1),
            item(kCmdFirst, 2),
            item(kCmdLast, 3),
            goTo,
            MenuItem::Separator(),
            item(kCmdPen, 6),
            item(kCmdFeltTip, 7),
            item(kCmdFluorescentFeltTip, 8),
            item(kCmdHighlighter, 9),
            MenuItem::Separator(),
            item(kCmdErasePen, 11),
            colours,
            MenuItem::Separator(),
            item(kCmdPrint, 14),
            MenuItem::Separator(),
            item(kCmdPause, 16),
            item(kCmdEndShow, 17),
            MenuItem::Separator(),
            item(kCmdMakerWebPage, 19),
            item(kCmdAbout, 20)};
}

namespace {
// Searches the top level and skips submenus, which are given no id of their own. The pointer is
// good only until the vector changes.
platform::MenuItem* FindItem(std::vector<platform::MenuItem>& menu, UINT id) {
    for (auto& m : menu)
        if (m.id == id && !m.submenu) return &m;
    return nullptr;
}
}  // namespace

void CSlideShow::UpdateContextMenu(std::vector<platform::MenuItem>& menu, BOOL animating) {
    auto set = [&](UINT id, bool enabled) {
        if (auto* m = FindItem(menu, id)) m->enabled = enabled;
    };
    if (auto* pause = FindItem(menu, kCmdPause)) pause->checked = m_bPaused;
    // While something moves, the moves and the pen are greyed and the submenus are left unfilled.
    if (animating) {
        for (UINT id : {kCmdFirst, kCmdPrevious, kCmdNext, kCmdLast, kCmdPen, kCmdErasePen}) set(id, false);
        menu[4].enabled = false;
        menu[8].enabled = false;
        return;
    }
    // A paused show cannot be moved from the menu. Otherwise the place decides: with six entries,
    // place 5 is the end slide, where Next and Last are greyed, and place 0 greys First and
    // Previous.
    if (m_bPaused) {
        for (UINT id : {kCmdFirst, kCmdPrevious, kCmdNext, kCmdLast}) set(id, false);
        menu[4].enabled = false;
    } else {
        set(kCmdFirst, nav_->m_nPosition > 0);
        set(kCmdPrevious, nav_->m_nPosition > 0);
        set(kCmdNext, nav_->m_nPosition < nav_->m_nCount - 1);
        set(kCmdLast, nav_->m_nPosition < nav_->m_nCount - 1);
    }
    if (pen_->m_bPenMode) {
        static const UINT byStyle[4] = {kCmdPen, kCmdFeltTip, kCmdFluorescentFeltTip, kCmdHighlighter};
        if (auto* m = FindItem(menu, byStyle[std::clamp(context_->pen.style, 0, 3)])) m->checked = true;
    }
    FillGoToMenu(menu[4]);
    // On the end slide nothing is checked, since FillGoToMenu makes no item for it.
    for (auto& m : menu[4].items) m.checked = m.id == kCmdGoToBase + static_cast<UINT>(nav_->m_nPosition);
    FillPenColourMenu(menu[12]);
    // Several palette entries can have the same colour, and only the last match gets the check
    // mark.
    platform::MenuItem* last = nullptr;
    for (auto& m : menu[12].items)
        if (m.swatch &&
            *m.swatch == RGB(pen_->m_penColour.red, pen_->m_penColour.green, pen_->m_penColour.blue))
            last = &m;
    if (last) last->checked = true;
}

void CSlideShow::FillGoToMenu(platform::MenuItem& submenu) {
    if (!doc_ || nav_->m_nCount <= 0) return;
    submenu.items.clear();
    const std::u16string_view pattern = platform::LoadString(41564);
    // Stops one short of the count to leave out the end slide: six entries give five items.
    for (int p = 0; p + 1 < nav_->m_nCount; ++p) {
        std::u16string title;
        doc_->GetSlideTitle(nav_->m_playList[static_cast<size_t>(p)], title, false);
        // An untitled slide gets a name made from its place in the show, not from its number in
        // the document.
        if (title.empty()) title = FormatNumber(pattern, p + 1);
        platform::MenuItem m;
        // OnCommandId subtracts the same base to get the place back.
        m.id = kCmdGoToBase + static_cast<UINT>(p);
        m.text = Digits(p + 1) + u" " + title;
        submenu.items.push_back(std::move(m));
    }
}

void CSlideShow::FillPenColourMenu(platform::MenuItem& submenu) {
    submenu.items.clear();
    const auto& palette = context_->penPalette;
    for (size_t i = 0; i < palette.size(); ++i) {
        platform::MenuItem m;
        // The id carries the palette index, which OnCommandId hands to SelectPenColour. The item
        // shows a swatch and has no text.
        m.id = kCmdPenColourBase + static_cast<UINT>(i);
        m.swatch = RGB(palette[i].red, palette[i].green, palette[i].blue);
        submenu.items.push_back(std::move(m));
    }
}

void CSlideShow::ShowContextMenu(POINT clientPoint) {
    // The menu takes over the mouse, so a stroke still being drawn ends here.
    pen_->m_bPenDrawing = false;
    auto menu = BuildContextMenu();
    const int mode = m_nCursorMode;
    SetCursorMode(1, FALSE);
    UpdateContextMenu(menu, m_nStepState == 1 || m_nAnimationTimer != 0);
    const UINT chosen = window_->TrackMenu(menu, clientPoint);
    // A pointer that was hidden comes back as the arrow; the pen and the hand are restored as they
    // were.
    SetCursorMode(mode <= 0 ? 1 : mode, TRUE);
    window_->Activate();
    // Posted and not run here, so the command is handled after OnRightButtonUp has lifted the
    // suspension. 0 means the menu was closed without a choice.
    if (chosen) window_->PostCommand(chosen);
}

}  // namespace slideshow
