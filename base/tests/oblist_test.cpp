#include "base/oblist.h"

#include <gtest/gtest.h>

#include <vector>

using base::CObList;
using base::CObject;
using base::DeleteAllObjects;
using base::KObList;
using base::POSITION;

namespace {

struct Counted : CObject {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() override { --*alive; }
    int* alive;
};

TEST(ObList, PositionsWalkBothWays) {
    int alive = 0;
    CObList list;
    Counted a(&alive), b(&alive), c(&alive);
    list.AddTail(&b);
    list.AddHead(&a);
    POSITION pb = list.Find(&b);
    list.InsertAfter(pb, &c);
    std::vector<CObject*> forward, backward;
    for (POSITION p = list.GetHeadPosition(); p;) forward.push_back(list.GetNext(p));
    for (POSITION p = list.GetTailPosition(); p != nullptr;) backward.push_back(list.GetPrev(p));
    EXPECT_EQ(forward, (std::vector<CObject*>{&a, &b, &c}));
    EXPECT_EQ(backward, (std::vector<CObject*>{&c, &b, &a}));
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), &c);
    EXPECT_FALSE(list.FindIndex(3));
    EXPECT_EQ(list.RemoveAt(list.FindIndex(1)), &b);
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveAll();  // a plain list owns nothing
    EXPECT_EQ(alive, 3);
}

TEST(ObList, KObListOwnsAndHasACursor) {
    int alive = 0;
    {
        KObList list;
        auto* first = new Counted(&alive);
        list.append(first);
        list.append(std::make_unique<Counted>(&alive));
        list.insert(0, std::make_unique<Counted>(&alive));
        EXPECT_EQ(list.count(), 3);
        EXPECT_EQ(list.at(1), first);
        int seen = 0;
        for (CObject* o = list.first(); o; o = list.next()) ++seen;
        EXPECT_EQ(seen, 3);
        EXPECT_EQ(list.current(), nullptr);
        list.first();
        EXPECT_TRUE(list.remove(list.current()));
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.current(), first);
    }
    EXPECT_EQ(alive, 0);
    KObList list;
    list.AddHead(std::make_unique<Counted>(&alive));
    list.AddHead(std::make_unique<Counted>(&alive));
    std::unique_ptr<CObject> popped = list.TakeHead();  // a stack pop hands the object out
    EXPECT_EQ(alive, 2);
    popped.reset();
    list.clear();
    EXPECT_EQ(alive, 0);
    CObList plain;
    plain.AddTail(std::make_unique<Counted>(&alive));
    DeleteAllObjects(plain);
    EXPECT_EQ(alive, 0);
}

}  // namespace
