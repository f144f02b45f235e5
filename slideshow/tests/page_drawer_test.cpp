// The show's page drawer against the drawn slide.
#include <gtest/gtest.h>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "render/page_drawing.h"
#include "slideshow/page_drawer.h"

namespace {

// A frame of the show's size meets a page that falls short of it by less than a pixel: the page of a
// 10 x 7.5 inch PowerPoint slide (20 and 15 units short of the inches) fitted into 960 x 720 reaches
// 959.9 pixels across. The frame's last column and row show the page, as the drawn slide does.
TEST(ShowPageDrawer, AFrameMeetsTheDrawnSlideAtItsRightAndBottomEdges) {
    docmodel::CVelmarDoc doc;
    doc.Reset(1);
    docmodel::PageRecord& slide = *doc.slides().at(0);
    slide.objects.clear();
    slide.props.pageFlags = 0;
    slide.props.width = 163820;
    slide.props.height = 122865;
    const COLORREF blue = RGB(30, 60, 200);
    docmodel::InitSolidFill(slide.props.background, blue, 0);

    platform::Bitmap frame(960, 720);
    frame.Fill(0xFF000000);  // the show's black
    {
        platform::DeviceContext dc(frame);
        slideshow::ShowPageDrawer drawer;
        drawer.DrawPageToDC(doc, 0, dc, {0, 0, 960, 720}, 0x401, {});
    }
    const std::unique_ptr<platform::Bitmap> drawn = render::RenderSlideToBitmap(doc, 0, 960, 0);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->Width(), 960);
    ASSERT_EQ(drawn->Height(), 720);
    const POINT edges[] = {{959, 0}, {959, 360}, {959, 719}, {0, 719}, {480, 719}, {958, 718}};
    for (const POINT& p : edges) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(frame.GetPixel(p.x, p.y), blue);
        EXPECT_EQ(drawn->GetPixel(p.x, p.y), blue);
    }
}

}  // namespace
