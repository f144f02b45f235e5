#pragma once
// What the shows of one engine share, handed to each show when it is made: the system's services, the
// pen's palette and the pen chosen (its kind and the colour of each kind, kept from one show to the
// next), the transition objects with the one sequence their shuffled orders come from, the timing that
// fits a transition's frames to its length (a transition of unknown speed keeps its last length), and
// the show running now. The engine makes one for every show it starts; a test makes its own.
#include <array>
#include <memory>
#include <vector>

#include "docmodel/records.h"
#include "slideshow/slide_transitions.h"
#include "types/wintypes.h"

namespace platform {
class Services;
}

namespace slideshow {

class CSlideShow;
class IAnimationTiming;
class CAnimationTimingTransition;

// The pen's kind (0 pen, 1 felt tip, 2 fluorescent felt tip, 3 highlighter) and each kind's colour.
struct PenChoice {
    int style = 0;
    std::array<COLORREF, 4> colours{};
};

class ShowContext {
  public:
    explicit ShowContext(platform::Services& services);
    ~ShowContext();
    ShowContext(const ShowContext&) = delete;
    ShowContext& operator=(const ShowContext&) = delete;

    platform::Services& Services() const { return services_; }
    // The timing object of the shows; always succeeds.
    int GetAnimationTiming(IAnimationTiming** out);

    // The palette entries of the pen colours.
    std::vector<docmodel::ColorEntry> penPalette;
    PenChoice pen;
    SlideTransitions transitions;
    // The one full-screen show playing (an embedded show is not counted).
    CSlideShow* running = nullptr;

  private:
    platform::Services& services_;
    std::unique_ptr<CAnimationTimingTransition> timing_;
};

}  // namespace slideshow
