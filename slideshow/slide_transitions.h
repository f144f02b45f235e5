#pragma once
// The ten slide transitions drawn by objects: each writes the site's compose bitmap from the old and new
// slides, names the whole client area to repaint and invalidates it. One instance of each at a time.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/region.h"
#include "types/wintypes.h"

namespace slideshow {

class ITransitionEngineSite;

class ISlideTransition {
  public:
    virtual ~ISlideTransition() = default;
    virtual int Begin(ITransitionEngineSite* site) = 0;
    virtual int Step(int frame, int total) = 0;  // frame 1..total
    virtual int End() = 0;
};

class ISlideTransitionDirectional {
  public:
    virtual ~ISlideTransitionDirectional() = default;
    virtual void SetDirection(int vertical) = 0;
};

namespace TmplUtils {
// One instance, kept for as long as the set of transitions that holds it.
template <typename T>
class OnlyOneAble {};
// One heap instance, made on first use and deleted by FreeSlideTransitions.
template <typename T>
class OnlyOneAble2 {};
}  // namespace TmplUtils

class CDissolveTransition : public ISlideTransition, public TmplUtils::OnlyOneAble<CDissolveTransition> {
  public:
    int Begin(ITransitionEngineSite* site) override;
    int Step(int frame, int total) override;
    int End() override { return 0; }

  protected:
    // The new slide over the compose bitmap at a constant alpha of trunc(p * 255).
    void BlendNewSlide(double p);
    ITransitionEngineSite* site_ = nullptr;
};

class CFadeInTransition : public CDissolveTransition, public TmplUtils::OnlyOneAble<CFadeInTransition> {
  public:
    int Step(int frame, int total) override;
};

// Cells or lines revealed in a shuffled order, `total` / frames of them each frame.
class CRevealTransition : public ISlideTransition {
  public:
    // The orders are drawn from `random`, which goes on from one transition to the next.
    explicit CRevealTransition(std::mt19937& random) : random_(random) {}
    int End() override;
    const std::vector<uint8_t>& Flags() const { return flags_; }

  protected:
    void Prepare(ITransitionEngineSite* site, int count);
    int StepPieces(int frame, int total);
    virtual void CopyPiece(int index) = 0;

    ITransitionEngineSite* site_ = nullptr;
    std::vector<uint8_t> flags_;
    std::vector<int> order_;
    size_t next_ = 0;

  private:
    std::mt19937& random_;
};

class CScatterTransition : public CRevealTransition, public TmplUtils::OnlyOneAble2<CScatterTransition> {
  public:
    using CRevealTransition::CRevealTransition;
    int Begin(ITransitionEngineSite* site) override;
    int Step(int frame, int total) override { return StepPieces(frame, total); }

  private:
    void CopyPiece(int index) override;
    int cellWidth_ = 20, cellHeight_ = 20, cols_ = 0;
};

class CThreadTransition : public CRevealTransition,
                          public ISlideTransitionDirectional,
                          public TmplUtils::OnlyOneAble2<CThreadTransition> {
  public:
    using CRevealTransition::CRevealTransition;
    int Begin(ITransitionEngineSite* site) override;
    int Step(int frame, int total) override { return StepPieces(frame, total); }
    void SetDirection(int vertical) override { vertical_ = vertical; }

  private:
    void CopyPiece(int index) override;
    int threadWidth_ = 2;
    int vertical_ = 0;
};

class CBlindsTransition : public ISlideTransition,
                          public ISlideTransitionDirectional,
                          public TmplUtils::OnlyOneAble<CBlindsTransition> {
  public:
    int Begin(ITransitionEngineSite* site) override;
    int Step(int frame, int total) override;
    int End() override { return 0; }
    void SetDirection(int vertical) override { vertical_ = vertical; }
    int RevealedExtent() const { return extent_; }

  private:
    ITransitionEngineSite* site_ = nullptr;
    int blinds_ = 6;
    int extent_ = 0;
    int vertical_ = 0;
};

class CBrushTransition : public ISlideTransition,
                         public ISlideTransitionDirectional,
                         public TmplUtils::OnlyOneAble<CBrushTransition> {
  public:
    int Begin(ITransitionEngineSite* site) override;
    int Step(int frame, int total) override;
    int End() override { return 0; }
    void SetDirection(int vertical) override { vertical_ = vertical; }

  private:
    ITransitionEngineSite* site_ = nullptr;
    int strips_ = 19;
    int vertical_ = 0;
};

// The new slide drawn through a region that grows from the centre.
class CRegionTransition : public ISlideTransition {
  public:
    int Begin(ITransitionEngineSite* site) override;
    int End() override { return 0; }

  protected:
    // Draws the whole new slide into the compose bitmap, through `clip` unless it is null.
    void DrawThrough(const platform::Region* clip);
    ITransitionEngineSite* site_ = nullptr;
};

class CCircularTransition : public CRegionTransition, public TmplUtils::OnlyOneAble<CCircularTransition> {
  public:
    int Step(int frame, int total) override;
};
class CDiamondTransition : public CRegionTransition, public TmplUtils::OnlyOneAble<CDiamondTransition> {
  public:
    int Step(int frame, int total) override;
};
class CClockwiseTransition : public CRegionTransition, public TmplUtils::OnlyOneAble<CClockwiseTransition> {
  public:
    int Step(int frame, int total) override;
};
class CVTypeTransition : public CRegionTransition, public TmplUtils::OnlyOneAble<CVTypeTransition> {
  public:
    int Step(int frame, int total) override;
};

// The pie polygon of 11 points: nine angles stepping down from a0 by a tenth of the sweep, then a1, then
// the centre; radius r / 2.
platform::Region BuildSectorRegion(int r, int cx, int cy, double sweep, int a0, int a1);
// The sector's points, as the region is made of.
std::vector<POINT> SectorPolygon(int r, int cx, int cy, double sweep, int a0, int a1);

// One instance of each transition object, and the one never-seeded sequence the scatter and thread
// orders come from: the same orders on every run, going on from one transition to the next.
class SlideTransitions {
  public:
    SlideTransitions();
    ~SlideTransitions();
    SlideTransitions(const SlideTransitions&) = delete;
    SlideTransitions& operator=(const SlideTransitions&) = delete;

    // The instance for a transition type (12-14, 17-23): 1 with `out` set, else 0 with `out` null.
    int GetSlideTransition(ISlideTransition** out, int type);
    // Deletes the scatter and thread instances; the next request makes fresh ones.
    int FreeSlideTransitions();

  private:
    std::mt19937 random_;
    CDissolveTransition dissolve_;
    CFadeInTransition fadeIn_;
    CBlindsTransition blinds_;
    CBrushTransition brush_;
    CCircularTransition circular_;
    CDiamondTransition diamond_;
    CClockwiseTransition clockwise_;
    CVTypeTransition vType_;
    std::unique_ptr<CScatterTransition> scatter_;
    std::unique_ptr<CThreadTransition> thread_;
};

}  // namespace slideshow
