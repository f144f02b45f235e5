#pragma once
// The builds of the slide shown and the effect running: which object builds, how far the slide's
// builds have come, the objects hidden meanwhile, and the running effect's pictures, places and
// frames. The effect steps on the show's animation timer and tells the show when it is over.
#include <cstdint>
#include <optional>
#include <vector>

#include "docmodel/records.h"
#include "platform/bitmap.h"
#include "platform/image.h"
#include "slideshow/src/object_effects.h"
#include "types/wintypes.h"

namespace platform {
class DeviceContext;
}

namespace slideshow {

class CSlideShow;

class ShowBuildEffects {
  public:
    explicit ShowBuildEffects(CSlideShow& show) : show_(show) {}
    ShowBuildEffects(const ShowBuildEffects&) = delete;
    ShowBuildEffects& operator=(const ShowBuildEffects&) = delete;

    // Objects hidden while the slide builds; false when already (or not) listed.
    bool AddHiddenObject(int32_t number);
    bool RemoveHiddenObject(int32_t number);

    // The effect of `entry` (0 build-in, 1 build-out) with `picture` at `origin`, and its first step.
    void StartEffect(const platform::Bitmap& picture, POINT origin, int frames, int frame, int entry);
    void StepEffect();
    // The running effect jumps to its last frame (a fly to where it lands); the show checks its timer.
    int CompleteRunningEffect();
    // The background with the effect's current frame over it, within `area`.
    void DrawBitmapAreaGdiplus(platform::DeviceContext& dc, const RECT& area) const;
    // A build frame composed on the clean background within `paint`; the first one painted fits the
    // effect's frames to its duration.
    void PaintBuildFrame(platform::DeviceContext& dc, const RECT& paint);
    // Where the effect's picture stands.
    RECT PictureRect() const;

    bool m_bAnimating = false;
    int m_nBuildsDone = 0, m_nBuildsTotal = 0, m_nBuildsFinished = 0;
    std::vector<int32_t> m_hiddenObjects;
    docmodel::ObjectRecord* m_pBuildObject = nullptr;
    int32_t m_nBuildObjectId = 0;
    std::optional<docmodel::ObjectEffectRecord> m_pEffectRecord;
    int m_nEffectEntry = 0;  // 0 build-in, 1 build-out
    int m_nEffectPeriod = -1;
    platform::Bitmap m_pEffectPicture;  // the picture the running effect shows
    platform::Picture m_effectPicture;  // the same, for the texture renderers
    platform::Bitmap m_pEffectImage;    // the current frame, drawn at m_ptEffectDraw
    platform::Bitmap m_pBackgroundImage;
    platform::Bitmap m_pFlashPicture, m_bmpEffectBackground, m_bmpEffectObject;
    bool m_bTransparentPicture = false;
    // The fly transition keeps its place here too.
    POINT m_ptEffectPos{};
    POINT m_ptEffectStart{}, m_ptEffectHome{}, m_ptObjectOrigin{}, m_ptEffectDraw{};
    int m_nEffectCategory = 0, m_nEffectVariant = 0, m_nEffectSpeed = 0;
    int m_nEffectFrames = 0, m_nEffectFrame = 0;
    int m_nCrawlTick = 0, m_nCrawlTo = 0, m_nCrawlFrom = 0, m_nCrawlTicks = 0;
    RECT m_rcCrawlSlice{}, m_rcEffectLast{}, m_rcZoomPrevious{};
    std::vector<int> m_pSpiralOrder;
    bool m_bEffectMeasured = false;

  private:
    void StepFlyEffect(int n, int k);
    void StepGrowEffect(int n, int k);
    void StepSplitBoxEffect(int n, int k);
    void StepBlindsEffect(int n, int k);
    void StepCrawlEffect(int n, int k);
    void StepStripsEffect(int n, int k);
    void StepCheckerboardEffect(int n, int k);
    void StepCellOrderEffect(int n, int k);
    void StepFlashEffect(int n, int k);
    void StepZoomRectEffect(int n, int k);
    void NewEffectImage(int w, int h);
    void InvalidateRect(const RECT& r, bool erase);

    CSlideShow& show_;
    CSlideShowZoomEffect zoom_;
};

}  // namespace slideshow
