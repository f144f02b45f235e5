/*
 * Tests the small list and map containers and the contents tree, with most attention on who owns
 * the stored objects. The maps replace the value when a key is set again, and lookups of absent
 * keys or positions give an empty string or null. Ownership is checked with helper types that
 * raise a shared counter when built and lower it when destroyed, so the counter shows at each step
 * how many objects are still alive. Tree nodes own their children and one attached object, and
 * removing a child hands it back to the caller.
 */
#include "docmodel/pairlists.h"

#include <gtest/gtest.h>

#include "docmodel/src/contentstree.h"

using docmodel::CContentsTreeItem;
using docmodel::GetContentsRoot;
using docmodel::IntPtrList;
using docmodel::IntStrList;
using docmodel::KWString;
using docmodel::KWStringList;
using docmodel::WStringPairList;

namespace {

std::u16string Units(const KWString& s) {
    return std::u16string(s.View());
}

// An empty piece is kept at the start or in the middle but not at the end: \",a\" gives two pieces
// and \"a,\" only one. Empty text gives no pieces at all, not a single empty one.
TEST(KWStringList, SplitKeepsInnerEmptyPieces) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"a,,b", {u"a", u"", u"b"}}, {u"a,", {u"a"}}, {u",a", {u"", u"a"}}, {u"ab", {u"ab"}}, {u"", {}},
    };
    for (const auto& c : cases) {
        KWStringList list = KWStringList::Split(u',', KWString(c.text));
        std::vector<std::u16string> got;
        for (int i = 0; i < list.GetCount(); ++i) got.push_back(Units(list.GetAt(i)));
        EXPECT_EQ(got, c.pieces);
    }
}

TEST(KWStringList, CopyFindAndAdd) {
    KWStringList list;
    EXPECT_EQ(list.AddTail(KWString(u"x")), 0);
    EXPECT_EQ(list.AddTail(KWString(u"y")), 1);
    KWStringList copy(list);
    // The copy has its own items, so adding to it leaves the source at two. Assigning the source
    // back afterwards drops the third item again.
    copy.AddTail(KWString(u"z"));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(copy.Find(KWString(u"z")), 2);
    EXPECT_EQ(copy.Find(KWString(u"q")), -1);
    copy = list;
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_TRUE(copy.GetAt(7).IsEmpty());
}

TEST(PairLists, WStringPairsReplaceByKey) {
    WStringPairList map;
    map.SetAt(KWString(u"k"), KWString(u"1"));
    map.SetAt(KWString(u"j"), KWString(u"2"));
    map.SetAt(KWString(u"k"), KWString(u"3"));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(Units(map.Lookup(KWString(u"k"))), u"3");
    EXPECT_TRUE(map.Lookup(KWString(u"none")).IsEmpty());
    WStringPairList other;
    other.SetAt(KWString(u"j"), KWString(u"x"));
    other.SetAt(KWString(u"new"), KWString(u"y"));
    // CopyFrom merges and does not clear first: j takes the other list's value, new is added and k
    // stays, which makes three.
    map.CopyFrom(other);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(Units(map.Lookup(KWString(u"j"))), u"x");
    map.Destroy();
    EXPECT_EQ(map.GetCount(), 0);
}

// The counter is borrowed and must outlive each object that points to it, so the tests declare it
// outside the block in which the objects live.
struct Tracked : base::CObject {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    ~Tracked() override { --*alive; }
    int* alive;
};

TEST(PairLists, IntPtrListOwnsItsObjects) {
    int alive = 0;
    {
        IntPtrList map;
        map.SetAt(1, std::make_unique<Tracked>(&alive));
        map.SetAt(2, std::make_unique<Tracked>(&alive));
        map.SetAt(1, std::make_unique<Tracked>(&alive));  // the previous object of key 1 goes
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(map.GetCount(), 2);
        // Detach takes the entry out of the list and passes ownership to the caller, so the list
        // shrinks while the live count stays at 2. A second Detach of the same key finds nothing.
        std::unique_ptr<base::CObject> taken = map.Detach(2);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(map.Detach(2), nullptr);
        EXPECT_EQ(map.Lookup(2), nullptr);
        int32_t key = 0;
        EXPECT_NE(map.GetValueAt(0, &key), nullptr);
        EXPECT_EQ(key, 1);
        EXPECT_EQ(map.GetValueAt(1, &key), nullptr);
        // RemoveKey destroys the object, unlike Detach, and returns how many entries went. Only
        // the detached object is then alive.
        EXPECT_EQ(map.RemoveKey(1), 1);
        EXPECT_EQ(map.RemoveKey(1), 0);
        EXPECT_EQ(alive, 1);
        map.SetAt(9, std::make_unique<Tracked>(&alive));
    }
    EXPECT_EQ(alive, 0);  // the list's destruction took the last one; `taken` the other
}

TEST(PairLists, IntStrList) {
    IntStrList map;
    map.SetAt(5, "five");
    map.SetAt(6, "six");
    map.SetAt(5, "FIVE");
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(map.Find(5)->value, "FIVE");
    int32_t key = 0;
    // Setting key 5 again must keep its position; if the entry moved to the end, position 1 would
    // hold key 5 instead of 6.
    ASSERT_NE(map.GetValueAt(1, &key), nullptr);
    EXPECT_EQ(*map.GetValueAt(1), "six");
    EXPECT_EQ(key, 6);
    EXPECT_EQ(map.GetValueAt(-1), nullptr);
    EXPECT_EQ(map.RemoveKey(5), 1);
    EXPECT_EQ(map.Find(5), nullptr);
}

// The base is only told its parent here; joining the parent's children takes a separate Append.
struct CountedNode : CContentsTreeItem {
    CountedNode(CContentsTreeItem* parent, int* alive) : CContentsTreeItem(parent, 0, "n"), alive(alive) {
        ++*alive;
    }
    ~CountedNode() override { --*alive; }
    int* alive;
};

TEST(ContentsTree, ChildrenAndCapacity) {
    int alive = 0;
    CContentsTreeItem parent(nullptr, 1, "parent");
    EXPECT_EQ(parent.IndexOf(&parent), -1);
    {
        auto node = std::make_unique<CountedNode>(&parent, &alive);
        CountedNode* raw = node.get();
        for (int i = 0; i < 11; ++i) node->Append(std::make_unique<CountedNode>(raw, &alive));
        // The eleventh child is the one that makes the capacity grow to 20, so capacity runs ahead
        // of the count.
        EXPECT_EQ(node->GetCapacity(), 20);
        node->GetChild(3)->Append(std::make_unique<CountedNode>(node->GetChild(3), &alive));
        node->SetAttached(std::make_unique<Tracked>(&alive));
        CContentsTreeItem stranger(nullptr, 0, "x");
        EXPECT_EQ(node->Remove(&stranger), nullptr);
        EXPECT_EQ(node->GetCount(), 11);
        CContentsTreeItem* second = node->GetChild(1);
        std::unique_ptr<CContentsTreeItem> out = node->Remove(second);
        EXPECT_EQ(out.get(), second);
        EXPECT_EQ(node->GetCount(), 10);
        EXPECT_EQ(node->IndexOf(second), -1);
        // The node, its 11 children, one grandchild and the attached object make 14. The removed
        // child still counts because out holds it, and resetting out brings the number to 13.
        EXPECT_EQ(alive, 14);
        out.reset();
        parent.Append(std::move(node));
        EXPECT_EQ(alive, 13);
    }
    parent.RemoveAll();  // recursive, and the attached object goes too
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(parent.GetCapacity(), 0);
    EXPECT_EQ(GetContentsRoot().GetName(), "root");
    EXPECT_EQ(GetContentsRoot().GetParent(), nullptr);
}

}  // namespace
