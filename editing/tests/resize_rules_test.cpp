/*
 * Checks how a dragged handle becomes new line ends, box edges or extension lengths, using tables
 * of plain numbers with no view or document. The line, box and dimension functions change their
 * first argument in place and answer with a bool. The flags 0x40000 (constrained) and 0x20000
 * (symmetric) belong to one drag, while DragTarget carries the locks. Refused drags must leave the
 * geometry as it was, so the tables give expected coordinates for them too.
 */
#include "editing/src/resize_rules.h"

#include <gtest/gtest.h>

#include "editing/editing_layer.h"

namespace {

using editing::DragTarget;

// Halves appear only between 0 and 1: 0.25 goes up to 0.5 and 0.75 to 1, but 1.4 goes to 1, not
// 1.5. Negative ratios go to whole numbers, -0.3 to 0 and -0.5 to -1.
TEST(ResizeRules, RoundToHalfSnapsRatios) {
    const struct {
        double ratio, expected;
    } cases[] = {{0.3, 0.5}, {0.2, 0}, {0.75, 1}, {1.4, 1}, {1.6, 2}, {-0.3, 0}, {-0.5, -1}, {-1.6, -2}, {0.25, 0.5}};
    for (const auto& c : cases) EXPECT_EQ(editing::RoundToHalf(c.ratio), c.expected) << c.ratio;
}

TEST(ResizeRules, LineEnds) {
    struct Case {
        const char* what;
        int handle;
        POINT p;
        uint32_t flags;
        uint16_t protection;
        bool ok;
        std::array<POINT, 2> ends;
    };
    // Under constraint each axis is rounded by itself. Dragging the end to (130, 60) adds 30 of
    // 100 across, 0.3, which becomes 0.5 and moves x by 50; the 10 of 50 down, 0.2, becomes 0 and
    // leaves y at 50. When both axes come to 0, the answer is false.
    const Case cases[] = {
        {"end follows", editing::kHandleEnd, {150, 70}, 0, 0, true, {{{0, 0}, {150, 70}}}},
        {"start follows", editing::kHandleStart, {-10, 5}, 0, 0, true, {{{-10, 5}, {100, 50}}}},
        {"constrained by 0.3 of the width moves half", editing::kHandleEnd, {130, 60}, 0x40000, 0, true,
         {{{0, 0}, {150, 50}}}},
        {"constrained by 0.2 stays", editing::kHandleEnd, {120, 50}, 0x40000, 0, false, {{{0, 0}, {100, 50}}}},
        {"symmetric", editing::kHandleEnd, {110, 60}, 0x20000, 0, true, {{{-10, -10}, {110, 60}}}},
        {"width lock moves the end with the start", editing::kHandleEnd, {150, 50}, 0, 0x01, false,
         {{{0, 0}, {100, 50}}}},
        {"all locks refuse", editing::kHandleEnd, {150, 70}, 0, 0x0F, false, {{{0, 0}, {100, 50}}}},
        {"not an end handle", 0x100, {150, 70}, 0, 0, false, {{{0, 0}, {100, 50}}}},
    };
    for (const Case& c : cases) {
        std::array<POINT, 2> ends{{{0, 0}, {100, 50}}};
        DragTarget t;
        t.protection = c.protection;
        EXPECT_EQ(editing::ResizeLine(ends, c.p, c.handle, c.flags, t), c.ok) << c.what;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(ends[k].x, c.ends[k].x) << c.what;
            EXPECT_EQ(ends[k].y, c.ends[k].y) << c.what;
        }
    }
    // A zero-length line under constraint: no division by zero, nothing moves.
    std::array<POINT, 2> dot{{{5, 5}, {5, 5}}};
    EXPECT_FALSE(editing::ResizeLine(dot, {50, 50}, editing::kHandleEnd, 0x40000, {}));
    // The locked member refuses by itself, with no protection bits set.
    DragTarget locked;
    locked.locked = true;
    std::array<POINT, 2> ends{{{0, 0}, {100, 50}}};
    EXPECT_FALSE(editing::ResizeLine(ends, {1, 1}, editing::kHandleEnd, 0, locked));
}

TEST(ResizeRules, BoxEdges) {
    struct Case {
        const char* what;
        RECT rect;
        int handle;
        POINT p;
        uint32_t flags;
        uint16_t protection;
        bool ok;
        RECT expected;
    };
    // Full protection is accepted here with the box unchanged, whereas ResizeLine refuses it. A
    // box of zero height has no ratio to keep, so the larger delta, 30 across against 10 down, is
    // applied to both axes.
    const Case cases[] = {
        {"right edge", {0, 0, 100, 50}, 36, {150, 999}, 0, 0, true, {0, 0, 150, 50}},
        {"top-left corner", {0, 0, 100, 50}, 136, {-20, -10}, 0, 0, true, {-20, -10, 100, 50}},
        {"width lock keeps the right edge with the left", {0, 0, 100, 50}, 36, {150, 25}, 0, 0x01, true,
         {0, 0, 100, 50}},
        {"corner with constraint keeps 2:1", {0, 0, 100, 50}, 34, {300, 300}, 0x40000, 0, true, {0, 0, 297, 148}},
        {"aspect lock acts like the constraint", {0, 0, 100, 50}, 34, {300, 300}, 0, 0x10, true, {0, 0, 297, 148}},
        {"symmetric moves the opposite edge", {0, 0, 100, 50}, 36, {120, 0}, 0x20000, 0, true, {-20, 0, 120, 50}},
        {"zero-height box keeps equal deltas", {0, 0, 100, 0}, 34, {130, 10}, 0x40000, 0, true, {0, 0, 130, 30}},
        {"fully locked accepts without change", {0, 0, 100, 50}, 36, {150, 0}, 0, 0x0F, true, {0, 0, 100, 50}},
        {"unknown handle refuses", {0, 0, 100, 50}, 68, {150, 0}, 0, 0, false, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        RECT r = c.rect;
        POINT p = c.p;
        DragTarget t;
        t.protection = c.protection;
        EXPECT_EQ(editing::ResizeBox(r, p, c.handle, c.flags, t), c.ok) << c.what;
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

// The same record runs through all the calls, so each expectation builds on the one before.
TEST(ResizeRules, DimensionExtensionsFollowTheSideOfTheLine) {
    docmodel::DimensionData d;
    d.start = {0, 0};
    d.end = {100, 0};
    ASSERT_TRUE(editing::ResizeDimension(d, {50, 30}, 0xF00, 0, {}));  // below: clockwise on screen
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(d.extensions, (std::array<int32_t, 4>{30, 0, 0, 30}));
    // Above the line the middle pair takes the distance, 20, and the outer pair keeps the 30 from
    // the drag below.
    ASSERT_TRUE(editing::ResizeDimension(d, {50, -20}, 0xF00, 0, {}));
    EXPECT_EQ(d.extensions, (std::array<int32_t, 4>{30, 20, 20, 30}));
    // The symmetric flag sets both sides at once, so 7 replaces the 30s as well as the 20s.
    ASSERT_TRUE(editing::ResizeDimension(d, {50, -7}, 0xF00, 0x20000, {}));
    EXPECT_EQ(d.extensions, (std::array<int32_t, 4>{7, 7, 7, 7}));
    ASSERT_TRUE(editing::ResizeDimension(d, {120, 0}, editing::kHandleEnd, 0, {}));
    EXPECT_EQ(d.end.x, 120);
}

}  // namespace
