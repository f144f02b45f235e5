// The connector tool between the sites of two boxes.
#include <gtest/gtest.h>

#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"

namespace {

using editing::test::Fixture;

// Mode and sub-type are set before kEvToolEntered is sent, so the tool is entered with both in
// place. The boxes are 80 by 60 pixels with their top at 100, which puts the side sites at y 130:
// a's right one at x 180, b's left one at x 400.
struct ConnectorFixture : Fixture {
    docmodel::ObjectRecord *a = nullptr, *b = nullptr;
    explicit ConnectorFixture(uint16_t sub) {
        a = AddBoxPx(100, 100, 80, 60);
        b = AddBoxPx(400, 100, 80, 60);
        tools().toolMode = 14;
        tools().subType = sub;
        Send(editing::kEvToolEntered);
    }
    // A new connector is recognised by the page's object count, and the last object is taken as
    // the new one. If the count is unchanged the result is null, so callers must check it before
    // use. The middle move dips 30 pixels, so the pointer does not travel in a straight line.
    docmodel::ObjectRecord* Drag(POINT from, POINT to) {
        const size_t before = doc.currentPage()->objects.size();
        Send(editing::kEvPress, 0, &from);
        POINT mid{(from.x + to.x) / 2, (from.y + to.y) / 2 + 30};
        Send(editing::kEvMove, 0, &mid);
        Send(editing::kEvMove, 0, &to);
        Send(editing::kEvRelease, 0, &to);
        if (doc.currentPage()->objects.size() == before) return nullptr;
        return doc.currentPage()->objects.back().get();
    }
};

TEST(ConnectorTool, ConnectsTwoSitesWithTheSubTypesKind) {
    // Sub-type 7 must give style 2 and sub-type 9 style 0.
    const struct {
        uint16_t sub;
        int16_t style;
    } cases[] = {{7, 2}, {9, 0}};
    for (const auto& c : cases) {
        ConnectorFixture f(c.sub);
        docmodel::ObjectRecord* conn = f.Drag({180, 130}, {400, 130});  // right middle to left middle
        ASSERT_NE(conn, nullptr) << c.sub;
        ASSERT_EQ(conn->kind, docmodel::kConnector);
        const auto* d = conn->as<docmodel::ConnectorData>();
        EXPECT_EQ(d->style, c.style) << c.sub;
        EXPECT_EQ(d->start.object.object, f.a) << c.sub;
        EXPECT_EQ(d->end.object.object, f.b) << c.sub;
        EXPECT_EQ(f.layer().selectionCount(), 1) << "the new connector is selected";
        EXPECT_EQ(f.layer().GetSelectedAt(0), conn);
        EXPECT_FALSE(f.undo.empty()) << "its creation can be undone";
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits()) << "no marker or rubber left";
    }
}

TEST(ConnectorTool, ASiteOnTheStartsOwnObjectLeavesTheEndFree) {
    ConnectorFixture f(0);
    // The release point is a site of the object the start is already on. The tool still makes a
    // connector but leaves its end without an object, whereas CreateConnector refuses two ends on
    // one object.
    docmodel::ObjectRecord* conn = f.Drag({180, 130}, {100, 130});  // right middle to left middle of a
    ASSERT_NE(conn, nullptr);
    const auto* d = conn->as<docmodel::ConnectorData>();
    EXPECT_EQ(d->start.object.object, f.a);
    EXPECT_EQ(d->end.object.object, nullptr);
    // A release without a move makes nothing.
    POINT p{300, 300};
    // The point (300, 300) is clear of both boxes, and the count is taken after the first
    // connector exists.
    const size_t before = f.doc.currentPage()->objects.size();
    f.Click(p);
    EXPECT_EQ(f.doc.currentPage()->objects.size(), before);
}

}  // namespace
