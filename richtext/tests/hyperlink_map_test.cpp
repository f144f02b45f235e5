#include "richtext/hyperlink_map.h"

#include <gtest/gtest.h>

namespace richtext {
namespace {

std::unique_ptr<CZtextActionData> Link(int uses = 0) {
    auto d = std::make_unique<CZtextActionData>();
    d->useCount = uses;
    return d;
}

TEST(HyperLinkMap, KeysCountUpAndEntriesGoWithTheirLastCharacter) {
    CZtextHyperLinkMap map;
    EXPECT_EQ(map.Add(Link()), 0);
    const int key = map.Add(Link(3));
    EXPECT_EQ(key, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(map.Lookup(1), nullptr);
        map.Release(1);
    }
    EXPECT_EQ(map.Lookup(1), nullptr);
    map.Release(1);  // nothing left: nothing happens
    EXPECT_EQ(map.count(), 1u);
    map.RemoveAll();
    map.RemoveAll();
    EXPECT_EQ(map.nextKey(), 0u);
    EXPECT_EQ(map.Add(Link()), 0);
}

TEST(HyperLinkMap, KeysNeverPassWhatCharactersHoldNorReplaceALiveLink) {
    CZtextHyperLinkMap map;
    map.Put(0, Link(1));
    map.Put(32767, Link(1));  // a stored text's highest number
    CZtextActionData* kept = map.Lookup(0);
    EXPECT_EQ(map.Add(Link()), 1);  // wraps to the first free key, past the live key 0
    EXPECT_EQ(map.Lookup(0), kept);

    CZtextHyperLinkMap full;
    for (int i = 0; i < 32768; ++i) full.Put(static_cast<uint16_t>(i), Link(1));
    EXPECT_EQ(full.Add(Link()), -1);
    EXPECT_EQ(full.count(), 32768u);
}

}  // namespace
}  // namespace richtext
