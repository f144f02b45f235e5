#include "platform/image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "picture_fixtures.h"
#include "platform/bitmap.h"
#include "platform/metafile.h"
#include "platform/picture_bitmap.h"
#include "platform/tests/scratch.h"

using fixtures::Bytes;
using platform::DibRaster;
using platform::Picture;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

TEST(ImageDecode, FormatsThroughThePlugins) {
    const Bytes png = fixtures::Png(2, 2, {kRed, kGreen, kBlue, kWhite}, false);
    const Bytes pngAlpha = fixtures::Png(2, 2, {0x80FF0000, kGreen, 0x00000000, kWhite}, true);
    auto p = platform::DecodePicture(png);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 2);
    EXPECT_EQ(p->Height(), 2);
    EXPECT_EQ(p->FrameCount(), 1);
    EXPECT_FALSE(p->HasAlpha());
    EXPECT_EQ(p->BitsPerPixel(), 24);
    EXPECT_EQ(p->Pixel(0, 0), kRed);
    EXPECT_EQ(p->Pixel(1, 1), kWhite);

    auto a = platform::DecodePicture(pngAlpha);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->HasAlpha());
    EXPECT_EQ(a->BitsPerPixel(), 32);
    EXPECT_EQ(a->Pixel(0, 0) >> 24, 0x80u);
    EXPECT_EQ(a->Pixel(0, 1) >> 24, 0u);
}

TEST(ImageDecode, GifKeepsEveryFrameWithItsDelay) {
    const Bytes gif = fixtures::Gif({{{0, 1, 2, 3}, 10}, {{3, 2, 1, 0}, 25}});
    auto g = platform::DecodePicture(gif);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->FrameCount(), 2);
    EXPECT_EQ(g->Frame(0).delayMs, 100);
    EXPECT_EQ(g->Frame(1).delayMs, 250);
    EXPECT_EQ(g->Pixel(0, 0), kRed);
    g->SelectFrame(1);
    EXPECT_EQ(g->Pixel(0, 0), kWhite);
    EXPECT_EQ(g->Pixel(1, 1), kRed);
    g->SelectFrame(7);  // out of range: unchanged
    EXPECT_EQ(g->ActiveFrame(), 1);
}

TEST(ImageDecode, PackedDibGetsItsFileHeaderBack) {
    // 2x2, 8 bits, two palette entries, bottom-up rows padded to 4 bytes.
    Bytes dib;
    fixtures::Put32LE(dib, 40);
    fixtures::Put32LE(dib, 2);
    fixtures::Put32LE(dib, 2);
    fixtures::Put16LE(dib, 1);
    fixtures::Put16LE(dib, 8);
    for (int i = 0; i < 4; ++i) fixtures::Put32LE(dib, 0);
    fixtures::Put32LE(dib, 2);  // colours used
    fixtures::Put32LE(dib, 0);
    dib.insert(dib.end(), {0, 0, 255, 0, 255, 0, 0, 0});  // red, blue (B, G, R, 0)
    dib.insert(dib.end(), {1, 1, 0, 0, 0, 0, 0, 0});      // bottom row blue, top row red
    auto p = platform::DecodePackedDib(dib);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Pixel(0, 0), kRed);
    EXPECT_EQ(p->Pixel(1, 1), kBlue);

    // Rows that are not there are refused before anything is allocated for them.
    Bytes tall = dib;
    tall[8] = 2, tall[9] = 0, tall[10] = 0, tall[11] = 0xFF;  // 16777214 rows, top-down
    Bytes rle = dib;
    rle[16] = 1;                         // run-length: two bytes stand for at most 255 pixels
    rle[4] = 0, rle[5] = 0, rle[6] = 1;  // 65536 wide
    Bytes huge = dib;
    huge[4] = 0, huge[5] = 0, huge[6] = 0x60, huge[7] = 0x60;  // wide and tall: the row count times
    huge[8] = 0, huge[9] = 0, huge[10] = 0, huge[11] = 0x80;   // the row size passes 64 bits
    huge[14] = 32;
    EXPECT_FALSE(platform::DecodePackedDib(tall));
    EXPECT_FALSE(platform::DecodePackedDib(rle));
    EXPECT_FALSE(platform::DecodePackedDib(huge));
    EXPECT_FALSE(platform::DecodePackedDib(Bytes(dib.begin(), dib.end() - 1)));
    for (size_t cut : {0u, 3u, 20u, 44u})
        EXPECT_FALSE(platform::DecodePackedDib(Bytes(dib.begin(), dib.begin() + cut))) << cut;
}

TEST(ImageDecode, RefusesUnknownAndDamagedBytes) {
    const Bytes png = fixtures::Png(2, 2, {kRed, kGreen, kBlue, kWhite}, false);
    const Bytes cases[] = {
        {},
        {1, 2, 3, 4},
        Bytes(png.begin(), png.begin() + 30),  // cut inside IHDR
        {0x00, 0x00, 0x02, 0x00},              // a TGA head never reaches the plugins
    };
    for (const auto& c : cases) EXPECT_FALSE(platform::DecodePicture(c)) << c.size();
}

Bytes GradientJpeg(int w, int h) {
    Picture p(w, h, 24, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | 0x40);
    Bytes out;
    EXPECT_TRUE(platform::EncodePicture(p, "image/jpeg", out));
    return out;
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

TEST(ImageDecode, JpegToSizeAgreesWithTheWholeDecodeResampled) {
    const Bytes jpeg = GradientJpeg(160, 96);
    EXPECT_EQ(platform::PictureSize(jpeg), (std::pair{160, 96}));
    const auto whole = platform::DecodePicture(jpeg);
    ASSERT_TRUE(whole);
    // Reduced by 4 in the decoder, then resampled; and not reduced at all.
    for (const auto [w, h] : {std::pair{40, 24}, {37, 21}, {160, 96}, {200, 120}}) {
        const auto fast = platform::DecodeJpegToSize(jpeg, w, h);
        const auto slow = whole->Resampled(w, h);
        ASSERT_TRUE(fast && slow) << w;
        ASSERT_EQ(fast->Width(), w);
        ASSERT_EQ(fast->Height(), h);
        EXPECT_FALSE(fast->HasAlpha());
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) worst = std::max(worst, ChannelDistance(fast->Pixel(x, y), slow->Pixel(x, y)));
        EXPECT_LE(worst, w >= 160 ? 0 : 6) << w;
    }
    const Bytes png = fixtures::Png(2, 2, {kRed, kGreen, kBlue, kWhite}, false);
    EXPECT_EQ(platform::PictureSize(png), (std::pair{2, 2}));
    EXPECT_FALSE(platform::DecodeJpegToSize(png, 1, 1));  // only JPEGs take this road
    EXPECT_FALSE(platform::DecodeJpegToSize(jpeg, 0, 10));
    EXPECT_FALSE(platform::DecodeJpegToSize(Bytes(jpeg.begin(), jpeg.begin() + 8), 10, 10));
    EXPECT_FALSE(platform::PictureSize(Bytes{1, 2, 3}));
}

// Written by the toolkit's own writer, as pictures from elsewhere are.
Bytes Written(const QImage& image, const char* format, bool progressive = false) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return Bytes(data.begin(), data.end());
}

// Decoded JPEGs hold the toolkit's own decode pixel for pixel, whichever road their rows took: baseline
// and progressive colour, grey, odd sizes, and a file cut short.
TEST(ImageDecode, JpegPixelsAreTheToolkitsDecode) {
    QImage rgb(301, 77, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) rgb.setPixel(x, y, qRgb(x * 255 / 301, (x ^ y) & 0xFF, y * 3));
    const QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    Bytes cut = Written(rgb, "jpeg");
    cut.resize(cut.size() * 2 / 3);
    for (const Bytes& bytes : {Written(rgb, "jpeg"), Written(rgb, "jpeg", true), Written(grey, "jpeg"),
                               Written(rgb.copy(0, 0, 1, 1), "jpeg"), cut}) {
        QImage expected;
        ASSERT_TRUE(expected.loadFromData(bytes.data(), int(bytes.size()), "jpeg"));
        expected = expected.convertToFormat(QImage::Format_ARGB32);
        const auto decoded = platform::DecodePicture(bytes);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->Width(), expected.width());
        ASSERT_EQ(decoded->Height(), expected.height());
        EXPECT_FALSE(decoded->HasAlpha());
        int differ = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) differ += decoded->Pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differ, 0) << bytes.size();
    }
}

TEST(ImageDecode, SizesReadFromHeadersAreTheDecodersAndDamagedHeadersAreLeftToIt) {
    QImage rgb(37, 21, QImage::Format_RGB32), grey(5, 300, QImage::Format_Grayscale8);
    rgb.fill(Qt::darkCyan);
    grey.fill(90);
    QImage palette = rgb.convertToFormat(QImage::Format_Indexed8);
    QImage deep(9, 4, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30, 40));
    const Bytes jpeg = Written(rgb, "jpeg");
    for (const Bytes& bytes : {jpeg, Written(rgb, "jpeg", true), Written(grey, "jpeg"), Written(rgb, "png"),
                               Written(palette, "png"), Written(deep, "png"), Written(grey, "png")}) {
        const auto decoded = platform::DecodePicture(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(platform::PictureSize(bytes), (std::pair{decoded->Width(), decoded->Height()}));
        // Read by us: the plugins are not asked.
        EXPECT_EQ(platform::HeaderPictureSize(bytes), platform::PictureSize(bytes));
    }
    // A JPEG cut before its first scan, a PNG whose header does not match its check: no size.
    const size_t scan = [&] {
        for (size_t i = 2; i + 1 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i;
        return size_t{0};
    }();
    ASSERT_GT(scan, 0u);
    EXPECT_FALSE(platform::PictureSize(Bytes(jpeg.begin(), jpeg.begin() + long(scan))));
    Bytes png = Written(rgb, "png");
    png[29] ^= 1;
    EXPECT_FALSE(platform::PictureSize(png));
}

TEST(ImageEncode, ByMimeType) {
    Picture p(3, 2, 24, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) p.SetPixel(x, y, x == 0 ? kRed : kBlue);
    for (const char* mime : {"image/png", "image/bmp", "image/tiff", "image/jpeg", "image/gif"}) {
        Bytes out;
        ASSERT_TRUE(platform::EncodePicture(p, mime, out)) << mime;
        auto back = platform::DecodePicture(out);
        ASSERT_TRUE(back) << mime;
        EXPECT_EQ(back->Width(), 3);
        EXPECT_EQ(back->Height(), 2);
        if (std::string(mime) != "image/jpeg") {
            EXPECT_EQ(back->Pixel(0, 1), kRed) << mime;
        }
    }
    Bytes out;
    EXPECT_FALSE(platform::EncodePicture(p, "image/x-unknown", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(platform::EncodePicture(Picture(), "image/png", out));
}

TEST(Picture, CropAndResample) {
    Picture p(4, 4, 24, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.SetPixel(x, y, x < 2 ? kRed : kBlue);
    auto c = p.Crop(1, 1, 2, 3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Width(), 2);
    EXPECT_EQ(c->Height(), 3);
    EXPECT_EQ(c->Pixel(0, 0), kRed);
    EXPECT_EQ(c->Pixel(1, 0), kBlue);
    EXPECT_EQ(p.Crop(3, 3, 5, 5)->Width(), 1);  // clipped
    EXPECT_FALSE(p.Crop(4, 0, 1, 1));
    EXPECT_FALSE(p.Crop(0, 0, 0, 1));

    auto r = p.Resampled(8, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Width(), 8);
    EXPECT_EQ(r->Pixel(0, 0), kRed);
    EXPECT_EQ(r->Pixel(7, 1), kBlue);
    EXPECT_FALSE(p.Resampled(0, 3));
}

// --- TGA ---------------------------------------------------------------------------------------------

Bytes TgaHead(uint8_t type, int mapLength, int mapDepth, int w, int h, int depth, uint8_t descriptor) {
    Bytes b = {0, static_cast<uint8_t>(mapLength ? 1 : 0), type};
    fixtures::Put16LE(b, 0);
    fixtures::Put16LE(b, mapLength);
    b.push_back(static_cast<uint8_t>(mapDepth));
    fixtures::Put32LE(b, 0);
    fixtures::Put16LE(b, w);
    fixtures::Put16LE(b, h);
    b.push_back(static_cast<uint8_t>(depth));
    b.push_back(descriptor);
    return b;
}

Bytes Cat(Bytes a, std::initializer_list<uint8_t> tail) {
    a.insert(a.end(), tail);
    return a;
}

TEST(Tga, DecodesItsVariants) {
    struct Case {
        const char* what;
        Bytes file;
        bool alpha;
        uint32_t topLeft, bottomRight;
    };
    const Case cases[] = {
        {"24-bit, bottom-up",
         Cat(TgaHead(2, 0, 0, 2, 2, 24, 0), {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0}), false, kRed,
         kBlue},
        {"32-bit alpha, top-down", Cat(TgaHead(2, 0, 0, 1, 2, 32, 0x28), {0, 0, 255, 0x40, 255, 0, 0, 255}),
         true, 0x40FF0000, kBlue},
        {"run-length 24-bit",
         Cat(TgaHead(10, 0, 0, 2, 2, 24, 0x20), {0x81, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0}), false, kRed,
         kBlue},
        {"colour-mapped", Cat(TgaHead(1, 2, 24, 2, 1, 8, 0x20), {0, 0, 255, 255, 0, 0, 0, 1}), false, kRed,
         kBlue},
        {"run-length colour-mapped", Cat(TgaHead(9, 2, 24, 2, 1, 8, 0x20), {0, 0, 255, 255, 0, 0, 0x81, 1}),
         false, kBlue, kBlue},
        {"grey", Cat(TgaHead(3, 0, 0, 2, 1, 8, 0x20), {0, 255}), false, 0xFF000000, kWhite},
        {"16-bit", Cat(TgaHead(2, 0, 0, 1, 1, 16, 0), {0x00, 0x7C}), false, kRed, kRed},
    };
    for (const auto& c : cases) {
        auto p = platform::DecodeTga(c.file);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->HasAlpha(), c.alpha) << c.what;
        EXPECT_EQ(p->Pixel(0, 0), c.topLeft) << c.what;
        EXPECT_EQ(p->Pixel(p->Width() - 1, p->Height() - 1), c.bottomRight) << c.what;
    }
}

TEST(Tga, RefusesDamagedFiles) {
    const Bytes good = Cat(TgaHead(2, 0, 0, 2, 2, 24, 0), {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0});
    const Bytes cases[] = {
        {},
        Bytes(good.begin(), good.end() - 1),                             // one byte short
        Cat(TgaHead(10, 0, 0, 0xFFFF, 0xFFFF, 24, 0), {0xFF, 1, 2, 3}),  // huge run-length claim
        TgaHead(2, 0, 0, 0, 5, 24, 0),                                   // no width
        Cat(TgaHead(2, 0, 0, 1, 1, 12, 0), {1, 2}),                      // odd depth
        Cat(TgaHead(1, 0, 0, 1, 1, 8, 0), {0}),                          // mapped without a map
        Cat(TgaHead(4, 0, 0, 1, 1, 8, 0), {0}),                          // unknown type
    };
    for (const auto& c : cases) EXPECT_FALSE(platform::DecodeTga(c)) << c.size();
    // An index beyond the map decodes as black rather than reading past it.
    auto p = platform::DecodeTga(Cat(TgaHead(1, 1, 24, 1, 1, 8, 0), {0, 0, 255, 9}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Pixel(0, 0), 0xFF000000u);
}

// --- Round trips of both formats -------------------------------------------------------------------

DibRaster MakeRaster(int width, int height, int bits) {
    DibRaster r{width, height, bits, {}, {}};
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i)
            r.palette.push_back(static_cast<uint32_t>(i * 0x0F1F3F) & 0xFFFFFF);
    r.rows.assign(static_cast<size_t>(r.Stride()) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* row = r.rows.data() + y * r.Stride();
            const unsigned v =
                (x * 7 + y * 3 + (x > width / 2 ? 0 : x * y)) & ((1u << std::min(bits, 8)) - 1);
            switch (bits) {
                case 1:
                    row[x >> 3] |= static_cast<uint8_t>(v << (7 - (x & 7)));
                    break;
                case 4:
                    row[x >> 1] |= static_cast<uint8_t>((x & 1) ? v : v << 4);
                    break;
                case 8:
                    row[x] = static_cast<uint8_t>(v);
                    break;
                default:
                    row[3 * x] = static_cast<uint8_t>(v);
                    row[3 * x + 1] = static_cast<uint8_t>(x < 3 ? 0xC7 : v * 2);  // runs and values >= 0xC0
                    row[3 * x + 2] = static_cast<uint8_t>(y * 40);
            }
        }
    return r;
}

uint32_t ExpectedPixel(const DibRaster& r, int x, int y) {
    const uint8_t* row = r.rows.data() + (r.height - 1 - y) * r.Stride();
    if (r.bitsPerPixel == 24)
        return 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    unsigned index = r.bitsPerPixel == 8   ? row[x]
                     : r.bitsPerPixel == 4 ? ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4)
                                           : (row[x >> 3] >> (7 - (x & 7))) & 1;
    return 0xFF000000u | r.palette[index];
}

TEST(TgaPcx, RoundTripEveryDepth) {
    for (int bits : {1, 4, 8, 24})
        for (int width : {1, 7, 130}) {
            const DibRaster r = MakeRaster(width, 5, bits);
            const std::pair<const char*, Bytes> files[] = {{"tga", platform::EncodeTga(r)},
                                                           {"tga rle", platform::EncodeTga(r, true)},
                                                           {"pcx", platform::EncodePcx(r)}};
            for (const auto& [what, file] : files) {
                ASSERT_FALSE(file.empty()) << what;
                auto p = std::string(what).starts_with("tga") ? platform::DecodeTga(file)
                                                              : platform::DecodePcx(file);
                ASSERT_TRUE(p) << what << " " << bits << " " << width;
                ASSERT_EQ(p->Width(), width);
                ASSERT_EQ(p->Height(), 5);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(p->Pixel(x, y), ExpectedPixel(r, x, y))
                            << what << " bits " << bits << " at " << x << "," << y;
            }
        }
}

TEST(TgaPcx, EncodersRefuseMalformedRasters) {
    DibRaster bad = MakeRaster(4, 4, 24);
    bad.rows.resize(10);
    DibRaster depth = MakeRaster(4, 4, 24);
    depth.bitsPerPixel = 16;
    for (const auto& r : {bad, depth, DibRaster{}}) {
        EXPECT_TRUE(platform::EncodeTga(r).empty());
        EXPECT_TRUE(platform::EncodePcx(r).empty());
    }
}

TEST(Pcx, RefusesDamagedFiles) {
    const Bytes good = platform::EncodePcx(MakeRaster(9, 3, 8));
    Bytes wrongMaker = good;
    wrongMaker[0] = 0x0B;
    Bytes huge = good;
    huge[10] = huge[11] = 0xFF;  // xMax
    huge[66] = huge[67] = 0xFF;  // bytes per line
    const Bytes cases[] = {{},
                           Bytes(good.begin(), good.begin() + 127),
                           Bytes(good.begin(), good.begin() + 140),
                           wrongMaker,
                           huge};
    for (const auto& c : cases) EXPECT_FALSE(platform::DecodePcx(c)) << c.size();
}

}  // namespace

namespace {

// The surfaces' PNG files read back as the pixels drawn: opaque ones as RGB, others with straight alpha.
TEST(SavePng, ReadsBackAsDrawn) {
    ScratchFolder dir;
    platform::Bitmap opaque(37, 5), clear(3, 2, true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) opaque.SetPixel(x, y, RGB(x * 7, y * 50, 255 - x));
    clear.Fill(0x80402000);  // premultiplied: straight colour 0x80804000
    clear.SetPixel(2, 1, RGB(1, 2, 3));
    const auto path = [&](const char* name) { return (dir.path() / name).string(); };
    ASSERT_TRUE(platform::SavePng(opaque, path("a.png")));
    ASSERT_TRUE(platform::SavePng(clear, path("b.png")));
    const auto a = platform::DecodePictureFile(path("a.png")), b = platform::DecodePictureFile(path("b.png"));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->HasAlpha());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(a->Pixel(x, y), opaque.GetArgb(x, y)) << x << "," << y;
    EXPECT_TRUE(b->HasAlpha());
    EXPECT_EQ(b->Pixel(0, 0), 0x80804000u);
    EXPECT_EQ(b->Pixel(2, 1), 0xFF010203u);
    EXPECT_FALSE(platform::SavePng(opaque, path("missing/c.png")));
    EXPECT_FALSE(platform::SavePng(platform::Bitmap(), path("d.png")));
}

}  // namespace

namespace {

// Pictures hold straight alpha, bitmaps premultiplied: the conversions both ways, opaque pictures
// without an alpha channel.
TEST(PictureBitmap, AlphaIsPremultipliedOnTheWayInAndUndoneOnTheWayOut) {
    Picture p(3, 1, 32, true);
    p.SetPixel(0, 0, 0xFF123456);
    p.SetPixel(1, 0, 0x80FF8040);
    p.SetPixel(2, 0, 0x00123456);
    const platform::Bitmap b = platform::ToBitmap(p);
    ASSERT_TRUE(b.HasAlpha());
    EXPECT_EQ(b.GetArgb(0, 0), 0xFF123456u);
    EXPECT_EQ(b.GetArgb(1, 0), 0x80804020u);
    EXPECT_EQ(b.GetArgb(2, 0), 0u);
    const Picture back = platform::FromBitmap(b);
    EXPECT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(back.Pixel(1, 0), 0x80FF8040u);
    EXPECT_EQ(back.Pixel(2, 0), 0u);

    Picture opaque(2, 1, 24, false);
    opaque.SetPixel(0, 0, 0x00ABCDEF);  // no alpha channel: the alpha byte does not count
    const platform::Bitmap o = platform::ToBitmap(opaque);
    EXPECT_FALSE(o.HasAlpha());
    EXPECT_EQ(o.GetArgb(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(platform::FromBitmap(o).Pixel(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(platform::FromBitmap(o).BitsPerPixel(), 24);
}

}  // namespace
