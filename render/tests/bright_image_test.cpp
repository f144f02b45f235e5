#include "render/bright_image.h"

#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/tests/scratch.h"
#include "render/kbitmap.h"

using render::BitmapSource;
using render::CBrightImage;
using render::CBrightImageChannelBase;
using render::LoadPictureAsKBitmap;
using render::SaveBitmapViaImageKit;
using render::SourceOfBitmap;

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
    const std::string s = ReadAll(p);
    return {s.begin(), s.end()};
}

TEST(BrightImage, ChannelFormats) {
    struct Case {
        int askedBits, bits, table;
    };
    for (const Case& c :
         {Case{1, 1, 2}, Case{2, 4, 16}, Case{3, 4, 16}, Case{6, 8, 256}, Case{24, 24, 0}, Case{32, 32, 0}}) {
        CBrightImageChannelBase ch;
        ch.Create(3, 2, c.askedBits, 0xFFFFFF);
        EXPECT_EQ(ch.BitsPerPixel(), c.bits) << c.askedBits;
        EXPECT_EQ(ch.TableSize(), c.table) << c.askedBits;
        EXPECT_EQ(ch.Stride(), (3 * c.bits + 31) / 32 * 4) << c.askedBits;
        EXPECT_EQ(ch.DataSize(), ch.Stride() * 2);
    }
    // A 24-bit background fills every pixel and the row padding.
    CBrightImageChannelBase ch;
    ch.Create(3, 1, 24, RGB(0x99, 0x66, 0x33));
    EXPECT_EQ(std::vector<uint8_t>(ch.Data().begin(), ch.Data().end()),
              (std::vector<uint8_t>{0x33, 0x66, 0x99, 0x33, 0x66, 0x99, 0x33, 0x66, 0x99, 0x99, 0x99, 0x99}));
    EXPECT_EQ(ch.GetPixel(-5, 9), RGB(0x99, 0x66, 0x33) | 0xFF000000u);  // clamped into the image

    // Nearest table entry: the first of equals.
    const uint32_t table[8] = {0x000000, 0x101010, 0x202020, 0x7F7F7F,
                               0xF0F0F0, 0xFFFFFF, 0x0000FF, 0x818181};
    CBrightImageChannelBase indexed;
    indexed.Create(2, 2, 8, 0x808080, FALSE, 8, table);
    EXPECT_EQ(indexed.TableSize(), 8);
    EXPECT_EQ(indexed.NearestTableIndex(0x808080), 3);
    EXPECT_EQ(indexed.BackgroundValue(), 3u);
    EXPECT_EQ(indexed.GetPixel(1, 1), 0xFF7F7F7Fu);
    EXPECT_EQ(indexed.GetPixel(0, 0) & 0xFFFFFF, 0x7F7F7Fu);
}

TEST(BrightImage, PixelsRoundTripInEveryDepth) {
    for (int bits : {1, 4, 8, 24, 32}) {
        CBrightImageChannelBase ch;
        ch.Create(5, 3, bits, 0, TRUE);
        const uint32_t value = bits == 1 ? 1 : bits == 4 ? 9 : bits == 8 ? 200 : 0x80112233;
        EXPECT_TRUE(ch.SetPixel(4, 2, value));
        EXPECT_FALSE(ch.SetPixel(5, 0, value));
        EXPECT_FALSE(ch.SetPixel(0, -1, value));
        const uint32_t got = ch.GetPixel(4, 2);
        if (bits == 24) {
            EXPECT_EQ(got, 0xFF112233u);
        } else if (bits == 32) {
            EXPECT_EQ(got, 0x80112233u);
        } else {
            EXPECT_EQ(got & 0xFF, value) << bits;  // grey table: entry i is (i, i, i)
        }
        EXPECT_EQ(ch.GetPixel(3, 2) & 0xFFFFFF, 0u) << bits;
    }
}

TEST(BrightImage, FromBitmapSources) {
    // 3 pixels at 24 bits: rows of 9 bytes arrive padded to 10 and are restrided to 12, then flipped.
    BitmapSource rgb{3, 2, 24, {}, {}};
    rgb.bits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0};
    CBrightImageChannelBase ch;
    ASSERT_TRUE(ch.FromBitmap(&rgb, TRUE));
    EXPECT_EQ(ch.Stride(), 12);
    EXPECT_EQ(ch.Data()[0], 11);  // bottom row first
    EXPECT_EQ(ch.Data()[12], 1);
    EXPECT_EQ(ch.GetPixel(0, 0), 0xFF010203u);  // bytes blue, green, red

    // 16 bits come as 24.
    BitmapSource sixteen{1, 1, 16, {0x00, 0xF8}, {}};
    ASSERT_TRUE(ch.FromBitmap(&sixteen, TRUE));
    EXPECT_EQ(ch.BitsPerPixel(), 24);
    EXPECT_EQ(ch.GetPixel(0, 0), 0xFF0000FFu);  // red

    // An indexed bitmap keeps its colour table.
    BitmapSource indexed{2, 1, 8, {0, 1}, {0x0000FF, 0x00FF00}};
    ASSERT_TRUE(ch.FromBitmap(&indexed, TRUE));
    EXPECT_EQ(ch.GetPixel(0, 0), 0x00FF0000u);  // COLORREF of blue; index 0 is the transparent one
    EXPECT_EQ(ch.GetPixel(1, 0), 0xFF00FF00u);

    EXPECT_FALSE(ch.FromBitmap(nullptr, TRUE));
    platform::Bitmap surface(2, 2);
    surface.SetPixel(0, 0, RGB(255, 0, 0));
    auto source = SourceOfBitmap(surface);
    ASSERT_TRUE(source);
    CBrightImage image;
    ASSERT_TRUE(image.FromBitmap(&*source));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Channel(0)->GetPixel(0, 0) & 0xFFFFFF, RGB(255, 0, 0));
}

TEST(BrightImage, DibRecordDropsAlphaOf32Bits) {
    CBrightImageChannelBase ch;
    ch.Create(2, 1, 32, 0);
    ch.SetPixel(1, 0, 0x7F010203);
    docmodel::DibRecord dib;
    ch.ToDibRecord(dib);
    EXPECT_EQ(dib.bitsPerPixel, 24);
    EXPECT_EQ(dib.rowStride, 8);
    EXPECT_EQ(dib.dataSize, 8u);
    EXPECT_EQ(std::vector<uint8_t>(dib.pixels.begin(), dib.pixels.begin() + 6),
              (std::vector<uint8_t>{0, 0, 0, 1, 2, 3}));
    docmodel::FreeDibRecord(dib);
    EXPECT_TRUE(dib.pixels.empty());
}

TEST(BrightImage, SavesTgaAndPcxOnly) {
    ScratchFolder dir;
    platform::Bitmap surface(3, 2);
    surface.SetPixel(0, 0, RGB(0, 0, 255));
    surface.SetPixel(2, 1, RGB(0, 255, 0));
    struct Case {
        const char* file;
        BOOL result;
    };
    for (const Case& c : {Case{"a.tga", 1}, Case{"a.PCX", 1}, Case{"a.png", 0}, Case{"a", 0}}) {
        const auto path = dir.path() / c.file;
        EXPECT_EQ(SaveBitmapViaImageKit(&surface, path.string(), 100), c.result) << c.file;
        EXPECT_EQ(std::filesystem::exists(path), c.result == 1) << c.file;
        if (!c.result) continue;
        auto bytes = FileBytes(path);
        auto p = c.file[2] == 't' ? platform::DecodeTga(bytes) : platform::DecodePcx(bytes);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->Pixel(0, 0), 0xFF0000FFu);
        EXPECT_EQ(p->Pixel(2, 1), 0xFF00FF00u);
    }
    // A bitmap that cannot be read is reported, and nothing is written.
    const auto none = dir.path() / "none.tga";
    platform::Bitmap null;
    EXPECT_FALSE(SaveBitmapViaImageKit(&null, none.string(), 100));
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(LoadPictureAsKBitmap("x.png", FALSE), nullptr);
}

}  // namespace
