// The one cursor every record is read through.
#include <gtest/gtest.h>

#include "pptimport/src/records/record_cursor.h"
#include "pptimport/tests/support/ppt_builder.h"

using namespace ppttest;
using pptimport::RecordCursor;

namespace {

TEST(RecordCursor, RecordsMustFitWhatIsLeft) {
    struct Case {
        const char* what;
        ByteVec bytes;
        size_t records;  // how many come out before the cursor refuses
    };
    // A record is an 8-byte head and the body length that head states. The second case has 5 bytes
    // of a head, and the third states 9 bytes but has 8. In the last, 0xFFFFFFF8 + 8 wraps to 0 in
    // 32 bits, so a sum taken in that width would wrongly fit.
    const Case cases[] = {
        {"two atoms", Cat({Atom(1, {1, 2}), Atom(2, {})}), 2},
        {"head cut short", ByteVec{0, 0, 1, 0, 4}, 0},
        {"body longer than what is left", Cat({Atom(1, {}), RawRecord(2, 9, ByteVec(8, 0))}), 1},
        {"length near 4 GiB", RawRecord(3, 0xFFFFFFF8, ByteVec(16, 0)), 0},
    };
    for (const auto& c : cases) {
        RecordCursor cur(c.bytes);
        size_t n = 0;
        while (cur.Next()) ++n;
        EXPECT_EQ(n, c.records) << c.what;
    }
}

TEST(RecordCursor, ChildrenStayInsideTheirParentAndDepthIsCounted) {
    const ByteVec inner = Atom(7, {9});
    const ByteVec bytes = Cat({Container(5, {inner}), Atom(8, {})});
    RecordCursor top(bytes);
    auto parent = top.Next();
    ASSERT_TRUE(parent);
    RecordCursor child = top.Child(*parent);
    EXPECT_EQ(child.Depth(), 1);
    auto r = child.Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header.type, 7);
    EXPECT_FALSE(child.Next());  // the sibling after the container is not the child's
    // Next stepped over the whole container, and reading through the child did not move the parent
    // cursor.
    EXPECT_EQ(top.Next()->header.type, 8);

    // Reaching kMaxDepth already counts as too deep.
    RecordCursor deep(bytes, RecordCursor::kMaxDepth);
    EXPECT_TRUE(deep.TooDeep());
}

TEST(RecordCursor, HeadOnlyStepsIntoAFittingContainer) {
    const ByteVec bytes = Container(5, {Atom(7, {1}), Atom(8, {2})});
    RecordCursor cur(bytes);
    // Consumes the 8-byte head alone, so the same cursor then yields the children.
    ASSERT_TRUE(cur.NextHeaderOnly());
    EXPECT_EQ(cur.Next()->header.type, 7);
    EXPECT_EQ(cur.Next()->header.type, 8);
    const ByteVec broken = RawRecord(5, 100, Atom(7, {}), 0xF);
    RecordCursor b(broken);
    EXPECT_FALSE(b.NextHeaderOnly());
    // A refused head must leave the cursor where it was: all 16 bytes remain.
    EXPECT_EQ(b.Left(), broken.size());
}

TEST(RecordCursor, ShortAtomsReadDefaults) {
    const ByteVec b = {1, 2, 3};
    EXPECT_EQ(pptimport::U16At(b, 0), 0x0201);
    EXPECT_EQ(pptimport::U16At(b, 2, 77), 77);
    EXPECT_EQ(pptimport::U32At(b, 0, 5), 5u);
    // SIZE_MAX - 1 + 4 wraps round to 2, which would look like a position inside the 3 bytes; the
    // bounds check has to hold without that sum.
    EXPECT_EQ(pptimport::U32At(b, SIZE_MAX - 1, 6), 6u);
    EXPECT_EQ(pptimport::SubBytes(b, 2, 100).size(), 1u);
    EXPECT_TRUE(pptimport::SubBytes(b, 9).empty());
}

}  // namespace
