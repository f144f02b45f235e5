#pragma once
// Names of the show, its context, page drawer, host and transitions, for headers that pass them by
// pointer or reference only.

namespace slideshow {

class CSlideShow;
class ShowContext;
struct PenChoice;
class SlideTransitions;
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
