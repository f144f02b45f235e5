/*
 * Tests the objects of a page as CVelmarDoc manages them: counting, numbering, lookup, linking in
 * and out, and the connections between connectors and the objects they join. Most tests start from
 * one small page with nested groups. Two ways of addressing run through them: deep numbers count
 * from 1 and descend into groups, while page positions count from 0 and see top-level objects
 * only. Stored connections hold deep numbers until ResolveConnections turns them into pointers.
 */
#include <gtest/gtest.h>

#include "docmodel/object_ops.h"
#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"

using namespace docmodel;

namespace {

ObjectPtr Make(uint16_t kind) {
    auto obj = CreateDrawObject(0);
    obj->setKind(kind);
    return obj;
}

// The document owns the objects; the raw pointers only borrow them and dangle once an object is
// destroyed. They are taken before the moves, because the local owners give their objects away.
struct Fixture {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    PageRecord* page;
    ObjectRecord *a, *g, *b, *c, *d, *e;
    // [A, G(B, C(D)), E]
    Fixture() {
        doc.Reset(0);
        page = doc.currentPage();
        auto group = Make(kGroup), inner = Make(kGroup), objA = Make(kRectangle), objE = Make(kConnector);
        auto objB = Make(kLine), objD = Make(kEllipse);
        a = objA.get();
        g = group.get();
        b = objB.get();
        c = inner.get();
        d = objD.get();
        e = objE.get();
        // Each group is filled before it is moved into its parent, as the local owner no longer
        // reaches it afterwards.
        AppendGroupChild(*inner, std::move(objD));
        AppendGroupChild(*group, std::move(objB));
        AppendGroupChild(*group, std::move(inner));
        doc.AppendObject(*page, std::move(objA));
        doc.AppendObject(*page, std::move(group));
        doc.AppendObject(*page, std::move(objE));
    }
};

}  // namespace

// A group is numbered before its members: A 1, G 2, B 3, C 4, D 5, E 6. CountGroupMembers leaves
// out the group itself but goes into nested ones, so G has 3: B, C and D.
TEST(ObjectChain, PreOrderNumbersNestedGroups) {
    Fixture f;
    EXPECT_EQ(CVelmarDoc::CountAllObjects(*f.page), 6);
    EXPECT_EQ(CVelmarDoc::CountGroupMembers(*f.g), 3);
    const ObjectRecord* expected[] = {f.a, f.g, f.b, f.c, f.d, f.e};
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(f.doc.FindObjectByIndex(n), expected[n - 1]) << n;
        EXPECT_EQ(CVelmarDoc::GetObjectIndex(*f.page, expected[n - 1]), n);
    }
    EXPECT_EQ(f.doc.FindObjectByIndex(7), nullptr);
    EXPECT_EQ(f.doc.FindObjectByIndex(0), nullptr);
    // A null object gives 0, while an object that is not on the page gives -1.
    EXPECT_EQ(CVelmarDoc::GetObjectIndex(*f.page, nullptr), 0);
    ObjectRecord stranger;
    EXPECT_EQ(CVelmarDoc::GetObjectIndex(*f.page, &stranger), -1);
}

TEST(ObjectChain, LookupsAndUnlinking) {
    Fixture f;
    EXPECT_EQ(FindObjectById(*f.page, f.e->runningNumber), f.e);
    EXPECT_EQ(FindObjectById(*f.page, f.b->runningNumber), nullptr);  // members are not searched
    EXPECT_EQ(FindPrevObject(*f.page, f.e), f.g);
    EXPECT_EQ(FindPrevObject(*f.page, f.a), nullptr);
    EXPECT_EQ(f.doc.GetPrevObjectId(f.g), f.a->runningNumber);
    // Only A, G and E count here, not the six objects of the deep numbering.
    EXPECT_EQ(f.doc.GetObjectCount(-1), 3);
    EXPECT_EQ(f.doc.GetPageObject(0, 2), f.e);
    EXPECT_EQ(f.doc.GetPageObject(0, 3), nullptr);
    EXPECT_EQ(f.doc.GetPageObject(1, 0), nullptr);

    ObjectRecord stranger;
    EXPECT_EQ(f.doc.UnlinkObject(*f.page, &stranger), -1);
    EXPECT_EQ(f.page->objectCount(), 3);
    ObjectPtr first;
    // The last argument receives ownership of the unlinked object, which keeps f.a valid for the
    // insertion below.
    EXPECT_EQ(f.doc.UnlinkObject(*f.page, f.a, &first), 0);
    EXPECT_EQ(f.page->objectCount(), 2);
    const int32_t old = first->runningNumber;
    ASSERT_EQ(f.doc.InsertObjectAfter(*f.page, f.g, std::move(first)), 1);
    // The chain is now G, A, E, so A stands at position 1.
    EXPECT_EQ(FindObjectAt(*f.page, 1), f.a);
    EXPECT_NE(f.a->runningNumber, old);  // re-linked objects get a new number
    EXPECT_EQ(f.a->pendingPaint, 1);
}

TEST(ObjectChain, FlatteningForPackingSkipsUnusableMembers) {
    Fixture f;
    AppendGroupChild(*f.g, Make(kGroup));  // an empty group is not usable
    // G, B, C and D make 4; the added empty group is left out both of the count and of the list.
    EXPECT_EQ(CountObjectsDeep(*f.g), 4);
    std::vector<const ObjectRecord*> list;
    EXPECT_EQ(FlattenObjectTree(list, 0, *f.g), 4);
    EXPECT_EQ(list, (std::vector<const ObjectRecord*>{f.g, f.b, f.c, f.d}));
    // The position found counts from 1, which leaves 0 free to mean that the value is missing.
    EXPECT_EQ(FindInIntArray({4, 8}, 8), 2);
    EXPECT_EQ(FindInIntArray({}, 8), 0);
}

// Both bytes of the value are set, so a state cut down to one byte would show.
TEST(ObjectChain, PaintWordIsKeptWhole) {
    ObjectRecord obj;
    CVelmarDoc::SetObjectState(&obj, 0x0101);
    EXPECT_EQ(CVelmarDoc::GetObjectState(&obj), 0x0101);
}

TEST(ObjectChain, ChainHoldsAtMostNinetyThousandObjects) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Reset(0);
    PageRecord& page = *doc.currentPage();
    // Fills the page directly, past AppendObject, to one below the limit. The next append takes
    // the last place and the one after it must fail.
    for (int i = 0; i < kMaxPageObjects - 1; ++i) page.objects.push_back(CreateDrawObject(0));
    EXPECT_EQ(doc.AppendObject(page, CreateDrawObject(0)), 1);
    ObjectPtr refused = CreateDrawObject(0);
    // std::move only offers the object. A refused append must neither take it nor number it, so
    // the same object can be offered again to InsertObjectAfter.
    EXPECT_EQ(doc.AppendObject(page, std::move(refused)), 0);
    ASSERT_TRUE(refused);  // still the caller's
    EXPECT_EQ(refused->runningNumber, 0);
    EXPECT_EQ(doc.InsertObjectAfter(page, page.objects.front().get(), std::move(refused)), 0);
    EXPECT_EQ(page.objectCount(), kMaxPageObjects);
}

TEST(ObjectChain, ConnectorsLinkAndLetGoOfTheirEnds) {
    Fixture f;
    ConnectorEnd start{{f.a, 0}, 10, 20, 256, 256};
    ConnectorEnd end{{f.d, 0}, 30, 40, 512, 512};
    f.doc.SetConnectorStart(*f.e, start);
    f.doc.SetConnectorEnd(*f.e, end);
    ASSERT_TRUE(f.a->link);
    EXPECT_EQ(f.a->link->connectionCount, 1);
    // The array has four slots for a single connection, so connectionCount and not the size tells
    // how many are in use.
    EXPECT_EQ(f.a->link->connections.size(), 4u);
    EXPECT_EQ(f.a->link->connections[0].connector.object, f.e);
    // An entry names the connector and also the object at its other end. D was joined last, when
    // the start was already at A, so its counterpart is A.
    EXPECT_EQ(f.d->link->connections[0].counterpart.object, f.a);

    // Destroying the group frees D: the connector no longer points at it.
    EXPECT_EQ(f.doc.DestroyObject(f.g, nullptr), 1);
    // From here on f.g, f.b, f.c and f.d dangle; only A and the connector may still be used.
    EXPECT_EQ(f.e->as<ConnectorData>()->end.object.object, nullptr);

    // Without sites, losing the last connection frees the whole link record.
    EXPECT_EQ(f.doc.DisconnectObject(*f.a), 1);
    EXPECT_FALSE(f.a->link);
    EXPECT_EQ(f.e->as<ConnectorData>()->start.object.object, nullptr);
    EXPECT_EQ(f.e->as<ConnectorData>()->start.x, 10);  // coordinates stay

    // RemoveConnectorLink keeps the record and only frees the array.
    f.doc.LinkConnector(*f.a, 0, nullptr, f.e);
    EXPECT_EQ(RemoveConnectorLink(*f.a, f.e), 1);
    ASSERT_TRUE(f.a->link);
    EXPECT_TRUE(f.a->link->connections.empty());
    EXPECT_EQ(RemoveConnectorLink(*f.a, f.e), 0);
}

TEST(ObjectChain, ResolveConnectionsTurnsNumbersIntoObjects) {
    Fixture f;
    platform::RecordingMessageSink sink;
    platform::ScopedServices scope;
    scope.Messages(sink);
    auto* c = f.e->as<ConnectorData>();
    c->start.object = {nullptr, 1};  // A
    c->end.object = {nullptr, 0};    // none
    f.a->link.emplace();
    f.a->link->connections.resize(4);
    f.a->link->connectionCount = 4;
    // The third value of an entry is the number of the counterpart, the fourth that of the
    // connector.
    f.a->link->connections[0] = {0, 1, {nullptr, 5}, {nullptr, 6}};    // D, E
    f.a->link->connections[1] = {0, 1, {nullptr, -3}, {nullptr, 99}};  // out of range: dropped
    f.a->link->connections[2] = {0, 1, {nullptr, 0}, {nullptr, 6}};
    f.a->link->connections[3] = {0, 1, {nullptr, 7}, {nullptr, 6}};  // 7 is beyond the page
    // A member may name one past its group's last member; here nothing is there.
    f.b->link.emplace();
    f.b->link->connections.resize(1);
    f.b->link->connectionCount = 1;
    f.b->link->connections[0] = {0, 0, {nullptr, 1}, {nullptr, 6}};
    f.d->link.emplace();
    f.d->link->connections.resize(1);
    f.d->link->connectionCount = 1;
    f.d->link->connections[0] = {0, 0, {nullptr, 6}, {nullptr, 6}};
    // These are deep numbers too: 6 is E, 2 is G, and 0 and 40 name nothing.
    f.page->animationOrder = {6, 0, 2, 40};

    const int resolved = f.doc.ResolveConnections(*f.page);
    EXPECT_EQ(c->start.object.object, f.a);
    EXPECT_EQ(c->end.object.object, nullptr);
    ASSERT_TRUE(f.a->link);
    // The entry with both numbers out of range is gone and the later ones moved up, so the old
    // entries 2 and 3 are now 1 and 2. An entry survives without a counterpart as long as its
    // connector is found.
    ASSERT_EQ(f.a->link->connectionCount, 3);
    EXPECT_EQ(f.a->link->connections[0].counterpart.object, f.d);
    EXPECT_EQ(f.a->link->connections[0].connector.object, f.e);
    EXPECT_EQ(f.a->link->connections[1].counterpart.object, nullptr);
    EXPECT_EQ(f.a->link->connections[2].counterpart.object, nullptr);
    EXPECT_TRUE(sink.Messages().empty());  // numbers out of range are silent
    // Page numbers become running numbers, and what names nothing becomes 0 without shortening the
    // list.
    EXPECT_EQ(f.page->animationOrder, (std::vector<int32_t>{f.e->runningNumber, 0, f.g->runningNumber, 0}));
    EXPECT_EQ(resolved, 1 + 2 + 1 + 1 + 2 + 2);

    // A number in range that finds nothing is reported.
    f.page->objects.pop_back();  // drop E: six numbers become five
    f.a->link->connections[0].connector = {nullptr, 5};
    f.a->link->connections[0].counterpart = {nullptr, 0};
    // Only the renumbered first entry counts as in use; the later ones date from before E was
    // freed.
    f.a->link->connectionCount = 1;
    f.b->link.emplace();
    f.b->link->connections.resize(1);
    f.b->link->connectionCount = 1;
    f.b->link->connections[0] = {0, 0, {nullptr, 6}, {nullptr, 6}};  // within B's bound (2 + 3 + 1)
    f.doc.ResolveConnections(*f.page);
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, u"cannot find connected counterpart-Object with this one");
    EXPECT_EQ(sink.Messages()[1].text, u"cannot find connected Connection-Object with this one");
    EXPECT_FALSE(f.b->link);  // its only entry lost its connector, and it has no sites
}
