#include "docmodel/frame_cache.h"

#include <gtest/gtest.h>

#include "docmodel/bin_cache.h"
#include "docmodel/image_kit.h"
#include "platform/tests/picture_fixtures.h"
#include "platform/tests/scratch.h"

using docmodel::CCacheItemFrame;
using docmodel::CVelmarCacheItem;
using docmodel::CVelmarDocBinCache;
using docmodel::DecodeImageBytesToBitmap;
using docmodel::DibRecord;
using docmodel::FrameCache;
using docmodel::FreeDibRecord;
using docmodel::KWString;
using docmodel::PictureDataSize;
using docmodel::SaveDibAsImageFile;
using docmodel::kBinKindJpeg;
using docmodel::kBinKindPcx;
using docmodel::kBinKindTga;

using fixtures::Bytes;

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;

Bytes GreenPng(int w, int h) {
    return fixtures::Png(w, h, std::vector<uint32_t>(w * h, kGreen), false);
}

CVelmarCacheItem* AddPicture(CVelmarDocBinCache& cache, Bytes bytes, uint16_t kind = 12) {
    return cache.FindItem(cache.AddItem(std::move(bytes), kind, 0, KWString(), 0));
}

platform::Picture* Draw(CVelmarCacheItem* item, int w, int h, uint32_t options = 0, bool gdiplus = true) {
    return item->CreateBitmapForRect(0, {10, 10, 10 + w, 10 + h}, 0, gdiplus, {}, options);
}

TEST(FrameCache, SameSizeIsDecodedOnceAndOtherSizesKeepFourFrames) {
    CVelmarDocBinCache cache;
    CVelmarCacheItem* item = AddPicture(cache, GreenPng(4, 4));
    platform::Picture* first = Draw(item, 8, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 8);
    EXPECT_EQ(first->Height(), 6);
    EXPECT_EQ(first->Pixel(3, 3), kGreen);
    EXPECT_EQ(Draw(item, 8, 6), first);
    EXPECT_EQ(item->FrameCount(), 1);
    EXPECT_EQ(item->GetWidth(), 4);

    // The third size was drawn most; of the earlier ones the least used leaves when a fifth arrives.
    for (int i = 0; i < 3; ++i) Draw(item, 3, 3);
    Draw(item, 5, 5);
    Draw(item, 7, 7);
    EXPECT_EQ(item->FrameCount(), 4);
    Draw(item, 9, 9);
    EXPECT_EQ(item->FrameCount(), 4);
    std::vector<int> widths;
    for (int i = 0; i < item->FrameCount(); ++i) widths.push_back(item->FrameAt(i)->Bitmap()->Width());
    EXPECT_EQ(widths, (std::vector<int>{8, 3, 7, 9}));
}

TEST(FrameCache, RequestsAndTheirKeys) {
    CVelmarDocBinCache cache;
    CVelmarCacheItem* item = AddPicture(cache, GreenPng(4, 2));
    EXPECT_EQ(Draw(item, 8, 8, 0, false), nullptr);  // the GDI painter gets nothing
    EXPECT_EQ(Draw(item, 0, 8), nullptr);
    platform::Picture* natural = Draw(item, 40, 40, 1);
    ASSERT_NE(natural, nullptr);
    EXPECT_EQ(natural->Width(), 4);                // natural size: never resized
    EXPECT_EQ(Draw(item, 12, 12, 1), natural);     // found by the picture's own size
    EXPECT_EQ(Draw(item, 30, 30, 4)->Width(), 4);  // option 4: no resampling either
    EXPECT_EQ(item->FrameAt(0)->Key(), 0x2080u);

    const uint8_t colour[4] = {1, 2, 3, 4};
    platform::Picture* keyed = item->CreateBitmapForRect(0, {0, 0, 8, 8}, 0, true, colour, 0);
    EXPECT_NE(keyed, Draw(item, 8, 8));  // other key data, other frame
    EXPECT_EQ(item->CreateBitmapForRect(0, {0, 0, 8, 8}, 0, true, colour, 0), keyed);
}

TEST(FrameCache, LargeJpegIsResampledOnceAndCroppedFromTheWhole) {
    platform::Picture source(64, 48, 24, false);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) source.SetPixel(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5));
    Bytes jpeg;
    ASSERT_TRUE(platform::EncodePicture(source, "image/jpeg", jpeg));
    CVelmarDocBinCache cache;
    CVelmarCacheItem* item = AddPicture(cache, jpeg, kBinKindJpeg);
    platform::Picture* small = Draw(item, 16, 12);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Width(), 16);
    EXPECT_EQ(small->Height(), 12);
    EXPECT_EQ(item->GetWidth(), 64);  // the item keeps the natural size
    EXPECT_EQ(item->GetHeight(), 48);
    EXPECT_EQ(Draw(item, 16, 12), small);
    EXPECT_EQ(item->FrameCount(), 1);

    // A crop is taken from the whole picture before it is resampled.
    CVelmarDocBinCache other;
    CVelmarCacheItem* cropped = AddPicture(other, jpeg, kBinKindJpeg);
    cropped->SetCropMargins(32, 0, 0, 0);
    platform::Picture* half = Draw(cropped, 8, 12);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->Width(), 8);
    EXPECT_GT((half->Pixel(0, 0) >> 16) & 0xFF, 100u);  // its left edge is the source's middle
}

// Frames are found again by the size they are drawn at, also when that is not the size asked for.
TEST(FrameCache, CroppedNaturalSizeAndFailedResizeAreDecodedOnce) {
    CVelmarDocBinCache cache;
    CVelmarCacheItem* cropped =
        AddPicture(cache, fixtures::Png(6, 5, std::vector<uint32_t>(30, kGreen), false));
    cropped->SetCropMargins(1, 2, 1, 1);
    platform::Picture* natural = Draw(cropped, 20, 20, 1);
    ASSERT_NE(natural, nullptr);
    EXPECT_EQ(Draw(cropped, 20, 20, 1), natural);
    EXPECT_EQ(cropped->FrameCount(), 1);

    CVelmarCacheItem* item = AddPicture(cache, GreenPng(4, 4));
    platform::Picture* unscaled = Draw(item, 60000, 60000);  // too large to resample
    ASSERT_NE(unscaled, nullptr);
    EXPECT_EQ(unscaled->Width(), 4);
    EXPECT_FALSE(item->ResampleAllowed());
    EXPECT_EQ(Draw(item, 60000, 60000), unscaled);
    EXPECT_EQ(item->FrameCount(), 1);
}

TEST(FrameCache, CropCutsWhatTheMarginsSay) {
    CVelmarDocBinCache cache;
    Bytes png = fixtures::Png(6, 5, std::vector<uint32_t>(30, kGreen), false);
    CVelmarCacheItem* item = AddPicture(cache, png);
    item->SetCropMargins(1, 2, 1, 1);  // left, right, top, bottom
    platform::Picture* p = Draw(item, 1, 1, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Width(), 3);
    EXPECT_EQ(p->Height(), 3);
    EXPECT_EQ(item->GetWidth(), 6);  // the item reports the uncropped size
    EXPECT_EQ(item->GetHeight(), 5);
}

TEST(FrameCache, BudgetFreesTheLeastUsedOthers) {
    const auto decoded = platform::DecodePicture(GreenPng(10, 10));
    const int64_t frameBytes = PictureDataSize(&*decoded);  // 10 x 10 at 24 bits
    ASSERT_EQ(frameBytes, 320);
    const auto frames = std::make_shared<FrameCache>(3 * frameBytes);
    CVelmarDocBinCache cache(frames);
    CVelmarCacheItem* a = AddPicture(cache, GreenPng(10, 10));
    CVelmarCacheItem* b =
        AddPicture(cache, fixtures::Png(10, 10, std::vector<uint32_t>(100, 0xFFFF0000), false));
    for (int i = 0; i < 3; ++i) Draw(a, 10, 10, 1);
    Draw(b, 10, 10, 1);
    Draw(b, 10, 10);  // another key, so another frame
    EXPECT_EQ(frames->TotalBytes(), 3 * frameBytes);
    EXPECT_EQ(b->FrameCount(), 2);

    // A fourth frame pushes out the least used other one (b's first), never the one just let in.
    platform::Picture* fresh = a->CreateBitmapForRect(0, {0, 0, 10, 10}, 0x10000000, true, {}, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(frames->TotalBytes(), 3 * frameBytes);
    ASSERT_EQ(b->FrameCount(), 1);
    EXPECT_EQ(b->FrameAt(0)->Key(), 0x3080u);
    EXPECT_EQ(a->FrameCount(), 2);

    // 20 x 20 at 24 bits costs 1200 bytes, more than the whole budget: everything else goes, it stays.
    platform::Picture* big = Draw(a, 20, 20);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(frames->TotalBytes(), 1200);
    EXPECT_EQ(frames->GetCount(), 1);
    EXPECT_EQ(b->FrameCount(), 0);
    EXPECT_EQ(a->FrameCount(), 1);
    EXPECT_EQ(Draw(a, 20, 20), big);
    cache.RemoveAll();
    EXPECT_EQ(frames->GetCount(), 0);
}

TEST(FrameCache, TablesGivenOneCacheShareItsBudgetAndLeaveItCleanly) {
    const int64_t frameBytes = 320;  // 10 x 10 at 24 bits
    const auto shared = std::make_shared<FrameCache>(2 * frameBytes);
    CVelmarDocBinCache first(shared), second(shared), own;
    CVelmarCacheItem* a = AddPicture(first, GreenPng(10, 10));
    CVelmarCacheItem* b = AddPicture(second, GreenPng(10, 10));
    CVelmarCacheItem* c = AddPicture(own, GreenPng(10, 10));
    Draw(a, 10, 10);
    Draw(a, 10, 10);
    Draw(b, 10, 10);
    Draw(c, 10, 10);  // counted by the table's own cache, not the shared one
    EXPECT_EQ(shared->TotalBytes(), 2 * frameBytes);
    EXPECT_EQ(own.Frames().TotalBytes(), frameBytes);
    // A third frame in the shared budget pushes out the other table's least used one.
    AddPicture(first, fixtures::Png(10, 10, std::vector<uint32_t>(100, 0xFFFF0000), false));
    Draw(first.GetItem(1), 10, 10);
    EXPECT_EQ(shared->TotalBytes(), 2 * frameBytes);
    EXPECT_EQ(b->FrameCount(), 0);
    EXPECT_EQ(a->FrameCount(), 1);

    // Moved under the shared cache, the table's frames leave its own; drawn again they count there.
    own.SetFrameCache(shared);
    EXPECT_EQ(&own.Frames(), shared.get());
    Draw(c, 10, 10);
    EXPECT_EQ(shared->TotalBytes(), 2 * frameBytes);
    EXPECT_EQ(shared->GetCount(), 2);

    // A table dropped takes its frames out of the cache it shares; an item given no cache keeps its
    // frames alone.
    shared->SetBudget(100 * frameBytes);
    int withGone = 0;
    {
        CVelmarDocBinCache gone(shared);
        ASSERT_NE(Draw(AddPicture(gone, GreenPng(3, 3)), 3, 3), nullptr);
        withGone = shared->GetCount();
    }
    EXPECT_EQ(shared->GetCount(), withGone - 1);
    c->SetFrameCache(nullptr);
    EXPECT_EQ(shared->GetCount(), withGone - 2);
    ASSERT_NE(Draw(c, 6, 6), nullptr);
    EXPECT_EQ(shared->GetCount(), withGone - 2);
    EXPECT_EQ(c->FrameCount(), 2);
}

TEST(FrameCache, HeavyUseFades) {
    CVelmarDocBinCache cache;
    CVelmarCacheItem* a = AddPicture(cache, GreenPng(2, 2));
    CVelmarCacheItem* b = AddPicture(cache, GreenPng(3, 3));
    Draw(a, 2, 2);
    Draw(b, 3, 3);
    CCacheItemFrame* fa = a->FrameAt(0);
    CCacheItemFrame* fb = b->FrameAt(0);
    fa->usage = 0xFFFFFF;
    fb->usage = 0x1000;
    Draw(a, 2, 2);
    EXPECT_EQ(fb->usage, 0x10);
    EXPECT_EQ(fa->usage, 0xFFFF + 1);
}

TEST(FrameCache, TgaAndPcxItemsDecodeThroughOurCodecs) {
    platform::DibRaster raster{3, 2, 24, {}, std::vector<uint8_t>(24, 0)};
    for (int i = 0; i < 3; ++i) raster.rows[3 * i + 1] = 255;  // bottom row green
    CVelmarDocBinCache cache;
    CVelmarCacheItem* tga = AddPicture(cache, platform::EncodeTga(raster), kBinKindTga);
    CVelmarCacheItem* pcx = AddPicture(cache, platform::EncodePcx(raster), kBinKindPcx);
    for (CVelmarCacheItem* item : {tga, pcx}) {
        platform::Picture* p = Draw(item, 3, 2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Pixel(0, 1), kGreen);
        EXPECT_EQ(p->Pixel(0, 0), 0xFF000000u);
    }
    // The plugins never see these kinds' bytes.
    CVelmarCacheItem* misfiled = AddPicture(cache, platform::EncodeTga(raster), 12);
    EXPECT_EQ(Draw(misfiled, 3, 2), nullptr);
}

TEST(ImageKit, SavesOnlyTgaAndPcx) {
    ScratchFolder dir;
    DibRecord dib;
    dib.width = 2;
    dib.height = 2;
    dib.bitsPerPixel = 8;
    dib.colourTable = {0, 0, 255, 0, 255, 0, 0, 0};
    dib.colourCount = 2;
    dib.pixels = {0, 1, 0, 0, 1, 1, 0, 0};
    dib.dataSize = 8;
    struct Case {
        int kind;
        const char* file;
        int result;
    };
    for (const Case& c :
         {Case{7, "a.tga", 1}, Case{8, "a.pcx", 1}, Case{4, "a.jpg", 0}, Case{12, "a.png", 0}}) {
        const auto path = dir.path() / c.file;
        EXPECT_EQ(SaveDibAsImageFile(path.string(), dib, c.kind, 500), c.result) << c.file;
        EXPECT_EQ(std::filesystem::exists(path), c.result == 1) << c.file;
        if (!c.result) continue;
        const std::string text = ReadAll(path);
        auto p = DecodeImageBytesToBitmap(Bytes(text.begin(), text.end()), c.kind);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->Pixel(0, 1), 0xFFFF0000u);  // bottom-left: index 0, red
        EXPECT_EQ(p->Pixel(1, 0), 0xFF0000FFu);
    }
    // A record that claims more than it holds is written with what it holds.
    dib.dataSize = 1000;
    dib.colourCount = 200;
    EXPECT_EQ(SaveDibAsImageFile((dir.path() / "b.tga").string(), dib, 7, 0), 1);
    FreeDibRecord(dib);
    EXPECT_TRUE(dib.pixels.empty());
    EXPECT_EQ(DecodeImageBytesToBitmap(Bytes{1, 2, 3}, 7), std::nullopt);
    EXPECT_EQ(DecodeImageBytesToBitmap(GreenPng(1, 1), 12), std::nullopt);
}

}  // namespace
