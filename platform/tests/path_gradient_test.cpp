#include <gtest/gtest.h>

#include "platform/graphics.h"

using namespace platform;

namespace {

// Red channel of a fill from red at the centre to black on the edge.
struct Fan {
    Bitmap bmp{200, 120, false};
    Graphics g{bmp};
    Fan() { bmp.Fill(0xFFFFFFFF); }
    int Red(int x, int y) const { return int((bmp.GetArgb(x, y) >> 16) & 0xFF); }
    uint32_t At(int x, int y) const { return bmp.GetArgb(x, y); }
    void Fill(PointF centre) {
        GPath square;
        square.AddRectangle({0, 0, 100, 100});
        g.FillPathGradient(square, centre, 0xFFFF0000, 0xFF000000);
    }
};

TEST(PathGradient, ColourRunsFromCentreToEdge) {
    Fan f;
    f.Fill({50, 50});
    EXPECT_NEAR(f.Red(50, 50), 255, 8);
    EXPECT_NEAR(f.Red(75, 50), 128, 8);  // halfway to the edge
    EXPECT_NEAR(f.Red(50, 25), 128, 8);
    EXPECT_NEAR(f.Red(99, 50), 5, 8);
    EXPECT_EQ(f.At(150, 50), 0xFFFFFFFFu);  // outside the path nothing changes
    EXPECT_EQ(f.At(50, 110), 0xFFFFFFFFu);
}

TEST(PathGradient, OffCentreCentreKeepsTheRayRule) {
    Fan f;
    f.Fill({25, 50});
    EXPECT_NEAR(f.Red(25, 50), 255, 8);
    EXPECT_NEAR(f.Red(62, 50), 128, 10);  // halfway from x 25 to the edge at 100
    EXPECT_NEAR(f.Red(12, 50), 128, 12);  // halfway to the near edge
}

TEST(PathGradient, ClipAndTransformApply) {
    Fan f;
    f.g.SetClip(Region::Rect(0, 0, 50, 120), CombineMode::Replace);
    f.Fill({50, 50});
    EXPECT_EQ(f.At(75, 50), 0xFFFFFFFFu);
    EXPECT_NE(f.At(25, 50), 0xFFFFFFFFu);

    Fan t;
    t.g.SetTransform({1, 0, 0, 1, 100, 0});
    t.Fill({50, 50});
    EXPECT_NEAR(t.Red(150, 50), 255, 8);
    EXPECT_EQ(t.At(50, 50), 0xFFFFFFFFu);
}

}  // namespace
