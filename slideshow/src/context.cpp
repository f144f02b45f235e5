#include "slideshow/context.h"

#include "slideshow/src/timing.h"

namespace slideshow {

ShowContext::ShowContext(platform::Services& services)
    : services_(services), timing_(std::make_unique<CAnimationTimingTransition>(services)) {}

ShowContext::~ShowContext() = default;

int ShowContext::GetAnimationTiming(IAnimationTiming** out) {
    if (out) *out = timing_.get();
    return 1;
}

}  // namespace slideshow
