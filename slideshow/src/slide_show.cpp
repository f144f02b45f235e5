#include "slideshow/slide_show.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "docmodel/decode_ahead.h"
#include "docmodel/page_objects.h"
#include "docmodel/frame_cache.h"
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
#include "slideshow/frame_renderers.h"
#include "slideshow/show_seams.h"
#include "slideshow/slide_transitions.h"
#include "slideshow/timing.h"
#include "slideshow/transition_rects.h"
#include "types/rects.h"

namespace slideshow {

using namespace platform;  // GDI constants

int g_nPenStyle = 0;
std::array<COLORREF, 4> g_penColours{};
CSlideShow* g_pSlideShow = nullptr;

namespace {

using platform::Bitmap;
using platform::DeviceContext;
using platform::SRCCOPY;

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

uint32_t Ticks() { return platform::Services::Current().Time().TickCount(); }

IAnimationTiming* Timing() {
    IAnimationTiming* t = nullptr;
    GetAnimationTiming(&t);
    return t;
}

void DrawBitmapAt(DeviceContext& dc, int x, int y, const Bitmap& bmp, const RECT& paint) {
    if (bmp.IsNull()) return;
    // Only the part within the paint rectangle.
    const int left = std::max<int>(paint.left, x), top = std::max<int>(paint.top, y);
    const int right = std::min<int>(paint.right, x + bmp.Width()), bottom = std::min<int>(paint.bottom, y + bmp.Height());
    if (right <= left || bottom <= top) return;
    DeviceContext src(bmp);
    dc.BitBlt(left, top, right - left, bottom - top, &src, left - x, top - y, SRCCOPY);
}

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

CSlideShow::CSlideShow(const std::u16string& title, int mode, int restoreKind, int restoreCustomShow,
                       bool embedded, SIZE size)
    : m_bEmbedded(embedded),
      m_nMode(mode),
      m_bHideIdleCursor(!embedded),
      m_nRestoreKind(restoreKind),
      m_nRestoreCustomShow(restoreCustomShow) {
    window_ = platform::Window::CreateShowWindow(this, title, size);
    if (m_nMode == 2) m_pStopWatch = std::make_unique<CStopWatch>();
    if (!m_bEmbedded) g_pSlideShow = this;
    window_->Show();
    if (m_bEmbedded) window_->SetCursor(platform::CursorKind::Arrow);
}

CSlideShow::~CSlideShow() {
    if (!m_bEmbedded && g_pSlideShow == this) g_pSlideShow = nullptr;
    if (window_ && !window_->IsDestroyed()) window_->Destroy();
}

void CSlideShow::Start(docmodel::CVelmarDoc* doc) {
    doc_ = doc;
    window_->Activate();
    // The pictures of the first slides decode on workers while the window comes up.
    DecodeAhead(FirstSlides());
    m_nStartTimer = window_->SetTimer(kTimerStart, 10);
}

std::vector<int> CSlideShow::FirstSlides() const {
    // The first two slides the play list will hold, as far as the settings tell them now; settings
    // the show would refuse give none.
    if (!doc_) return {};
    ShowSettings s = ShowSettings::Read(doc_->showSettings());
    const int64_t slides = doc_->slides().count();
    if (s.kind == 1 && !(0 <= s.first && s.first <= int64_t{s.last} + 1 && int64_t{s.last} + 1 <= slides)) return {};
    if (s.kind == 2) s.customShow = std::min(s.customShow, doc_->GetCustomShowCount() - 1);
    if (s.kind < 0 || s.kind > 2 || (s.kind == 2 && s.customShow < 0)) return {};
    int position = 0;
    const std::vector<int> list = ShowSlides(s, &position);
    std::vector<int> out;
    for (size_t i = static_cast<size_t>(position); i < list.size() && out.size() < 2; ++i) out.push_back(list[i]);
    return out;
}

std::vector<int> CSlideShow::ShowSlides(const ShowSettings& settings, int* position) const {
    std::vector<int> list;
    const int slides = doc_->slides().count();
    const int current = doc_->GetCurrentPageIndex(true);
    if (settings.kind == 0 || settings.kind == 1) {
        const int first = settings.kind == 0 ? 0 : settings.first;
        const int last = settings.kind == 0 ? slides - 1 : settings.last;
        const bool inRange = current >= first && current <= last;
        for (int i = first; i <= last; ++i) {
            if (m_nMode == 1 && inRange && i == current) *position = static_cast<int>(list.size());
            if (!doc_->IsSlideHidden(i)) list.push_back(i);
        }
    } else {
        for (uint32_t s : doc_->customShows()[static_cast<size_t>(settings.customShow)].slides) {
            if (static_cast<int64_t>(s) >= slides || doc_->IsSlideHidden(static_cast<int>(s))) continue;
            if (m_nMode == 1 && static_cast<int>(s) == current) *position = static_cast<int>(list.size());
            list.push_back(static_cast<int>(s));
        }
    }
    return list;
}

SIZE CSlideShow::GetClientSize() const { return window_->ClientSize(); }

void CSlideShow::InvalidateArea(int left, int top, int right, int bottom, bool erase) {
    const RECT r{left, top, right, bottom};
    window_->Invalidate(&r, erase);
}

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

// ---- Play list

int CSlideShow::CountSlides(int kind, int first, int end, int customShow) {
    if (!doc_) return 0;
    const int64_t slides = doc_->slides().count();
    int n = 0;
    switch (kind) {
        case 0:
            for (int i = 0; i < slides; ++i) n += doc_->IsSlideHidden(i) ? 0 : 1;
            return n;
        case 1:
            if (!(0 <= first && first <= end && static_cast<int64_t>(end) <= slides)) return 0;
            for (int i = first; i < end; ++i) n += doc_->IsSlideHidden(i) ? 0 : 1;
            return n;
        case 2: {
            if (customShow < 0 || customShow >= doc_->GetCustomShowCount()) return 0;
            for (uint32_t s : doc_->customShows()[static_cast<size_t>(customShow)].slides)
                if (static_cast<int64_t>(s) < slides && !doc_->IsSlideHidden(static_cast<int>(s))) ++n;
            return n;
        }
        default: return 0;
    }
}

void CSlideShow::BeginShow() {
    if (!doc_) {
        EndShow(FALSE);
        return;
    }
    m_showSettings = ShowSettings::Read(doc_->showSettings());
    m_nIdleTimer = 0;
    m_nHiddenMovement = 0;
    m_ptLastMouse = window_->CursorPos();
    SetCursorMode(m_bEmbedded ? 1 : 0, TRUE);
    m_nIdleTimer = window_->SetTimer(kTimerIdle, 100);
    if (m_pStopWatch) {
        m_pStopWatch->Start();
        m_nStopWatchTimer = window_->SetTimer(kTimerStopWatch, 300);
    }

    const int kind = m_showSettings.kind;
    m_nCount = 0;
    if (kind == 0) {
        m_nCount = CountSlides(0);
        m_dwShowOptions = m_showSettings.options;
    } else if (kind == 1) {
        const int64_t end = static_cast<int64_t>(m_showSettings.last) + 1;
        m_nCount = end > INT_MAX ? 0 : CountSlides(1, m_showSettings.first, static_cast<int>(end));
        m_dwShowOptions = m_showSettings.options;
    } else if (kind == 2) {
        m_showSettings.customShow = std::min(m_showSettings.customShow, doc_->GetCustomShowCount() - 1);
        if (m_showSettings.customShow < 0) {
            EndShow(FALSE);
            return;
        }
        m_nCount = CountSlides(2, 0, 0, m_showSettings.customShow);
        m_dwShowOptions =
            static_cast<uint32_t>(doc_->customShows()[static_cast<size_t>(m_showSettings.customShow)].values[1]);
    }
    if (m_nCount <= 0) {
        platform::Services::Current().Messages().ShowString(7247);
        EndShow(FALSE);
        return;
    }
    m_penColour = m_showSettings.pen;

    m_nPosition = 0;
    m_playList = ShowSlides(m_showSettings, &m_nPosition);
    m_playList.push_back(kEndSlide);
    m_nCount = static_cast<int>(m_playList.size());
    m_nCurrentSlide = m_playList[static_cast<size_t>(m_nPosition)];
    m_dwChangeTick = Ticks();
    RenderSlide(m_nPosition);
    if (!m_bEmbedded) {
        window_->Show();
        window_->Invalidate(nullptr, true);
    }
    StartSlide();
}

void CSlideShow::BuildShowList(int customShowIndex) {
    if (!doc_) return;
    m_showSettings = ShowSettings::Read(doc_->showSettings());
    const int index = std::min(customShowIndex, doc_->GetCustomShowCount() - 1);
    if (index < 0 || CountSlides(2, 0, 0, index) <= 0) return;
    const auto& show = doc_->customShows()[static_cast<size_t>(index)];
    m_dwShowOptions = static_cast<uint32_t>(show.values[1]);
    m_penColour = m_showSettings.pen;
    m_playList.clear();
    for (uint32_t s : show.slides)
        if (static_cast<int64_t>(s) < doc_->slides().count() && !doc_->IsSlideHidden(static_cast<int>(s)))
            m_playList.push_back(static_cast<int>(s));
    m_playList.push_back(kEndSlide);
    m_nCount = static_cast<int>(m_playList.size());
    m_nPosition = 0;
    m_nCurrentSlide = m_playList[0];
    m_dwChangeTick = Ticks();
    RenderSlide(0);
    if (!m_bEmbedded) {
        window_->Show();
        window_->Invalidate(nullptr, true);
    }
    StartSlide();
}

BOOL CSlideShow::IsEndMarkerAt(int position) const {
    return position >= 0 && position < m_nCount && m_playList[static_cast<size_t>(position)] == kEndSlide;
}

BOOL CSlideShow::IsEndSlide() const { return IsEndMarkerAt(m_nPosition); }

// ---- A slide

void CSlideShow::StartSlide() {
    m_nPaintState = 1;
    m_nFrame = 0;
    m_shown.push_back(m_nCurrentSlide);
    if (onSlideShown) onSlideShown(m_nCurrentSlide);
    // The end slide has no transition of its own (nor sound or timing).
    m_transition = {};
    if (!IsEndSlide() && doc_) doc_->GetSlideTiming(m_transition, m_nCurrentSlide);
    if (m_transition.sound) PlayActionSound(&*m_transition.sound);
    SetAdvanceTimer(FALSE);
    const int type = m_transition.transition;
    if (type == 0 || type == 15 || IsEndSlide()) {
        window_->Invalidate(nullptr, true);
        m_nBuildsDone = 0;
        m_nBuildsTotal = IsEndSlide() ? 0 : SlideAnimationCount(m_nCurrentSlide);
        StartBuilds();
        return;
    }
    const SIZE size = GetClientSize();
    m_bmpOldSlide = Bitmap(size.cx, size.cy);
    if (m_bWindowPainted) {
        const Bitmap screen = window_->Backing();
        BitBltBitmapToBitmap(&m_bmpOldSlide, 0, 0, &screen, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    m_bmpCompose = Bitmap(size.cx, size.cy);
    BitBltBitmapToBitmap(&m_bmpCompose, 0, 0, &m_bmpOldSlide, 0, 0, size.cx, size.cy, SRCCOPY);
    m_nFrameTotal = type == 11 ? 60 : 30;
    IAnimationTiming* timing = Timing();
    // An unknown speed keeps the timing's last length and is not held to one.
    static constexpr int kLengths[] = {3000, 1000, 500};
    m_nTransitionMs = m_transition.speed < 3 ? kLengths[m_transition.speed] : 0;
    if (m_nTransitionMs > 0) timing->SetDuration(m_nTransitionMs);
    timing->Start();
    StepTransition();
    timing->MeasureElapsedMs();
    m_nStepState = 1;
    m_bTransitionRunning = m_nFrame < m_nFrameTotal;
    SetTransitionTimer(TRUE, static_cast<UINT>(timing->GetTimerIntervalMs()));
}

void CSlideShow::SetTransitionTimer(BOOL on, UINT period) {
    if (m_nTransitionTimer) KillTimerId(kTimerStep, &m_nTransitionTimer);
    if (on)
        m_nTransitionTimer = window_->SetTimer(kTimerStep, period);
    else
        m_nTransitionTimer = 0;
}

void CSlideShow::SetAdvanceTimer(BOOL on) {
    if (!on) {
        KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
        SetTransitionTimer(FALSE, 0);
        return;
    }
    const int64_t shown = static_cast<int64_t>(static_cast<uint32_t>(Ticks() - m_dwSlideStartTick));
    int64_t delay;
    if (m_dwShowOptions & kOptionTimed)
        delay = 2000 - shown;
    else if (m_transition.timingWord & 0x2000)
        delay = static_cast<int64_t>(m_transition.timingWord & 0xFF) * 1000 - shown;
    else
        return;
    if (delay <= 0) delay = 100;
    m_nAdvanceTimer = window_->SetTimer(kTimerAdvance, static_cast<UINT>(delay));
}

void CSlideShow::FinishObjectEffect() {
    m_pEffectImage = {};
    m_bTransparentPicture = false;
    m_nStepState = 5;
    SetTransitionTimer(TRUE, 100);
    CollectToolTips();
    m_bAnimating = false;
    KillTimerId(kTimerEffect, &m_nAnimationTimer);
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    m_nPaintState = 1;
    SetAdvanceTimer(TRUE);
    // Re-arm the step timer: SetAdvanceTimer(TRUE) leaves it alone, the animated pictures run on it.
    if (!m_nTransitionTimer) SetTransitionTimer(TRUE, 100);
}

void CSlideShow::DispatchTimer(UINT id) {
    // The rehearsal clock runs on its own, paused or not.
    if (m_nStopWatchTimer && id == m_nStopWatchTimer) {
        if (m_pStopWatch && m_pStopWatch->Tick()) {
            const SIZE size = GetClientSize();
            InvalidateArea(0, size.cy - 40, 100, size.cy, true);
        }
        return;
    }
    if (m_bSuspended || m_bPaused) return;
    if (m_nTransitionTimer && id == m_nTransitionTimer) {
        if (m_nStepState == 1) {
            if (!TransitionFrameDue()) return;
            m_bTransitionRunning = m_nFrame < m_nFrameTotal;
            StepTransition();
        } else if (m_nStepState == 5) {
            StepAnimatedPictures();
        }
    } else if (m_nAdvanceTimer && id == m_nAdvanceTimer) {
        if (!m_bPenMode) Advance();
    } else if (m_nAnimationTimer && id == m_nAnimationTimer) {
        if (m_nEffectPeriod > 0) StepEffect();
    } else if (m_nIdleTimer && id == m_nIdleTimer) {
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
        window_->KillTimer(id);
    }
}

void CSlideShow::Advance() {
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    if (m_nBuildsTotal > m_nBuildsDone) {
        if (m_nAnimationTimer) return;  // a build is running
        if (m_pBuildObject) {
            if (m_nStepState == 2)
                StartBuildIn(m_pBuildObject);
            else if (m_nStepState == 3)
                StartBuildOut(m_pBuildObject);
        } else {
            NextBuild();
        }
        return;
    }
    NextSlide();
}

void CSlideShow::NextSlide() {
    if (m_nCount <= 0 || m_bTransitionRunning || m_nAnimationTimer) return;
    const bool loops = (m_dwShowOptions & kOptionLoop) || m_bEmbedded;
    if (m_nPosition + 1 < m_nCount) {
        if (IsEndMarkerAt(m_nPosition + 1) && loops)
            GoToSlide(4);
        else
            GoToSlide(1);
    } else if (loops) {
        GoToSlide(4);
    } else {
        EndShow(TRUE);
    }
}

BOOL CSlideShow::GoToSlide(int how, int index) {
    if (m_nCount <= 0 || m_bTransitionRunning || m_nAnimationTimer) return FALSE;
    StopMedia();
    int64_t target;
    switch (how) {
        case 1: target = static_cast<int64_t>(m_nPosition) + 1; break;
        case 2: target = static_cast<int64_t>(m_nPosition) - 1; break;
        case 3: target = m_nCount - 2; break;
        case 4: target = 0; break;
        case 5: target = index; break;
        default: target = m_nPosition; break;
    }
    target = std::clamp<int64_t>(target, 0, m_nCount - 1);
    m_nTypedNumber = -1;
    if (target == m_nPosition && m_nCount > 1) return FALSE;
    m_nPosition = static_cast<int>(target);
    m_nCurrentSlide = m_playList[static_cast<size_t>(m_nPosition)];
    m_dwChangeTick = Ticks();
    RenderSlide(m_nPosition);
    m_nPaintState = 1;
    StartSlide();
    return TRUE;
}

// ---- Input

void CSlideShow::HandleKey(const platform::KeyInput& key) {
    UINT nChar = key.vk;
    int digit = -1;
    const UINT scan = key.scan;
    if (scan >= 2 && scan <= 10)
        digit = static_cast<int>(scan) - 1;
    else if (scan == 11)
        digit = 0;
    else if (key.numLock) {
        static const std::array<std::pair<UINT, int>, 10> pad{{{0x47, 7}, {0x48, 8}, {0x49, 9}, {0x4B, 4},
                                                              {0x4C, 5}, {0x4D, 6}, {0x4F, 1}, {0x50, 2},
                                                              {0x51, 3}, {0x52, 0}}};
        const bool navigation = nChar == 8 || nChar == 13 || nChar == 32 || (nChar >= 33 && nChar <= 40);
        if (!navigation)
            for (const auto& [s, d] : pad)
                if (s == scan) digit = d;
    }
    if (digit >= 0) {
        const int n = std::max(m_nTypedNumber, 0);
        // Saturates: a long run of digits stays the largest number, which goes to the end slide.
        m_nTypedNumber = n > (INT_MAX - digit) / 10 ? INT_MAX : n * 10 + digit;
        return;
    }
    if (nChar != 13) m_nTypedNumber = -1;
    if (nChar == 229 && key.spaceDown) nChar = 32;
    switch (nChar) {
        case 8:
        case 33:
            m_bSuspended = false;
            if (!m_bTransitionRunning) GoToSlide(2);
            break;
        case 13:
        case 32:
        case 34:
        case 39:
        case 40:
            m_bSuspended = false;
            if (m_nAnimationTimer) {
                CompleteRunningEffect();
            } else if (m_nTypedNumber >= 0) {
                GoToSlide(5, m_nTypedNumber - 1);
                // A refused go-to keeps the number for the next Enter.
            } else if (!m_bTransitionRunning) {
                Advance();
            }
            break;
        case 27:
            if (m_bPenMode) {
                m_bPenMode = false;
                SetCursorMode(1, TRUE);
            } else {
                EndShow(FALSE);
            }
            break;
        case 35:
            m_bSuspended = false;
            if (!m_bTransitionRunning) GoToSlide(3);
            break;
        case 36:
            m_bSuspended = false;
            if (!m_bTransitionRunning) GoToSlide(4);
            break;
        case 37:
        case 38:
            if (!m_bTransitionRunning) GoToSlide(2);
            break;
        case 123:
            m_bPenMode = true;
            SetCursorMode(28, TRUE);
            break;
        case 124:
            m_bPenMode = true;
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
    if (m_bPaused && !m_bPenMode) return;
    m_ptPressStart = m_ptPenLast = {x, y};
    m_bSuspended = false;
    m_bPressPending = true;
    if (m_bPenMode) {
        m_bPenDrawing = true;
        m_penPoints.clear();
        m_penPoints.push_back({x, y});
    } else if (docmodel::ObjectRecord* button = ExecuteActionAt({x, y}, TRUE)) {
        m_pPressedButton = button;
        SetActionButtonState(button, 1);
    }
}

void CSlideShow::PenTo(POINT point) {
    {
        DeviceContext dc(m_bmpNewSlide);
        DrawPenSegment(dc, m_ptPenLast, point);
    }
    // The slide bitmap holds the drawing; the window shows it from there.
    RECT r{std::min(m_ptPenLast.x, point.x) - 40, std::min(m_ptPenLast.y, point.y) - 40,
           std::max(m_ptPenLast.x, point.x) + 40, std::max(m_ptPenLast.y, point.y) + 40};
    if (g_nPenStyle != 3) r = {0, 0, GetClientSize().cx, GetClientSize().cy};
    window_->Invalidate(&r, false);
    m_ptPenLast = point;
}

void CSlideShow::OnLeftButtonUp(int x, int y, UINT flags) {
    if (m_bPenDrawing) {
        const POINT p{x, y};
        if (!m_penPoints.empty() && (m_penPoints.back().x != x || m_penPoints.back().y != y)) {
            m_penPoints.push_back(p);
            PenTo(p);
        }
        m_penPoints.clear();
        m_bPenDrawing = false;
    }
    if (m_bPaused && !m_bPenMode) return;
    m_bSuspended = false;
    if (!m_bPressPending) return;
    m_bPressPending = false;
    if (m_bPenMode) return;
    if (flags & platform::kMouseControl) {
        m_nBuildsDone = 0;
        m_pEffectRecord.reset();
        KillTimerId(kTimerEffect, &m_nAnimationTimer);
        KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
        Advance();
        return;
    }
    if (m_dwShowOptions & kOptionTimed) {
        // Such a show advances by time only; a pressed button still comes back up.
        if (m_pPressedButton) SetActionButtonState(m_pPressedButton, 0);
        m_pPressedButton = nullptr;
        return;
    }
    const POINT point{x, y};
    if (m_pPressedButton) {
        docmodel::ObjectRecord* button = m_pPressedButton;
        SetActionButtonState(button, 0);
        ExecuteActionAt(point, FALSE);
        if (!m_bEnded) m_pPressedButton = nullptr;
        return;
    }
    if (m_nAnimationTimer) {
        CompleteRunningEffect();
        return;
    }
    if (m_bTransitionRunning) return;
    if (ExecuteActionAt(point, FALSE)) return;
    Advance();
}

void CSlideShow::OnRightButtonDown(int x, int y) {
    if (m_bPenMode || m_bPenErased)
        m_bSuspended = true;
    else
        m_bSuspended = !m_bSuspended;
    m_ptPressStart = m_ptPenLast = {x, y};
    m_bPressPending = true;
}

void CSlideShow::OnRightButtonUp(int x, int y) {
    if (m_bPressPending) {
        ShowContextMenu({x, y});
        m_bPressPending = false;
        m_bSuspended = false;
    }
}

void CSlideShow::OnMouseWheel(int delta) {
    m_bSuspended = false;
    if (m_bTransitionRunning) return;
    if (delta <= 0)
        NextSlide();
    else
        GoToSlide(2);
}

void CSlideShow::OnMouseMove(int x, int y) {
    if (m_bPenMode && m_bPenDrawing) {
        const POINT p{x, y};
        if (m_penPoints.empty() || m_penPoints.back().x != x || m_penPoints.back().y != y) m_penPoints.push_back(p);
        PenTo(p);
        return;
    }
    const POINT point{x, y};
    if (m_pPressedButton) {
        SetActionButtonState(m_pPressedButton, IsOverPressedButton(point) ? 1 : 0);
        return;
    }
    // The tooltip of the first region with a tip under the mouse.
    int tip = -1;
    for (size_t i = 0; i < m_actionRegions.size() && !m_bPenMode; ++i)
        if (m_actionRegions[i].trigger == kTriggerTip && !m_actionRegions[i].text.empty() &&
            m_actionRegions[i].HitTest(point)) {
            tip = static_cast<int>(i);
            break;
        }
    if (tip != m_nTipShown) {
        if (tip >= 0)
            window_->ShowToolTip(m_actionRegions[static_cast<size_t>(tip)].text, point);
        else
            window_->HideToolTip();
        m_nTipShown = tip;
    }
    if (m_bAnimating || m_bPenMode || m_bEmbedded) return;
    const int moved = std::abs(x - m_ptLastMouse.x) + std::abs(y - m_ptLastMouse.y);
    if (m_nCursorMode == 0) {
        m_nHiddenMovement += moved;
        if (m_nHiddenMovement > 120) SetCursorMode(1, TRUE);
    } else {
        SetCursorMode(IsOverActionRegion(point) ? 10 : 1, TRUE);
        if (moved > 0) m_nIdleTicks = 0;
    }
    m_ptLastMouse = {x, y};
}

void CSlideShow::SetCursorMode(int mode, BOOL watchIdle) {
    if (mode == m_nCursorMode) return;
    m_nCursorMode = mode;
    using platform::CursorKind;
    window_->SetCursor(mode == 1 ? CursorKind::Arrow
                       : mode == 28 ? CursorKind::Pen
                       : mode == 10 ? CursorKind::Hand
                                    : CursorKind::None);
    if (!m_bEmbedded) m_bHideIdleCursor = watchIdle && mode == 1;
}

// ---- Commands

BOOL CSlideShow::OnCommandId(UINT id) {
    if (id >= kCmdGoToBase && id < kCmdGoToBase + static_cast<UINT>(std::max(m_nCount, 0))) {
        m_bSuspended = false;
        GoToSlide(5, static_cast<int>(id - kCmdGoToBase));
        return TRUE;
    }
    if (id >= kCmdPenColourBase && id < kCmdPenColourBase + GetPenPalette().size()) {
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
            g_nPenStyle = id == kCmdPen ? 0 : static_cast<int>(id - kCmdFeltTip) + 1;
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
            m_bPenMode = true;
            SetCursorMode(28, TRUE);
            break;
        case kCmdErasePen:
            ErasePenStrokes();
            m_bPenErased = true;
            break;
        case kCmdPause: m_bPaused = !m_bPaused; break;
        case kCmdEndShow: EndShow(FALSE); break;
        case kCmdFirst: GoToSlide(4); break;
        case kCmdPrevious: GoToSlide(2); break;
        case kCmdNext: NextSlide(); break;
        case kCmdLast: GoToSlide(3); break;
        default: break;
    }
}

void CSlideShow::OnFilePrint() {
    ShowHost* host = GetShowHost();
    if (!host) return;
    ++m_nModalDepth;
    host->RunPrintDialog(*window_);
    --m_nModalDepth;
    if (m_bEndPending && !InModal()) EndShow(m_bEndFinished);
}

void CSlideShow::OnAbout() {
    ShowHost* host = GetShowHost();
    if (!host) return;
    ++m_nModalDepth;
    host->RunAboutDialog(*window_);
    --m_nModalDepth;
    if (m_bEndPending && !InModal()) EndShow(m_bEndFinished);
}

void CSlideShow::OnMakerWebPage() {
    const std::u16string_view address = platform::LoadString(41467);
    platform::Services::Current().Shell().OpenAddress(platform::FromUtf16(address, platform::CodePage::Utf8));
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
    m_bEnded = true;
    StopMedia();
    if (m_nRestoreKind != -1 && doc_) {
        ShowSettings s = ShowSettings::Read(doc_->showSettings());
        s.kind = m_nRestoreKind;
        s.customShow = m_nRestoreCustomShow;
        s.Write(doc_->showSettings());
    }
    FreeSlideTransitions();
    std::u16string rehearsed;
    if (finished && m_pStopWatch) {
        m_pStopWatch->Stop();
        std::u16string time;
        m_pStopWatch->FormatTime(time);
        rehearsed = std::u16string(platform::LoadString(41460)) + time + std::u16string(platform::LoadString(41461));
    }
    window_->Destroy();
    if (!rehearsed.empty()) platform::Services::Current().Messages().ShowText(rehearsed, 41460);
    // Deleted once the message that ended the show has been handled; nothing here touches it after.
    window_->DeleteLater([this] { delete this; });
}

void CSlideShow::OnDestroy() {
    KillTimerId(kTimerAdvance, &m_nAdvanceTimer);
    KillTimerId(kTimerStep, &m_nTransitionTimer);
    KillTimerId(kTimerStart, &m_nStartTimer);
    KillTimerId(kTimerIdle, &m_nIdleTimer);
    KillTimerId(kTimerDrawAhead, &m_nDrawAheadTimer);
    m_drawnAhead.clear();
    m_spareBitmap = {};
    m_decodeAhead.reset();
    if (PageDrawer* drawer = GetPageDrawer()) drawer->DropPreparedTextLinks();
    KillTimerId(kTimerEffect, &m_nAnimationTimer);
    KillTimerId(kTimerStopWatch, &m_nStopWatchTimer);
    m_pMediaPlayer.reset();
    // Pictures show their first frame again outside the show.
    for (docmodel::ObjectRecord* obj : m_animatedObjects)
        if (auto* pic = obj->as<docmodel::PictureData>()) pic->shownFrame = 0;
    m_animatedObjects.clear();
    window_->HideToolTip();
    if (ShowHost* host = GetShowHost()) host->PostShowFinished();
    if (onShowEnded) onShowEnded();
}

// ---- Rendering

BOOL CSlideShow::RenderSlide(int position) {
    const SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    const int slide = position >= 0 && position < m_nCount ? m_playList[static_cast<size_t>(position)] : kEndSlide;
    // A neighbour drawn ahead of a change must not delay the change's own frame.
    KillTimerId(kTimerDrawAhead, &m_nDrawAheadTimer);
    m_hiddenObjects.clear();
    // A new slide starts its builds and regions afresh.
    m_pBuildObject = nullptr;
    m_pEffectRecord.reset();
    m_pSpiralOrder.clear();
    m_nBuildsFinished = 0;
    m_actionRegions.clear();
    m_pPressedButton = nullptr;
    for (docmodel::ObjectRecord* obj : m_animatedObjects)
        if (auto* pic = obj->as<docmodel::PictureData>()) pic->shownFrame = 0;
    m_animatedObjects.clear();
    if (slide == kEndSlide || !doc_) {
        auto ahead = std::find_if(m_drawnAhead.begin(), m_drawnAhead.end(), [&](const DrawnAhead& a) {
            return a.slide == kEndSlide && a.size.cx == size.cx && a.size.cy == size.cy;
        });
        if (doc_ && ahead != m_drawnAhead.end()) {
            KeepSpare(std::move(m_bmpNewSlide));
            m_bmpNewSlide = std::move(ahead->bitmap);
            m_drawnAhead.erase(ahead);
        } else {
            NewBlackSlideBitmap(size);
            DeviceContext dc(m_bmpNewSlide);
            DrawEndSlide(dc, client);
        }
        m_nBuildsDone = m_nBuildsTotal = 0;
        m_dwSlideStartTick = Ticks();
        return FALSE;
    }
    const std::vector<int32_t> leftOut = LeftOutObjects(slide, true);
    auto ahead = std::find_if(m_drawnAhead.begin(), m_drawnAhead.end(), [&](const DrawnAhead& a) {
        return a.slide == slide && a.size.cx == size.cx && a.size.cy == size.cy && a.leftOut == leftOut;
    });
    if (ahead != m_drawnAhead.end()) {
        // Taken, not shared: builds draw into the new slide's bitmap. The one it replaces is kept for
        // the next drawing ahead: a fresh surface of full-screen size costs more than its drawing.
        KeepSpare(std::move(m_bmpNewSlide));
        m_bmpNewSlide = std::move(ahead->bitmap);
        m_rcSlide = ahead->rcSlide;
        m_drawnAhead.erase(ahead);
    } else {
        NewBlackSlideBitmap(size);
        DeviceContext dc(m_bmpNewSlide);
        if (PageDrawer* drawer = GetPageDrawer()) {
            if (m_decodeAhead) m_decodeAhead->Feed();
            m_rcSlide = drawer->DrawPageToDC(*doc_, slide, dc, client, 0x401, leftOut);
        } else {
            m_rcSlide = client;
        }
    }
    InitAnimatedPictures(slide);
    m_nBuildsDone = 0;
    m_nBuildsTotal = SlideAnimationCount(slide);
    m_dwSlideStartTick = Ticks();
    return TRUE;
}

std::vector<int32_t> CSlideShow::LeftOutObjects(int slide, bool addHidden) {
    // Objects that enter by a build wait hidden (the same rule with and without the pen).
    std::vector<int32_t> leftOut;
    if (const auto* page = SlidePage(slide))
        for (int32_t number : page->animationOrder) {
            const docmodel::ObjectRecord* obj = doc_->FindSlideObjectById(slide, number);
            if (obj && obj->effect && (obj->effect->flags & 0x1)) {
                leftOut.push_back(number);
                if (addHidden) AddHiddenObject(number);
            }
        }
    return leftOut;
}

void CSlideShow::DrawAheadStep() {
    KillTimerId(kTimerDrawAhead, &m_nDrawAheadTimer);
    if (!doc_ || m_nCount <= 0 || m_bTransitionRunning || m_nAnimationTimer || m_bAnimating) return;
    PageDrawer* drawer = GetPageDrawer();
    if (!drawer) return;
    const SIZE size = GetClientSize();
    // The slides a key goes to next: the next one, then the one before.
    std::vector<int> wanted;
    for (const int position : {m_nPosition + 1, m_nPosition - 1}) {
        if (position < 0 || position >= m_nCount) continue;
        const int slide = m_playList[static_cast<size_t>(position)];
        if (slide == m_nCurrentSlide) continue;
        wanted.push_back(slide);
    }
    std::erase_if(m_drawnAhead, [&](const DrawnAhead& a) {
        return std::find(wanted.begin(), wanted.end(), a.slide) == wanted.end() || a.size.cx != size.cx ||
               a.size.cy != size.cy;
    });
    for (const int slide : wanted) {
        std::vector<int32_t> leftOut = LeftOutObjects(slide, false);
        auto it = std::find_if(m_drawnAhead.begin(), m_drawnAhead.end(),
                               [&](const DrawnAhead& a) { return a.slide == slide; });
        if (it != m_drawnAhead.end() && it->leftOut == leftOut) continue;
        if (it != m_drawnAhead.end()) {
            KeepSpare(std::move(it->bitmap));
            m_drawnAhead.erase(it);
        }
        DrawnAhead a{slide, size, std::move(leftOut), BlackSurface(size), {}};
        DeviceContext dc(a.bitmap);
        const RECT client{0, 0, size.cx, size.cy};
        if (slide == kEndSlide) {
            DrawEndSlide(dc, client);
            m_drawnAhead.push_back(std::move(a));
            m_nDrawAheadTimer = window_->SetTimer(kTimerDrawAhead, 1);
            return;
        }
        // The pictures of the slide after it decode while this one is drawn.
        const int beyond = m_nPosition + 2 < m_nCount ? m_playList[static_cast<size_t>(m_nPosition + 2)] : kEndSlide;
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
        a.rcSlide = drawer->DrawPageToDC(*doc_, slide, dc, client, 0x401, a.leftOut);
        for (auto& [pic, frame] : frames) pic->shownFrame = frame;
        // Its linked texts are laid out now too: the change then only takes their boxes.
        drawer->PrepareTextLinkRegions(*doc_, slide, client);
        m_drawnAhead.push_back(std::move(a));
        // One slide per tick: a key pressed meanwhile waits for one drawing at most.
        m_nDrawAheadTimer = window_->SetTimer(kTimerDrawAhead, 1);
        return;
    }
}

void CSlideShow::KeepSpare(Bitmap bitmap) {
    // The show's slide surfaces are moved or cloned, never shared: nothing else names these pixels.
    if (!bitmap.IsNull()) m_spareBitmap = std::move(bitmap);
}

Bitmap CSlideShow::BlackSurface(SIZE size) {
    Bitmap b;
    if (!m_spareBitmap.IsNull() && m_spareBitmap.Width() == size.cx && m_spareBitmap.Height() == size.cy &&
        !m_spareBitmap.HasAlpha())
        b = std::move(m_spareBitmap);
    else
        b = Bitmap(size.cx, size.cy);
    m_spareBitmap = {};
    DeviceContext dc(b);
    dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(0, 0, 0));
    return b;
}

void CSlideShow::NewBlackSlideBitmap(SIZE size) {
    Bitmap old = std::move(m_bmpNewSlide);
    m_bmpNewSlide = BlackSurface(size);
    KeepSpare(std::move(old));
}

void CSlideShow::DecodeAhead(const std::vector<int>& slides) {
    if (!doc_) return;
    std::vector<uint16_t> items = docmodel::SlidePictureItems(*doc_, slides);
    if (!m_decodeAhead) {
        if (items.empty()) return;
        // Within the frame cache's budget; the drawing thread keeps a core of its own.
        m_decodeAhead = std::make_unique<docmodel::PictureDecodeAhead>(doc_->GetBinCache(), std::move(items), 3,
                                                                       docmodel::FrameCache::kDefaultBudget);
        return;
    }
    m_decodeAhead->Add(items);
    m_decodeAhead->Feed();
}

void CSlideShow::DrawEndSlide(DeviceContext& dc, const RECT& client) {
    platform::LOGFONTA lf;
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
    dc.DrawText(platform::LoadString(31518), &r, DT_CENTER | DT_SINGLELINE);
}

void CSlideShow::RenderSlideObjects(BOOL showListed, const int* objectNumbers, int count) {
    const SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    if (m_bmpNewSlide.IsNull()) m_bmpNewSlide = Bitmap(size.cx, size.cy);
    DeviceContext dc(m_bmpNewSlide);
    dc.FillSolidRect(client, RGB(0, 0, 0));
    if (!doc_ || m_nCurrentSlide < 0) return;
    std::vector<int32_t> leftOut;
    if (!showListed && objectNumbers && count > 0) leftOut.assign(objectNumbers, objectNumbers + count);
    if (PageDrawer* drawer = GetPageDrawer())
        m_rcSlide = drawer->DrawPageToDC(*doc_, m_nCurrentSlide, dc, client, 0x401, leftOut);
}

void CSlideShow::RenderSlideWithoutHidden() {
    RenderSlideObjects(FALSE, m_hiddenObjects.data(), static_cast<int>(m_hiddenObjects.size()));
}

BOOL CSlideShow::AddHiddenObject(int32_t number) {
    if (std::find(m_hiddenObjects.begin(), m_hiddenObjects.end(), number) != m_hiddenObjects.end()) return FALSE;
    m_hiddenObjects.push_back(number);
    return TRUE;
}

BOOL CSlideShow::RemoveHiddenObject(int32_t number) {
    auto it = std::find(m_hiddenObjects.begin(), m_hiddenObjects.end(), number);
    if (it == m_hiddenObjects.end()) return FALSE;
    m_hiddenObjects.erase(it);
    return TRUE;
}

// ---- Transition driver

// The frame count is fitted to the first frame's cost; frames that cost less than it would end the
// transition early. Frame k of N waits until (k - 1) / (N - 1) of the length has passed since the slide
// change began, so the last frame comes at the transition's length; slower frames are never held back.
bool CSlideShow::TransitionFrameDue() const {
    // Black (16) is a cut through nine black frames whatever the speed: it has no length to keep.
    if (m_transition.transition == 16 || m_nFrame >= m_nFrameTotal || m_nFrameTotal <= 1 || m_nTransitionMs <= 0)
        return true;
    const int64_t elapsed = static_cast<uint32_t>(Ticks() - m_dwChangeTick);
    return elapsed * (m_nFrameTotal - 1) >= static_cast<int64_t>(m_nTransitionMs) * m_nFrame;
}

void CSlideShow::StepTransition() {
    const SIZE size = GetClientSize();
    const int w = size.cx, h = size.cy;
    if (m_nFrame >= m_nFrameTotal) {
        m_bAnimating = false;
        m_bTransitionRunning = false;
        m_nFrame = 0;
        KillTimerId(kTimerStep, &m_nTransitionTimer);
        window_->Invalidate(nullptr, false);
        m_nBuildsDone = 0;
        m_nBuildsTotal = IsEndSlide() ? 0 : SlideAnimationCount(m_nCurrentSlide);
        StartBuilds();
        return;
    }
    m_bAnimating = true;
    const int k = ++m_nFrame, n = m_nFrameTotal;
    const int dir = m_transition.direction;
    auto invalidateUpdate = [&] { window_->Invalidate(&m_rcUpdate, false); };
    switch (m_transition.transition) {
        case 1: {
            if (k == n) break;
            const int sx = w / n, sy = h / n;
            const int ks = k * sx, kt = k * sy;
            static const int table[8][4] = {{-1, 0, 1, 0}, {1, 0, -1, 0}, {0, -1, 0, 1}, {0, 1, 0, -1},
                                            {1, 1, -1, -1}, {-1, 1, 1, -1}, {1, -1, -1, 1}, {-1, -1, 1, 1}};
            if (dir > 7) break;
            const int* t = table[dir];
            m_ptOldOffset = {t[0] * ks, t[1] * kt};
            // The new slide comes from the side the old one leaves by.
            m_ptNewOffset = {t[2] == 0 ? 0 : m_ptOldOffset.x + t[2] * w, t[3] == 0 ? 0 : m_ptOldOffset.y + t[3] * h};
            m_rcUpdate = {0, 0, w, h};
            invalidateUpdate();
            break;
        }
        case 2: {
            static const int variants[8] = {3, 4, 2, 1, 5, 6, 7, 8};
            if (dir > 7) break;
            DrawUncoverStep(w, h, &m_rcUpdate, n, k - 1, variants[dir], &m_bmpCompose, &m_bmpNewSlide,
                            &m_bmpOldSlide);
            invalidateUpdate();
            break;
        }
        case 3: {
            if (dir > 7) break;
            if (k == 1) m_ptEffectPos = FlyInStartPoint(w, h, 0, 0, dir + 1, w, h);
            TransitionFrameState st{k, n, m_ptEffectPos, m_rcUpdate, m_rcPrevUpdate};
            StepFlyTransition(this, &st, RECT{0, 0, w, h}, dir + 1);
            m_nFrame = st.frame;
            m_ptEffectPos = st.position;
            m_rcUpdate = st.update;
            break;
        }
        case 4: {
            TransitionFrameState st{k, n, m_ptEffectPos, m_rcUpdate, m_rcPrevUpdate};
            StepBandTransition(this, &st, dir + 1);
            m_nFrame = st.frame;
            m_rcUpdate = st.update;
            m_rcPrevUpdate = st.previousUpdate;
            break;
        }
        case 5: {
            using Fn = void (*)(int, int, RECT*, int, int, Bitmap*, const Bitmap*);
            static const Fn fns[6] = {DrawStripsTopLeftStep,      DrawStripsTopRightStep,
                                      DrawStripsBottomRightStep,  DrawStripsBottomLeftStep,
                                      DrawStripsDiagonalPairStep, DrawStripsCrossPairStep};
            if (dir > 5) break;
            fns[dir](w, h, &m_rcUpdate, n, k - 1, &m_bmpCompose, &m_bmpNewSlide);
            invalidateUpdate();
            break;
        }
        case 6:
            if (dir == 0)
                DrawCheckerAcrossStep(w, h, &m_rcUpdate, n, k - 1, 20, 10, &m_bmpCompose, &m_bmpNewSlide);
            else if (dir == 1)
                DrawCheckerDownStep(w, h, &m_rcUpdate, n, k - 1, 20, 10, &m_bmpCompose, &m_bmpNewSlide);
            else
                break;
            invalidateUpdate();
            break;
        case 7:
        case 8: {
            if (m_bSplitFinalPass) {
                window_->Invalidate(&m_rcPrevUpdate, false);
                m_rcUpdate = m_rcPrevUpdate;
                m_bSplitFinalPass = false;
                break;
            }
            if (!SplitRects(m_transition.transition, dir, m_bmpNewSlide.Width(), m_bmpNewSlide.Height(),
                            &m_rcUpdate, &m_rcPrevUpdate, n, k - 1))
                break;
            if (dir > 1) break;
            if (k < n || dir == 1) {
                window_->Invalidate(&m_rcUpdate, false);
                window_->Invalidate(&m_rcPrevUpdate, false);
            } else {
                // The last strips are shown a second time before the transition ends.
                window_->Invalidate(&m_rcUpdate, false);
                m_rcPrevUpdate = m_rcUpdate;
                m_bSplitFinalPass = true;
                --m_nFrame;
            }
            break;
        }
        case 9: {
            if (dir > 1) break;
            if (k == 1) BitBltBitmapToBitmap(&m_bmpCompose, 0, 0, &m_bmpOldSlide, 0, 0, w, h, SRCCOPY);
            const POINT origin = DrawSplitBoxStep(w, h, &m_rcUpdate, n, k, dir == 0 ? 54 : 55, &m_bmpCompose,
                                                  &m_bmpNewSlide);
            m_rcUpdate = {origin.x, origin.y, origin.x + w, origin.y + h};
            invalidateUpdate();
            break;
        }
        case 10:
            if (dir != 0) break;
            DrawWaveStep(w, h, &m_rcUpdate, n, k - 1, &m_bmpCompose, &m_bmpNewSlide);
            invalidateUpdate();
            break;
        case 11:
            DrawFanStep(m_rcSlide, dir, n, k - 1, &m_rcUpdate, &m_bmpCompose, &m_bmpNewSlide);
            if (!RectIsEmpty(m_rcUpdate)) invalidateUpdate();
            break;
        case 12:
        case 13:
        case 14:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23: StepTransitionObject(m_transition.transition); break;
        case 16: StepTypeBlack(); break;
        default: break;
    }
}

void CSlideShow::StepTransitionObject(int type) {
    ISlideTransition* t = nullptr;
    if (!GetSlideTransition(&t, type) || !t) return;
    if (m_nFrame == 1) {
        if (auto* d = dynamic_cast<ISlideTransitionDirectional*>(t)) d->SetDirection(m_transition.direction != 0);
        t->Begin(this);
    }
    t->Step(m_nFrame, m_nFrameTotal);
    if (m_nFrame == m_nFrameTotal) t->End();
}

void CSlideShow::StepTypeBlack() {
    if (m_nFrame >= 10) {
        // The next tick ends the transition; the new slide shows from this frame on.
        m_nFrame = m_nFrameTotal + 1;
        window_->Invalidate(nullptr, false);
        return;
    }
    if (m_nFrame == 1) m_bmpCompose = Bitmap(m_bmpNewSlide.Width(), m_bmpNewSlide.Height());
    m_rcUpdate = {0, 0, m_bmpNewSlide.Width(), m_bmpNewSlide.Height()};
    window_->Invalidate(&m_rcUpdate, false);
}

// ---- Painting

void CSlideShow::PaintShow(DeviceContext& dc, const RECT& paint) {
    const SIZE size = GetClientSize();
    if (m_nPaintState == 0 || (m_nCurrentSlide < 0 && m_nCurrentSlide != kEndSlide)) {
        dc.FillSolidRect(paint, RGB(0, 0, 0));
        if (m_nPaintState != 0) m_bWindowPainted = true;
        return;
    }
    const bool framePending = m_nFrame > 0 && m_nFrame <= m_nFrameTotal && m_nCurrentSlide != kEndSlide;
    if (!framePending && m_nPaintState == 2 && m_bAnimating && !m_pBackgroundImage.IsNull()) {
        // A build frame, composed on the clean background; the first fits the frames to the duration.
        IAnimationTiming* timing = Timing();
        const bool measure = !m_bEffectMeasured && m_nEffectCategory != 8 && m_nEffectCategory != 9;
        if (measure) timing->Restart();
        DrawBitmapAreaGdiplus(dc, paint);
        if (measure) {
            timing->StopFrame();
            m_bEffectMeasured = true;
            // The frames already shown keep their share of the way.
            const int fitted = std::max(timing->FramesForDuration(), 1);
            if (m_nEffectFrames > 0)
                m_nEffectFrame = static_cast<int>(static_cast<int64_t>(m_nEffectFrame) * fitted / m_nEffectFrames);
            m_nEffectFrames = fitted;
        }
    } else if (!framePending) {
        DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, paint);
    } else {
        IAnimationTiming* timing = Timing();
        const bool measure = !timing->IsMeasured();
        if (measure) timing->Restart();
        switch (m_transition.transition) {
            case 1: PaintPushFrame(dc); break;
            case 4:
            case 7:
            case 8: PaintStripFrame(dc); break;
            case 11: DrawBitmapAt(dc, 0, 0, m_bmpCompose, paint); break;
            default: DrawBitmapAt(dc, m_rcUpdate.left, m_rcUpdate.top, m_bmpCompose, paint); break;
        }
        if (measure) {
            timing->StopFrame();
            m_nFrameTotal = timing->FramesForDuration();
        }
    }
    (void)size;
    DrawStopWatch(dc);
    m_bWindowPainted = true;
    if (onFramePainted) onFramePainted();
    // Once the slide is up and nothing moves, its neighbours are drawn for the next key.
    if (!framePending && !m_bAnimating && !m_nDrawAheadTimer)
        m_nDrawAheadTimer = window_->SetTimer(kTimerDrawAhead, 1);
}

void CSlideShow::PaintPushFrame(DeviceContext& dc) {
    const RECT all{0, 0, m_bmpNewSlide.Width(), m_bmpNewSlide.Height()};
    if (m_ptNewOffset.x == 0 && m_ptNewOffset.y == 0) {
        DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, all);
        return;
    }
    // The backing image is the off-screen frame: the screen is refreshed from it once the paint is done.
    dc.FillSolidRect(all, RGB(0, 0, 0));
    DrawBitmapAt(dc, m_ptOldOffset.x, m_ptOldOffset.y, m_bmpOldSlide, all);
    DrawBitmapAt(dc, m_ptNewOffset.x, m_ptNewOffset.y, m_bmpNewSlide, all);
}

void CSlideShow::PaintStripFrame(DeviceContext& dc) {
    DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, m_rcUpdate);
    if (std::memcmp(&m_rcPrevUpdate, &m_rcUpdate, sizeof(RECT)) != 0) DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, m_rcPrevUpdate);
}

// ---- Pen

void CSlideShow::DrawPenSegment(DeviceContext& dc, POINT from, POINT to) {
    if (g_nPenStyle >= 0 && g_nPenStyle <= 2) {
        DrawPenStroke(dc);
        return;
    }
    platform::Pen pen;
    pen.style = PS_GEOMETRIC | PS_SOLID;
    pen.width = 32;
    pen.color = g_penColours[3];
    const platform::Pen old = dc.SelectPen(pen);
    const int mix = dc.SetROP2(R2_MASKPEN);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    dc.SetROP2(mix);
    dc.SelectPen(old);
}

void CSlideShow::DrawPenStroke(DeviceContext& dc) {
    const int style = std::clamp(g_nPenStyle, 0, 3);
    // Béziers need 1 + 3k points: the stroke shows on every third point.
    const int n = static_cast<int>(m_penPoints.size());
    if (n < 4) return;
    const int usable = 1 + 3 * ((n - 1) / 3);
    static const float widths[4] = {3, 5, 5, 32};
    const COLORREF c = g_penColours[static_cast<size_t>(style)];
    platform::GPen pen;
    const uint32_t alpha = style >= 2 ? 50 : 255;
    pen.argb = alpha << 24 | static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 |
               GetBValue(c);
    pen.width = widths[style];
    pen.startCap = pen.endCap = style >= 2 ? platform::LineCap::Square : platform::LineCap::Round;
    pen.dashCap = platform::LineCap::Round;
    pen.join = platform::LineJoin::Round;
    platform::Graphics g(dc);
    g.SetAntiAlias(true);
    platform::GPath path;
    path.AddBeziers(m_penPoints.data(), usable);
    g.DrawPath(pen, path);
}

void CSlideShow::ErasePenStrokes() {
    const auto* page = SlidePage(m_nCurrentSlide);
    int32_t added = 0;
    bool didAdd = false;
    if (page) {
        const int len = static_cast<int>(page->animationOrder.size());
        const int b = m_nBuildsFinished;
        int at = -1;
        if (b >= 1 && b <= len - 1)
            at = b - 1;
        else if (b >= 0 && b < len)
            at = b;
        if (at >= 0) {
            added = page->animationOrder[static_cast<size_t>(at)];
            didAdd = AddHiddenObject(added);
        }
    }
    if (m_nCurrentSlide == kEndSlide) {
        RenderSlide(m_nPosition);
    } else {
        RenderSlideWithoutHidden();
    }
    window_->Invalidate(nullptr, true);
    if (didAdd) RemoveHiddenObject(added);
}

void CSlideShow::SelectPenColour(int index) {
    const auto& palette = GetPenPalette();
    if (palette.empty()) return;
    const docmodel::ColorEntry& entry = palette[static_cast<size_t>(index) % palette.size()];
    m_penColour = entry;
    g_penColours[static_cast<size_t>(std::clamp(g_nPenStyle, 0, 3))] = RGB(entry.red, entry.green, entry.blue);
    m_bPenMode = true;
    SetCursorMode(28, TRUE);
}

// ---- Menu

std::vector<platform::MenuItem> CSlideShow::BuildContextMenu() {
    using platform::MenuItem;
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
    if (animating) {
        for (UINT id : {kCmdFirst, kCmdPrevious, kCmdNext, kCmdLast, kCmdPen, kCmdErasePen}) set(id, false);
        menu[4].enabled = false;
        menu[8].enabled = false;
        return;
    }
    if (m_bPaused) {
        for (UINT id : {kCmdFirst, kCmdPrevious, kCmdNext, kCmdLast}) set(id, false);
        menu[4].enabled = false;
    } else {
        set(kCmdFirst, m_nPosition > 0);
        set(kCmdPrevious, m_nPosition > 0);
        set(kCmdNext, m_nPosition < m_nCount - 1);
        set(kCmdLast, m_nPosition < m_nCount - 1);
    }
    if (m_bPenMode) {
        static const UINT byStyle[4] = {kCmdPen, kCmdFeltTip, kCmdFluorescentFeltTip, kCmdHighlighter};
        if (auto* m = FindItem(menu, byStyle[std::clamp(g_nPenStyle, 0, 3)])) m->checked = true;
    }
    FillGoToMenu(menu[4]);
    for (auto& m : menu[4].items) m.checked = m.id == kCmdGoToBase + static_cast<UINT>(m_nPosition);
    FillPenColourMenu(menu[12]);
    platform::MenuItem* last = nullptr;
    for (auto& m : menu[12].items)
        if (m.swatch && *m.swatch == RGB(m_penColour.red, m_penColour.green, m_penColour.blue)) last = &m;
    if (last) last->checked = true;
}

void CSlideShow::FillGoToMenu(platform::MenuItem& submenu) {
    if (!doc_ || m_nCount <= 0) return;
    submenu.items.clear();
    const std::u16string_view pattern = platform::LoadString(41564);
    for (int p = 0; p + 1 < m_nCount; ++p) {
        std::u16string title;
        doc_->GetSlideTitle(m_playList[static_cast<size_t>(p)], title, false);
        if (title.empty()) title = FormatNumber(pattern, p + 1);
        platform::MenuItem m;
        m.id = kCmdGoToBase + static_cast<UINT>(p);
        m.text = Digits(p + 1) + u" " + title;
        submenu.items.push_back(std::move(m));
    }
}

void CSlideShow::FillPenColourMenu(platform::MenuItem& submenu) {
    submenu.items.clear();
    const auto& palette = GetPenPalette();
    for (size_t i = 0; i < palette.size(); ++i) {
        platform::MenuItem m;
        m.id = kCmdPenColourBase + static_cast<UINT>(i);
        m.swatch = RGB(palette[i].red, palette[i].green, palette[i].blue);
        submenu.items.push_back(std::move(m));
    }
}

void CSlideShow::ShowContextMenu(POINT clientPoint) {
    m_bPenDrawing = false;
    auto menu = BuildContextMenu();
    const int mode = m_nCursorMode;
    SetCursorMode(1, FALSE);
    UpdateContextMenu(menu, m_nStepState == 1 || m_nAnimationTimer != 0);
    const UINT chosen = window_->TrackMenu(menu, clientPoint);
    SetCursorMode(mode <= 0 ? 1 : mode, TRUE);
    window_->Activate();
    if (chosen) window_->PostCommand(chosen);
}

}  // namespace slideshow
