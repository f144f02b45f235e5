#pragma once
// What the show works with, each as a narrow interface: the drawing of a slide (the show's own page
// drawer, or a test's), and the viewer that hears of the show's end and owns the print and about
// dialogs (given to the show by whoever starts it).
#include <cstdint>
#include <span>
#include <vector>

#include "docmodel/records.h"
#include "platform/region.h"
#include "types/wintypes.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

namespace slideshow {

// Draws slide `slide` of the document into `client` on the DC, leaving out the objects whose numbers
// are listed; gives the rectangle the slide occupies.
class PageDrawer {
  public:
    virtual ~PageDrawer() = default;
    virtual RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc,
                              const RECT& client, uint32_t flags, std::span<const int32_t> leftOut) = 0;
    // The object alone, placed as DrawPageToDC places it; its bounds in device pixels (empty when
    // nothing was drawn).
    virtual RECT DrawObjectAlone(docmodel::CVelmarDoc&, int /*slide*/, platform::DeviceContext&,
                                 const RECT& /*client*/, docmodel::ObjectRecord&) {
        return {};
    }
    // The object's clickable area in device pixels.
    virtual platform::Region ObjectRegion(docmodel::CVelmarDoc&, int /*slide*/, const RECT& /*client*/,
                                          const docmodel::ObjectRecord&) {
        return {};
    }
    // The boxes of the object's linked text runs (of each cell of a table), one per action.
    struct TextLink {
        RECT box{};
        docmodel::ActionEntry action;
    };
    virtual void CollectTextLinkRegions(docmodel::CVelmarDoc&, int /*slide*/, const RECT& /*client*/,
                                        docmodel::ObjectRecord&, std::vector<TextLink>& /*out*/) {}
    // The linked runs of every object of a slide found ahead of its change, once the slide has been
    // drawn at that size: the next CollectTextLinkRegions of each of them answers from here.
    virtual void PrepareTextLinkRegions(docmodel::CVelmarDoc&, int /*slide*/, const RECT& /*client*/) {}
    // Forgets what was prepared (the show is over: its document may go).
    virtual void DropPreparedTextLinks() {}
};

// The viewer behind the show.
class ShowHost {
  public:
    virtual ~ShowHost() = default;
    // The show window is gone; the viewer gets its command (11622) queued.
    virtual void PostShowFinished() = 0;
    // The print and about dialogs, owned by the show window; false when the viewer has none.
    virtual bool RunPrintDialog(platform::Window& owner) = 0;
    virtual bool RunAboutDialog(platform::Window& owner) = 0;
};

}  // namespace slideshow
