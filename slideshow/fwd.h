#pragma once
// Names of the show, its page drawer, host and transitions, for headers that pass them by pointer or
// reference only.

namespace slideshow {

class CSlideShow;
struct ShowSettings;
class ShowPageDrawer;
class PageDrawer;
class ShowHost;
class ITransitionEngineSite;
class ISlideTransition;
struct TransitionFrameState;
class CSlideObjectAction;
class CStopWatch;

}  // namespace slideshow
