#pragma once
// The show's page drawer: a slide, or one object of it, drawn fitted into the show's client area, and
// where its objects and linked texts answer clicks. Every call draws the slide it is given; the
// document's current page, zoom and build lists stay as they are.
#include "platform/bitmap.h"
#include "slideshow/show_seams.h"

namespace slideshow {

class ShowPageDrawer final : public PageDrawer {
  public:
    RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                      uint32_t flags, std::span<const int32_t> leftOut) override;
    RECT DrawObjectAlone(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                         docmodel::ObjectRecord& object) override;
    platform::Region ObjectRegion(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                  const docmodel::ObjectRecord& object) override;
    void CollectTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                docmodel::ObjectRecord& object, std::vector<TextLink>& out) override;

  private:
    // Where texts are laid out for their links: one surface for every call of a size, not one each.
    platform::Bitmap scratch_;
};

}  // namespace slideshow
