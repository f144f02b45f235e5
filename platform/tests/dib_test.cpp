/*
 * Builds packed bitmaps byte by byte and checks the pixels ParsePackedDib returns for them, or
 * that it returns nothing. Put writes single fields, Info makes a header from them, and Cat
 * appends what follows it in memory: masks or palette first, then the rows. Expected pixels are
 * ARGB with the picture's top row first, whichever way the rows were stored.
 */
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Appends the low byte first, as bitmap headers store numbers: Put(v, 40, 4) gives 40, 0, 0, 0.
// Keep `bytes` at 4 or less, since shifting a 32-bit value by 32 is undefined.
void Put(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// A 40-byte info header (width, height, bit count, compression, colours used) followed by `extra`.
std::vector<uint8_t> Info(int w, int h, int bits, uint32_t comp = 0, uint32_t used = 0) {
    std::vector<uint8_t> v;
    Put(v, 40, 4), Put(v, uint32_t(w), 4), Put(v, uint32_t(h), 4), Put(v, 1, 2), Put(v, bits, 2);
    // The image size field stays 0, so the parser has to work out the length of the rows from
    // width, height and bit count.
    Put(v, comp, 4), Put(v, 0, 4), Put(v, 0, 4), Put(v, 0, 4), Put(v, used, 4), Put(v, 0, 4);
    return v;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

TEST(Dib, EveryBitDepth) {
    // Two pixels wide, two rows, bottom-up: the stored first row is the picture's bottom row.
    const std::vector<uint8_t> pal2 = {0, 0, 0, 0, 255, 255, 255, 0};
    // Entries are blue, green, red and an unused byte, so the indexes mean red, blue, black,
    // white. The stored rows 0x01 and 0x32 read as red, blue below white, black.
    const std::vector<uint8_t> pal4 = {0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    // Each row is padded to four bytes: two 24-bit pixels take 6 bytes and 2 of padding. The
    // unused fourth byte of palette entries and 32-bit pixels is 0 here, yet the expected pixels
    // are opaque.
    struct Case {
        const char* name;
        std::vector<uint8_t> dib;
        std::vector<uint32_t> expect;  // top-down
    } cases[] = {
        {"1 bit",
         Cat(Cat(Info(2, 2, 1), pal2), {0x80, 0, 0, 0, 0x40, 0, 0, 0}),
         {kBlack, kWhite, kWhite, kBlack}},
        {"4 bits",
         Cat(Cat(Info(2, 2, 4, 0, 4), pal4), {0x01, 0, 0, 0, 0x32, 0, 0, 0}),
         {kWhite, kBlack, kRed, kBlue}},
        {"8 bits",
         Cat(Cat(Info(2, 2, 8, 0, 2), pal2), {1, 0, 0, 0, 0, 1, 0, 0}),
         {kBlack, kWhite, kWhite, kBlack}},
        {"16 bits 5-5-5",
         Cat(Info(2, 2, 16), {0x00, 0x7C, 0x1F, 0x00, 0xFF, 0x7F, 0, 0}),
         {kWhite, kBlack, kRed, kBlue}},
        {"16 bits 5-6-5 fields",
         Cat(Cat(Info(2, 2, 16, 3), {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}),
             {0x00, 0xF8, 0x1F, 0x00, 0xFF, 0xFF, 0, 0}),
         {kWhite, kBlack, kRed, kBlue}},
        {"24 bits",
         Cat(Info(2, 2, 24), {0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}),
         {kWhite, kBlack, kRed, kBlue}},
        {"32 bits",
         Cat(Info(2, 2, 32), {0, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}),
         {kWhite, kBlack, kRed, kBlue}},
    };
    for (const Case& k : cases) {
        const auto img = ParsePackedDib(k.dib);
        ASSERT_TRUE(img) << k.name;
        EXPECT_EQ(img->pixels, k.expect) << k.name;
    }
}

TEST(Dib, AlphaFieldsTopDownAndCoreHeader) {
    // The negative height stores the top row first. Four masks follow the header, for red, green,
    // blue and alpha, so the pixel 00 00 FF 80 reads as 0x80FF0000, its red not scaled by its
    // alpha.
    auto v = Cat(Info(1, -2, 32, 6), {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF});
    v = Cat(v, {0x00, 0x00, 0xFF, 0x80, 0xFF, 0x00, 0x00, 0xFF});
    const auto img = ParsePackedDib(v);
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->hasAlpha);
    EXPECT_FALSE(img->bottomUp);
    EXPECT_EQ(img->pixels, (std::vector<uint32_t>{0x80FF0000, 0xFF0000FF}));

    std::vector<uint8_t> core;
    // This older 12-byte header has 16-bit sizes and no count of colours used, so an 8-bit image
    // carries all 256 palette entries.
    Put(core, 12, 4), Put(core, 1, 2), Put(core, 1, 2), Put(core, 1, 2), Put(core, 8, 2);
    core = Cat(core, std::vector<uint8_t>(256 * 3, 0));
    // Entries are stored blue, green, red, hence the + 2: byte 12 + 21 + 2 = 35.
    core[12 + 3 * 7 + 2] = 255;  // palette entry 7 red (three bytes each)
    core = Cat(core, {7, 0, 0, 0});
    const auto c = ParsePackedDib(core);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pixels, (std::vector<uint32_t>{kRed}));
}

TEST(Dib, DamagedInputIsRefused) {
    // Two 24-bit pixels fill 6 bytes, padded to 8, so the two rows need exactly these 16 bytes and
    // losing one is already too short.
    const auto good = Cat(Info(2, 2, 24), std::vector<uint8_t>(16, 0));
    // Spare bytes after most headers keep a case from failing merely for being short. The huge
    // width needs 24 * 2^30 bits a row, which wraps to 0 in 32 bits and would then seem to fit.
    // The most negative height has no positive int to be turned into.
    struct Case {
        const char* name;
        std::vector<uint8_t> dib;
    } cases[] = {
        {"empty", {}},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"short rows", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"bit count 7", Cat(Info(2, 2, 7), std::vector<uint8_t>(64, 0))},
        {"zero width", Cat(Info(0, 2, 24), std::vector<uint8_t>(64, 0))},
        {"huge width", Cat(Info(1 << 30, 1, 24), std::vector<uint8_t>(64, 0))},
        {"compressed", Cat(Info(2, 2, 8, 1), std::vector<uint8_t>(2048, 0))},
        {"header size 20", Cat({20, 0, 0, 0}, std::vector<uint8_t>(64, 0))},
        {"missing masks", Info(2, 2, 16, 3)},
        {"most negative height", Cat(Info(1, int(0x80000000u), 24), std::vector<uint8_t>(64, 0))},
    };
    for (const Case& k : cases) EXPECT_FALSE(ParsePackedDib(k.dib)) << k.name;
    // The undamaged bitmap still parses, which shows that the cuts made from it above are what
    // gets refused.
    EXPECT_TRUE(ParsePackedDib(good));
}

}  // namespace
