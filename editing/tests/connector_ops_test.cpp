/*
 * Exercises creating, attaching, detaching and revalidating connectors directly on a document,
 * without going through the pointer-driven tool. The tests build boxes with Box, describe
 * connector ends with EndOn, and read the outcome from two sides: the end stored in the
 * connector's data and the connection count kept by the box. The two have to agree, so a box whose
 * connector has been let go counts 0 again.
 */
#include "editing/src/connector_ops.h"

#include <gtest/gtest.h>

#include "docmodel/object_create.h"
#include "docmodel/object_ops.h"
#include "editing/editing_layer.h"
#include "editing/tests/view_fixture.h"
#include "geometry/objectgeometry.h"
#include "platform/services.h"

namespace {

using docmodel::ConnectorData;
using docmodel::ConnectorEnd;
using editing::testing::ViewFixture;

// The same value goes into side and site. In these tests 512 goes with the middle of a box's right
// edge, 256 with the left and 2048 with the bottom.
ConnectorEnd EndOn(docmodel::ObjectRecord* o, POINT p, uint16_t site) {
    ConnectorEnd e;
    e.object.object = o;
    e.x = p.x;
    e.y = p.y;
    e.side = e.site = site;
    return e;
}

// The geometry is updated after the rect is stored, so that it is worked out from the new
// position.
docmodel::ObjectRecord* Box(ViewFixture& f, const RECT& r) {
    docmodel::ObjectRecord* o = docmodel::AddRectObject(f.doc, r, false);
    if (!o) return nullptr;
    o->rect = r;
    geometry::UpdateObjectGeometry(*o, true, false);
    return o;
}

// An object without a link record counts as 0, the same as one whose last connection was removed.
int Connections(const docmodel::ObjectRecord& o) {
    return o.link ? o.link->connectionCount : 0;
}

TEST(ConnectorOps, CreatesBetweenTwoObjectsButNotOnOne) {
    ViewFixture f;
    docmodel::ObjectRecord* a = Box(f, {0, 0, 10000, 10000});
    docmodel::ObjectRecord* b = Box(f, {30000, 0, 40000, 10000});
    ASSERT_TRUE(a && b);
    // Both ends lie on a, so creation is refused. The count of 1 for a further down also shows
    // that the refused call left no connection behind.
    EXPECT_EQ(editing::CreateConnector(f.view, EndOn(a, {10000, 5000}, 512), EndOn(a, {0, 5000}, 256), 1, 0),
              nullptr);
    docmodel::ObjectRecord* c = editing::CreateConnector(f.view, EndOn(a, {10000, 5000}, 512), EndOn(b, {30000, 5000}, 256), 1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, docmodel::kConnector);
    EXPECT_EQ(Connections(*a), 1);
    EXPECT_EQ(Connections(*b), 1);
    EXPECT_TRUE(editing::IsConnectedTo(*a, *c));

    // A free end given in device pixels is brought into document units.
    POINT device{150, 120};
    // This end names no object. The mark in side tells CreateConnector which units x and y are in,
    // and must be gone from the stored end.
    ConnectorEnd free;
    free.x = device.x;
    free.y = device.y;
    free.side = editing::kEndInDevicePixels;
    docmodel::ObjectRecord* d = editing::CreateConnector(f.view, EndOn(b, {35000, 10000}, 2048), free, 1, 0);
    ASSERT_NE(d, nullptr);
    // The expected value comes from the view's own conversion of the same point, so the test holds
    // at whatever zoom the fixture uses.
    f.view.DeviceToDocPoints(std::span(&device, 1));
    EXPECT_EQ(d->as<ConnectorData>()->end.x, device.x);
    EXPECT_EQ(d->as<ConnectorData>()->end.side & editing::kEndMarks, 0);
}

TEST(ConnectorOps, AttachingMovesTheLinkAndRepeatsNothing) {
    ViewFixture f;
    docmodel::ObjectRecord* a = Box(f, {0, 0, 10000, 10000});
    docmodel::ObjectRecord* b = Box(f, {30000, 0, 40000, 10000});
    docmodel::ObjectRecord* c = editing::CreateConnector(f.view, EndOn(a, {10000, 5000}, 512), ConnectorEnd{{}, 20000, 5000}, 1, 0);
    ASSERT_NE(c, nullptr);
    const ConnectorEnd end = EndOn(b, {30000, 5000}, 256);
    EXPECT_EQ(editing::AttachConnectorEnd(f.view, *c, end), 1);
    EXPECT_EQ(Connections(*b), 1);
    // Passing the connector's stored end back changes nothing, which the return value 0 reports;
    // the first attachment returned 1.
    EXPECT_EQ(editing::AttachConnectorEnd(f.view, *c, c->as<ConnectorData>()->end), 0);
    // The 2 picks the end rather than the start. Both sides of the link must be cleared.
    editing::DetachConnectorEnd(f.view, *c, 2);
    EXPECT_EQ(Connections(*b), 0);
    EXPECT_EQ(c->as<ConnectorData>()->end.object.object, nullptr);
}

TEST(ConnectorOps, RevalidatingKeepsNearEndsDropsFarOnesAndCatchesFreeOnes) {
    ViewFixture f;
    docmodel::ObjectRecord* a = Box(f, {0, 0, 10000, 10000});
    docmodel::ObjectRecord* b = Box(f, {30000, 0, 40000, 10000});
    docmodel::ObjectRecord* c = editing::CreateConnector(f.view, EndOn(a, {10000, 5000}, 512), ConnectorEnd{{}, 30000, 5000}, 1, 0);
    ASSERT_NE(c, nullptr);
    auto* data = c->as<ConnectorData>();
    data->start.site = 512;
    editing::RevalidateConnector(editing::Layer(f.view, platform::Services::Current()), *c);
    EXPECT_EQ(data->start.object.object, a);  // still on its site
    EXPECT_EQ(data->end.object.object, b);    // the free end lay on b's left site
    EXPECT_EQ(Connections(*b), 1);

    // The start is moved far from every site: it is let go.
    data->start.x = 20000;
    // At (20000, 30000) the start is 20000 units below both boxes and 10000 to the side of either,
    // so no site is near enough to hold it.
    data->start.y = 30000;
    data->start.side = data->start.site = 512;
    editing::RevalidateConnector(editing::Layer(f.view, platform::Services::Current()), *c);
    EXPECT_EQ(data->start.object.object, nullptr);
    EXPECT_EQ(Connections(*a), 0);
}

}  // namespace
