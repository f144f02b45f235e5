/*
 * Checks that pictures decoded on worker threads come out just as if the cache item had decoded
 * them itself. Items go into a CVelmarDocBinCache, a PictureDecodeAhead is built over it with an
 * order of ids, a worker count and a byte budget, and Feed hands waiting items to the workers.
 * CreateBitmap then takes the result, which makes room in the budget for the next Feed, or decodes
 * on the spot when no result can be had. The last test covers the order itself: the pictures of a
 * document's slides as the drawing meets them.
 */
#include "docmodel/decode_ahead.h"

#include <gtest/gtest.h>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/bin_cache.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/tests/support/test_text_services.h"
#include "platform/tests/picture_fixtures.h"

using fixtures::Bytes;

namespace docmodel {
namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Pixels&) const = default;
};

// Asking for the bitmap uses up a result decoded ahead, so a call changes the item's state. The
// pixels are copied out so that the value compared outlives the local picture.
std::optional<Pixels> Decoded(CVelmarCacheItem& item) {
    const auto picture = item.CreateBitmap();
    if (!picture) return std::nullopt;
    const auto px = picture->Pixels();
    return Pixels{picture->Width(), picture->Height(), {px.begin(), px.end()}};
}

Bytes Png(int w, int h, uint32_t argb, bool alpha) {
    return fixtures::Png(w, h, std::vector<uint32_t>(size_t(w) * h, argb), alpha);
}

TEST(DecodeAhead, ItemsTakeWhatTheyWouldDecodeThemselves) {
    // The header and the chunk's check stand, the rows' own check does not.
    Bytes damaged = Png(4, 4, 0xFF102030, false);
    // A PNG opens with 8 signature bytes and a 25-byte IHDR chunk, so the next chunk, here the
    // IDAT, starts at 33. Its length is big-endian; the two low bytes are enough for a 4 by 4
    // picture.
    const size_t idat = 33, length = size_t(damaged[idat + 2]) << 8 | damaged[idat + 3];
    // Chunk data follows 4 bytes of length and 4 of type, and the zlib stream in it ends with its
    // own checksum, whose last byte is flipped here.
    damaged[idat + 8 + length - 1] ^= 0xFF;
    // The chunk's CRC covers type and data but not the length, hence the start at idat + 4 and the
    // 4 extra bytes. Without a new CRC the damage would already show at the chunk.
    const uint32_t crc = fixtures::Crc32(damaged.data() + idat + 4, length + 4);
    for (int i = 0; i < 4; ++i) damaged[idat + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
    struct Case {
        const char* name;
        Bytes data;
        uint16_t kind;
        int cropLeft;
        bool ahead;  // still PNG and JPEG pictures go to the workers
    } cases[] = {
        {"opaque", Png(5, 3, 0xFF336699, false), 12, 0, true},
        {"translucent, cropped", Png(6, 4, 0x80FF0000, true), 12, 2, true},
        {"damaged", damaged, 12, 0, true},
        {"animated", fixtures::Gif({{{0, 1, 2, 3}, 10}, {{1, 1, 1, 1}, 10}}), 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same data goes into two caches, so that one item can be fed by the workers while the
        // other has to decode alone.
        CVelmarDocBinCache ahead, own;
        CVelmarCacheItem* a = ahead.FindItem(ahead.AddItem(c.data, c.kind, 0, KWString(), 0));
        CVelmarCacheItem* o = own.FindItem(own.AddItem(c.data, c.kind, 0, KWString(), 0));
        a->SetCropMargins(c.cropLeft, 0, 0, 0);
        o->SetCropMargins(c.cropLeft, 0, 0, 0);
        PictureDecodeAhead workers(ahead, {a->GetId()}, 2, 1 << 20);
        workers.Feed();
        EXPECT_EQ(a->HasDecodedAhead(), c.ahead);
        EXPECT_EQ(Decoded(*a), Decoded(*o));
        EXPECT_FALSE(a->HasDecodedAhead()) << "taken once";
        // The damaged case does not say whether the decode must fail, only that both ways agree on
        // it.
        EXPECT_EQ(a->DecodeFailed(), o->DecodeFailed());
        EXPECT_EQ(a->GetWidth(), o->GetWidth());
    }
}

TEST(DecodeAhead, ResultsWaitingHoldTheBudgetAtMost) {
    CVelmarDocBinCache cache;
    std::vector<uint16_t> ids;
    for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u})
        ids.push_back(cache.AddItem(Png(8, 8, colour, false), 12, 0, KWString(), 0));
    // Pictures not in the order, and ids without an item, are passed over.
    const uint16_t left = cache.AddItem(Png(8, 8, 0xFF000000, false), 12, 0, KWString(), 0);
    // The budget is 512 bytes: two pictures of 8 * 8 pixels at 4 bytes each. The third has to wait
    // until one of the first two is taken.
    PictureDecodeAhead workers(cache, {999, ids[0], ids[1], ids[2]}, 1, 2 * 8 * 8 * 4);
    workers.Feed();
    EXPECT_TRUE(cache.FindItem(ids[0])->HasDecodedAhead());
    EXPECT_TRUE(cache.FindItem(ids[1])->HasDecodedAhead());
    EXPECT_FALSE(cache.FindItem(ids[2])->HasDecodedAhead());
    workers.Feed();  // nothing taken, nothing more handed out
    EXPECT_FALSE(cache.FindItem(ids[2])->HasDecodedAhead());
    // Taking the first result gives 256 bytes back, just enough for the third picture in the next
    // Feed.
    ASSERT_TRUE(Decoded(*cache.FindItem(ids[0])));
    workers.Feed();
    EXPECT_TRUE(cache.FindItem(ids[2])->HasDecodedAhead());
    EXPECT_FALSE(cache.FindItem(left)->HasDecodedAhead());
    cache.FindItem(ids[1])->Clear();  // the data goes and the decode of it with it
    EXPECT_FALSE(cache.FindItem(ids[1])->HasDecodedAhead());
}

TEST(DecodeAhead, ItemsAddedLaterAreDecodedOnce) {
    CVelmarDocBinCache cache;
    const uint16_t first = cache.AddItem(Png(4, 4, 0xFF0000FF, false), 12, 0, KWString(), 0);
    const uint16_t second = cache.AddItem(Png(4, 4, 0xFF00FF00, false), 12, 0, KWString(), 0);
    PictureDecodeAhead workers(cache, {}, 1, 1 << 20);
    workers.Feed();
    EXPECT_FALSE(cache.FindItem(first)->HasDecodedAhead());
    workers.Add({first});
    workers.Feed();
    EXPECT_TRUE(cache.FindItem(first)->HasDecodedAhead());
    ASSERT_TRUE(Decoded(*cache.FindItem(first)));
    // Met again with the next slide, the first is not handed out a second time.
    workers.Add({first, second});
    workers.Feed();
    // The first result was taken above, so true here would mean that a second decode had been
    // ordered.
    EXPECT_FALSE(cache.FindItem(first)->HasDecodedAhead());
    EXPECT_TRUE(cache.FindItem(second)->HasDecodedAhead());
}

TEST(DecodeAhead, AnItemWhoseDecodeBringsNothingDecodesItself) {
    CVelmarDocBinCache cache;
    CVelmarCacheItem* item =
        cache.FindItem(cache.AddItem(Png(3, 3, 0xFF445566, false), 12, 0, KWString(), 0));
    {
        // Destroying a promise without a value leaves its future with a broken_promise error. The
        // item has to treat that as no result, not as a failed decode.
        std::promise<std::optional<platform::Picture>> dropped;
        item->SetDecodedAhead(dropped.get_future());
    }  // the promise goes unkept, as a job does that the workers never started
    const auto picture = Decoded(*item);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, std::vector<uint32_t>(9, 0xFF445566));
    EXPECT_FALSE(item->DecodeFailed());
}

TEST(DecodeAhead, ItemsLeftWhenTheWorkersEndDecodeThemselves) {
    CVelmarDocBinCache cache;
    std::vector<uint16_t> ids;
    for (uint32_t i = 0; i < 8; ++i)
        ids.push_back(cache.AddItem(Png(16, 16, 0xFF000000 | i, false), 12, 0, KWString(), 0));
    { PictureDecodeAhead(cache, ids, 1, int64_t{1} << 30).Feed(); }  // ends before most have run
    for (uint32_t i = 0; i < ids.size(); ++i) {
        const auto picture = Decoded(*cache.FindItem(ids[i]));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixels, std::vector<uint32_t>(256, 0xFF000000 | i));
    }
}

TEST(DecodeAhead, SlidePicturesInTheOrderTheDrawingMeetsThem) {
    using namespace native_test;
    constexpr RECT box{16384, 16384, 65536, 49152};
    FileComposer f;
    ComposedPage first, second;
    // Picture 3 comes directly and again inside the group, after picture 1. The group is walked in
    // place and repeats are dropped, so this slide gives 3, 1 and the next one adds only 2.
    first.objects = {Picture(box, 3), Group(box, {Picture(box, 1), Picture(box, 3)})};
    second.objects = {Picture(box, 2), Picture(box, 1)};
    f.slides = {first, second};
    f.items = {{12, 1, Png(2, 2, 0xFF000000, false)},
               {12, 2, Png(2, 2, 0xFF0000FF, false)},
               {12, 3, Png(2, 2, 0xFFFF0000, false)}};
    const Bytes bytes = f.Build();
    base::KMemoryFile file(bytes);
    base::KArchive archive(file, base::KArchive::load);
    CVelmarDoc doc{docmodel::testing::TestContext()};
    NativeFileExtras extras;
    ASSERT_EQ(ReadNativeFile(doc, extras, archive, 0, nullptr), 0);
    EXPECT_EQ(SlidePictureItems(doc), (std::vector<uint16_t>{3, 1, 2}));
    // A share of the slides lists what those slides meet; slides that are not there add nothing.
    EXPECT_EQ(SlidePictureItems(doc, {1}), (std::vector<uint16_t>{2, 1}));
    // The slides are walked in the order given: slide 1 gives 2 and 1, then slide 0 adds only 3.
    EXPECT_EQ(SlidePictureItems(doc, {1, 0, 7, -1}), (std::vector<uint16_t>{2, 1, 3}));
}

}  // namespace
}  // namespace docmodel
