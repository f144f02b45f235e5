#pragma once
// The show's page drawer: a slide, or one object of it, drawn fitted into the show's client area, and
// where its objects and linked texts answer clicks. Every call draws the slide it is given; the
// document's current page, zoom and build lists stay as they are.
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "render/draw_context.h"
#include "slideshow/show_seams.h"

namespace slideshow {

// How the show draws its slides: as a show, with the objects' sites.
constexpr uint32_t kShowPageFlags = render::kDrawSites | render::kDrawShow;

class ShowPageDrawer final : public PageDrawer {
  public:
    // The slides are drawn with `render` (null: a bare render context each).
    explicit ShowPageDrawer(std::shared_ptr<render::RenderContext> render = nullptr) : render_(std::move(render)) {}
    RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                      uint32_t flags, std::span<const int32_t> leftOut) override;
    RECT DrawObjectAlone(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                         docmodel::ObjectRecord& object) override;
    platform::Region ObjectRegion(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                  const docmodel::ObjectRecord& object) override;
    void CollectTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                docmodel::ObjectRecord& object, std::vector<TextLink>& out) override;
    void PrepareTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client) override;
    void DropPreparedTextLinks() override { prepared_.clear(); }

  private:
    void FindTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                             docmodel::ObjectRecord& object, std::vector<TextLink>& out);
    // Where texts are laid out for their links: one surface for every call of a size, not one each.
    platform::Bitmap scratch_;
    std::shared_ptr<render::RenderContext> render_;
    // What PrepareTextLinkRegions found, each taken once; the slides of the last two preparations.
    struct Prepared {
        const docmodel::CVelmarDoc* doc = nullptr;
        int slide = -1;
        RECT client{};
        const docmodel::ObjectRecord* object = nullptr;
        std::vector<TextLink> links;
    };
    std::vector<Prepared> prepared_;
};

}  // namespace slideshow
