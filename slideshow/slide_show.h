#pragma once
// The full-screen window that plays a presentation: play list, slides rendered off screen, transitions
// stepped on a timer, keys, mouse and wheel, timed advance, the pen and the show menu, and the end of the
// show. One runs at a time (its context's running show); it deletes itself after its window is gone.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/page_record.h"
#include "docmodel/fwd.h"
#include "render/fwd.h"
#include "platform/bitmap.h"
#include "platform/image.h"
#include "platform/media.h"
#include "platform/window.h"
#include "slideshow/action_regions.h"
#include "slideshow/site.h"
#include "slideshow/transition_frames.h"
#include "types/wintypes.h"

namespace docmodel {
class PictureDecodeAhead;
}

namespace slideshow {

// The document's 34-byte show settings, field by field.
struct ShowSettings {
    int32_t kind = 0;        // 0 all slides, 1 a range, 2 a custom show
    int32_t customShow = 0;  // 0-based
    int32_t first = 0, last = 0;  // the range, 0-based, both included
    docmodel::ColorEntry pen;
    uint32_t value24 = 0;
    uint16_t value28 = 0;
    uint32_t options = 0;  // 0x1 loop; 0x1000000 advance every 2 seconds, clicks do not advance

    static ShowSettings Read(const std::array<uint8_t, 34>& bytes);
    void Write(std::array<uint8_t, 34>& bytes) const;
};

constexpr int kEndSlide = -1000;

// Where GoToSlide goes: by one either way, to the last or the first slide, or to a place in the list.
enum class GoTo : int { Next = 1, Previous = 2, Last = 3, First = 4, Index = 5 };
constexpr uint32_t kOptionLoop = 0x1, kOptionTimed = 0x1000000;

// Timer ids.
constexpr UINT kTimerStart = 9208, kTimerStep = 9220, kTimerAdvance = 9230, kTimerEffect = 9210,
               kTimerIdle = 9240, kTimerStopWatch = 9001, kTimerDrawAhead = 9250,
               kTimerSound = 9260;

// Commands of the show menu.
enum : UINT {
    kCmdFirst = 11613,
    kCmdPrevious = 11614,
    kCmdNext = 11615,
    kCmdLast = 11616,
    kCmdPen = 11617,
    kCmdErasePen = 11620,
    kCmdPause = 11621,
    kCmdEndShow = 11622,
    kCmdFeltTip = 33170,
    kCmdFluorescentFeltTip = 33171,
    kCmdHighlighter = 33172,
    kCmdPrint = 57607,
    kCmdAbout = 57664,
    kCmdMakerWebPage = 23010,
    kCmdGoToBase = 4000,
    kCmdPenColourBase = 8000,
};

class PageDrawer;
class ShowContext;
class ShowHost;
class ShowNavigation;
class ShowBuildEffects;
class ShowPen;
class ShowFrames;

class CSlideShow final : public platform::WindowHandler, public ITransitionEngineSite {
  public:
    // Mode 0 from the first slide, 1 from the document's current slide, 2 rehearse. A size of 0 covers
    // the primary screen. The show owns itself from Start on: it is deleted after its window is gone.
    // It works with the services, pen and transitions of `context` (not null), which it shares. Its
    // slides are drawn with `render` (null: a bare render context, which draws no text).
    CSlideShow(std::shared_ptr<ShowContext> context, const std::u16string& title, int mode, int restoreKind = -1,
               int restoreCustomShow = -1, bool embedded = false, SIZE size = {},
               std::shared_ptr<render::RenderContext> render = nullptr);
    ~CSlideShow() override;
    CSlideShow(const CSlideShow&) = delete;
    CSlideShow& operator=(const CSlideShow&) = delete;

    // Binds the document and sets the start timer; the first slide comes on its tick.
    void Start(docmodel::CVelmarDoc* doc);
    // The show draws its slides with its own page drawer unless given another (tests, benchmarks)
    // before Start; the show does not own that one.
    void UsePageDrawer(PageDrawer& drawer) { drawer_ = &drawer; }
    // The viewer behind the show, given before Start; without one the print and about commands do
    // nothing and the end is told to no one but onShowEnded.
    void UseHost(std::shared_ptr<ShowHost> host);
    ShowContext& Context() const { return *context_; }

    // Play loop.
    void BeginShow();
    int CountSlides(int kind, int first = 0, int end = 0, int customShow = 0);
    void BuildShowList(int customShowIndex);
    void StartSlide();
    void SetTransitionTimer(BOOL on, UINT period);
    void SetAdvanceTimer(BOOL on);
    void DispatchTimer(UINT id);
    void Advance();
    void NextSlide();
    BOOL GoToSlide(GoTo how, int index = 0);
    void FinishObjectEffect();
    void EndShow(BOOL finished);
    BOOL IsEndMarkerAt(int position) const;
    BOOL IsEndSlide() const;
    void SetCursorMode(int mode, BOOL watchIdle);
    void HandleKey(const platform::KeyInput& key);
    BOOL OnCommandId(UINT id);
    void OnShowCommand(UINT id);
    void OnFilePrint();
    void OnAbout();
    void OnMakerWebPage();

    // Rendering and the transition driver.
    BOOL RenderSlide(int position);
    // Draws the neighbours of the current slide while the show is idle, one per tick of its timer.
    void DrawAheadStep();
    void RenderSlideObjects(BOOL showListed, const int* objectNumbers, int count);
    void RenderSlideWithoutHidden();
    void StepTransition();
    bool TransitionFrameDue() const;
    void StepTransitionObject(int type);
    void StepTypeBlack();
    void PaintShow(platform::DeviceContext& dc, const RECT& paint);

    // Object builds.
    int StartBuilds();
    int ArmBuild(docmodel::ObjectRecord* object, bool buildIn);
    int StartBuildIn(docmodel::ObjectRecord* object);
    int StartBuildOut(docmodel::ObjectRecord* object);
    void StartEffect(const platform::Bitmap& picture, POINT origin, int frames, int frame, int entry);
    void StepEffect();
    void EndBuildEffect();
    int NextBuild();
    int CompleteRunningEffect();
    void KillAnimationTimers(UINT flags);
    void DrawBitmapAreaGdiplus(platform::DeviceContext& dc, const RECT& area);
    bool Animating() const;
    int EffectCategory() const;
    int EffectVariant() const;
    int EffectFrames() const;
    int EffectFrame() const;
    int EffectPeriod() const;
    POINT EffectDraw() const;
    const platform::Bitmap& EffectImage() const;
    const docmodel::ObjectRecord* BuildObject() const;
    int BuildsDone() const;

    // Action regions.
    void CollectToolTips();
    BOOL IsOverActionRegion(POINT point) const;
    BOOL IsOverPressedButton(POINT point) const;
    docmodel::ObjectRecord* ExecuteActionAt(POINT point, BOOL press);
    BOOL SetActionButtonState(docmodel::ObjectRecord* object, int state);
    const std::vector<CSlideObjectAction>& ActionRegions() const { return m_actionRegions; }

    // Media.
    BOOL StopPlayer();
    void StopMedia();
    void PlaySoundById(int id);
    BOOL PlayFile(const std::filesystem::path& path);
    void PlaySoundOrFile(int id, const std::u16string& path, int binaryItem);
    void PlayActionSound(const docmodel::MediaReference* sound);
    void PlayMovie(docmodel::ObjectRecord* object, const RECT& box);

    // Animated pictures and action buttons.
    int InitAnimatedPictures(int slide);
    int StepObjectFrame(docmodel::ObjectRecord& object);
    int PaintInvalidRegion(platform::DeviceContext& dc, int slide, std::vector<docmodel::ObjectRecord*>& list,
                           const RECT& clip);
    void StepAnimatedPictures();
    const CStopWatch* StopWatch() const { return m_pStopWatch.get(); }

    // Objects hidden while a slide builds.
    BOOL AddHiddenObject(int32_t number);
    BOOL RemoveHiddenObject(int32_t number);
    const std::vector<int32_t>& HiddenObjects() const;

    // Pen and menu.
    void DrawPenSegment(platform::DeviceContext& dc, POINT from, POINT to);
    void DrawPenStroke(platform::DeviceContext& dc);
    void ErasePenStrokes();
    void SelectPenColour(int index);
    void ShowContextMenu(POINT clientPoint);
    std::vector<platform::MenuItem> BuildContextMenu();
    void UpdateContextMenu(std::vector<platform::MenuItem>& menu, BOOL animating);
    void FillGoToMenu(platform::MenuItem& submenu);
    void FillPenColourMenu(platform::MenuItem& submenu);

    // Window services.
    SIZE GetClientSize() const;
    void InvalidateArea(int left, int top, int right, int bottom, bool erase);
    platform::Window& Window() { return *window_; }

    // State read by tests and the probe.
    int Position() const;
    int CurrentSlide() const;
    int Count() const;
    const std::vector<int>& PlayList() const;
    int CursorMode() const { return m_nCursorMode; }
    bool PenMode() const;
    bool Paused() const { return m_bPaused; }
    bool Suspended() const { return m_bSuspended; }
    bool TransitionRunning() const;
    int StepState() const { return m_nStepState; }
    int FrameTotal() const;
    int Frame() const;
    int TypedNumber() const;
    const docmodel::TimingBlock& Transition() const;
    const docmodel::ColorEntry& PenColour() const;
    uint32_t Options() const;
    // Every slide index shown, in order (the end slide as kEndSlide).
    const std::vector<int>& ShownSlides() const;

    // Told of every slide shown (the end slide as kEndSlide) and of the end of the show.
    std::function<void(int)> onSlideShown;
    std::function<void()> onShowEnded;
    // Told after every paint of a slide or a frame (not of the black before the first slide).
    std::function<void()> onFramePainted;

    // ITransitionEngineSite.
    platform::Bitmap* GetComposeBitmap() override;
    platform::Bitmap* GetOldSlideBitmap() override;
    platform::Bitmap* GetNewSlideBitmap() override;
    void SetUpdateRect(const RECT* rect) override;
    SIZE GetSize() override;
    void InvalidateRect(const RECT* rect) override { window_->Invalidate(rect, false); }
    platform::Window* GetWindow() override { return window_.get(); }

    // platform::WindowHandler.
    void OnPaint(platform::DeviceContext& dc, const RECT& paint) override { PaintShow(dc, paint); }
    void OnTimer(UINT id) override { DispatchTimer(id); }
    void OnKeyDown(const platform::KeyInput& key) override { HandleKey(key); }
    void OnMouseButton(platform::MouseEvent event, int x, int y, UINT flags) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseWheel(int delta) override;
    void OnContextMenuKey() override { ShowContextMenu({0, 0}); }
    void OnCommand(UINT id) override { OnCommandId(id); }
    void OnDestroy() override;

  private:
    void OnLeftButtonDown(int x, int y);
    void OnLeftButtonUp(int x, int y, UINT flags);
    void OnRightButtonDown(int x, int y);
    void OnRightButtonUp(int x, int y);
    void DrawEndSlide(platform::DeviceContext& dc, const RECT& client);
    void KillTimerId(UINT id, UINT* slot);
    int SlideAnimationCount(int slide) const;
    docmodel::PageRecord* SlidePage(int slide) const;
    void PenTo(POINT point);
    // The end waits while a modal dialog of the show runs.
    bool InModal() const { return m_nModalDepth > 0; }
    // Builds.
    bool CaptureEffectBitmap(docmodel::ObjectRecord& object, bool transparent, platform::Bitmap& picture,
                             RECT& rect);
    void InvalidateRect(const RECT& r, bool erase) { window_->Invalidate(&r, erase); }
    // Media.
    platform::MediaPlayer* Player();
    // A slide's sound that waits for the slide's first frame (see StartSlide).
    void PlayPendingSound();
    std::filesystem::path ResolveMediaPath(const std::u16string& path) const;
    void RunShellAction(const CSlideObjectAction& action);
    void RunOpenAction(const std::u16string& text);
    void DrawStopWatch(platform::DeviceContext& dc);

    std::shared_ptr<ShowContext> context_;
    std::shared_ptr<ShowHost> host_;
    std::unique_ptr<platform::Window> window_;
    docmodel::CVelmarDoc* doc_ = nullptr;
    // The show's own page drawer, and the one it draws with (its own unless given another).
    std::unique_ptr<PageDrawer> ownDrawer_;
    PageDrawer* drawer_ = nullptr;

    // What the show is made of: where it is in its play list, the builds and effects of the slide
    // shown, the pen, and the frames it presents.
    std::unique_ptr<ShowNavigation> nav_;
    std::unique_ptr<ShowBuildEffects> builds_;
    std::unique_ptr<ShowPen> pen_;
    std::unique_ptr<ShowFrames> frames_;
    UINT m_nDrawAheadTimer = 0;
    void DecodeAhead(const std::vector<int>& slides);
    std::vector<int> FirstSlides() const;
    // The slides a show of these settings plays, in order; in mode 1 `position` is set to the current
    // page's place when it is among them.
    std::vector<int> ShowSlides(const ShowSettings& settings, int* position) const;
    std::vector<int32_t> LeftOutObjects(int slide, bool addHidden);
    int m_nStepState = 0;
    bool m_bEmbedded = false;
    bool m_bSuspended = false, m_bPaused = false;
    POINT m_ptPressStart{};
    int m_nMode = 0;
    UINT m_nTransitionTimer = 0, m_nAdvanceTimer = 0, m_nAnimationTimer = 0;
    bool m_bHideIdleCursor = false;
    int m_nIdleTicks = 0;
    UINT m_nIdleTimer = 0;
    int m_nHiddenMovement = 0;
    POINT m_ptLastMouse{};
    int m_nCursorMode = -1;
    UINT m_nStartTimer = 0;
    uint32_t m_dwSlideStartTick = 0;
    int m_nRestoreKind = -1, m_nRestoreCustomShow = -1;
    bool m_bPressPending = false;

    // Actions.
    std::vector<CSlideObjectAction> m_actionRegions;
    docmodel::ObjectRecord* m_pPressedButton = nullptr;
    int m_nTipShown = -1;
    // Media and animated pictures.
    std::unique_ptr<platform::MediaPlayer> m_pMediaPlayer;
    bool m_bPlayerMade = false;
    std::unique_ptr<docmodel::MediaReference> m_pPendingSound;
    UINT m_nSoundTimer = 0;
    struct FrameTiming {
        int current = 0, count = 1, loops = 0, limit = 1;
        uint32_t lastTick = 0;
        int look = 0;  // action buttons: the look last drawn
    };
    std::map<const docmodel::ObjectRecord*, FrameTiming> m_frameTiming;
    std::vector<docmodel::ObjectRecord*> m_animatedObjects;
    std::unique_ptr<CStopWatch> m_pStopWatch;
    UINT m_nStopWatchTimer = 0;

    int m_nModalDepth = 0;
    bool m_bEndPending = false;
    BOOL m_bEndFinished = FALSE;
    bool m_bEnded = false;
};

}  // namespace slideshow
