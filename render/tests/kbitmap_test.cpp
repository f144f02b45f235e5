#include "render/kbitmap.h"

#include <gtest/gtest.h>

#include "platform/picture_bitmap.h"
#include "platform/services.h"
#include "platform/tests/picture_fixtures.h"
#include "platform/tests/scratch.h"
#include "render/gdipluspainter.h"
#include "render/src/picture_drawing.h"
#include "testsupport.h"

using render::BandsFor;
using render::CBrightImageChannelBase;
using render::CopyBitmap;
using render::CreateFilledScreenBitmap;
using render::GetBitmapSize;
using render::GetGdiplusImageSize;
using render::KBitmap;
using render::KGdiPlusPainter;
using render::KPainter;
using render::LoadIconImage;
using render::ResolveIconPath;
using render::SetPictureFromBitmap;
using render::StretchBands;
using render::StretchBitmap;
using render::StretchBltBanded;
using render::StretchBltSafe;
using render::ToGrayColor;

using platform::Bitmap;
using platform::Picture;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kBlack = 0;

Bitmap Solid(int w, int h, COLORREF left, COLORREF right, bool alpha = false) {
    Bitmap b(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, x < w / 2 ? left : right);
    return b;
}

std::unique_ptr<Picture> PictureOf(int w, int h, uint32_t left, uint32_t right) {
    auto p = std::make_unique<Picture>(w, h, 32, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->SetPixel(x, y, x < w / 2 ? left : right);
    return p;
}

// A 24-bit packed DIB of 2 x 1 pixels: blue, green.
const std::vector<uint8_t>& TwoPixelDib() {
    static const std::vector<uint8_t> dib = [] {
        std::vector<uint8_t> b;
        fixtures::Put32LE(b, 40);
        fixtures::Put32LE(b, 2);
        fixtures::Put32LE(b, 1);
        fixtures::Put16LE(b, 1);
        fixtures::Put16LE(b, 24);
        for (int i = 0; i < 6; ++i) fixtures::Put32LE(b, 0);
        b.insert(b.end(), {255, 0, 0, 0, 255, 0, 0, 0});
        return b;
    }();
    return dib;
}

struct KindCase {
    const char* what;
    std::function<std::unique_ptr<KBitmap>()> make;
    COLORREF canvas;
    COLORREF gdiLeft, gdiRight;          // at the middle of the left and right halves of an 8 x 4 draw
    COLORREF gdiPlusLeft, gdiPlusRight;  // the same through the anti-aliased painter
};

std::vector<KindCase> KindCases() {
    auto withHandle = [](int kind, int value, Bitmap handle) {
        auto b = std::make_unique<KBitmap>(kind, value);
        b->Attach(std::move(handle));
        return b;
    };
    return {
        {"plain", [=] { return withHandle(1, 0, Solid(8, 4, kRed, kBlue)); }, kWhite, kRed, kBlue, kRed,
         kBlue},
        {"per-pixel alpha",
         [=] {
             Bitmap b(8, 4, true);
             b.Fill(0x80800000);  // red at half strength, premultiplied
             return withHandle(2, 0, b);
         },
         kWhite, RGB(255, 127, 127), RGB(255, 127, 127), RGB(255, 127, 127), RGB(255, 127, 127)},
        {"masked",
         [=] {
             auto b = std::make_unique<KBitmap>(3, Solid(8, 4, kBlack, kWhite));
             b->Attach(Solid(8, 4, kRed, kBlack));
             return b;
         },
         kGreen, kRed, kGreen, kRed, kBlack},
        {"masked without mask", [=] { return withHandle(3, 0, Solid(8, 4, kRed, kBlack)); }, kBlue,
         RGB(255, 0, 255), kBlue, kRed, kBlack},
        {"colour key", [=] { return withHandle(4, kGreen, Solid(8, 4, kGreen, kRed)); }, kWhite, kWhite, kRed,
         kGreen, kRed},
        {"constant alpha 0", [=] { return withHandle(5, 0, Solid(8, 4, kRed, kRed)); }, kWhite, kWhite,
         kWhite, kRed, kRed},
        {"constant alpha 128", [=] { return withHandle(5, 128, Solid(8, 4, kBlack, kBlack)); }, kWhite,
         RGB(127, 127, 127), RGB(127, 127, 127), kBlack, kBlack},
        {"image",
         [=] {
             auto b = std::make_unique<KBitmap>();
             b->SetGdiplusBitmap(PictureOf(8, 4, 0xFFFF0000, 0x00000000), 1);
             return b;
         },
         kGreen, kRed, kWhite, kRed, kGreen},
    };
}

bool Near(COLORREF a, COLORREF b) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
    return true;
}

TEST(KBitmap, EachKindThroughEachPainter) {
    for (const auto& c : KindCases()) {
        Canvas gdi(12, 6);
        gdi.bmp.Fill(0xFF000000u | (GetRValue(c.canvas) << 16) | (GetGValue(c.canvas) << 8) |
                     GetBValue(c.canvas));
        KPainter gdiPainter(&gdi.dc, TRUE);
        const RECT dst{2, 1, 10, 5};
        auto bitmap = c.make();
        EXPECT_EQ(bitmap->Draw(gdiPainter, 0, &dst, nullptr, platform::SRCCOPY, 0, 0, 0, -1), 1) << c.what;
        EXPECT_TRUE(Near(gdi.bmp.GetPixel(3, 2), c.gdiLeft))
            << c.what << " gdi left " << std::hex << gdi.bmp.GetPixel(3, 2);
        EXPECT_TRUE(Near(gdi.bmp.GetPixel(8, 2), c.gdiRight))
            << c.what << " gdi right " << std::hex << gdi.bmp.GetPixel(8, 2);
        EXPECT_EQ(gdi.bmp.GetPixel(11, 5), c.canvas) << c.what;

        Canvas plus(12, 6);
        plus.bmp.Fill(0xFF000000u | (GetRValue(c.canvas) << 16) | (GetGValue(c.canvas) << 8) |
                      GetBValue(c.canvas));
        KGdiPlusPainter plusPainter(&plus.bmp);
        EXPECT_EQ(bitmap->Draw(plusPainter, 0, &dst, nullptr, platform::SRCCOPY, 0, 0, 0, -1), 1) << c.what;
        EXPECT_TRUE(Near(plus.bmp.GetPixel(3, 2), c.gdiPlusLeft))
            << c.what << " gdi+ left " << std::hex << plus.bmp.GetPixel(3, 2);
        EXPECT_TRUE(Near(plus.bmp.GetPixel(8, 2), c.gdiPlusRight))
            << c.what << " gdi+ right " << std::hex << plus.bmp.GetPixel(8, 2);
        EXPECT_EQ(plus.bmp.GetPixel(11, 5), c.canvas) << c.what;
    }
}

TEST(KBitmap, PackedDibDrawsOnTheDcAndAnswersZero) {
    Canvas gdi(6, 2);
    KPainter painter(&gdi.dc, TRUE);
    KBitmap dib(TwoPixelDib(), {});
    const RECT dst{0, 0, 4, 2};
    EXPECT_EQ(dib.Draw(painter, 0, &dst, nullptr, platform::SRCCOPY, 0, 0, 0, -1), 0);
    EXPECT_EQ(gdi.bmp.GetPixel(0, 0), kBlue);
    EXPECT_EQ(gdi.bmp.GetPixel(3, 1), kGreen);
    EXPECT_EQ(gdi.bmp.GetPixel(5, 0), kWhite);
    EXPECT_TRUE(dib.HasImage());
}

// Both painters on white 12 x 12 surfaces, used through the common interface.
struct BothPainters {
    Canvas gdi{12, 12};
    Bitmap plusSurface = Canvas::Fixed96(12, 12);
    KPainter gdiPainter{&gdi.dc, TRUE};
    KGdiPlusPainter plusPainter{&plusSurface};
    KPainter& Gdi() { return gdiPainter; }
    KPainter& Plus() { return plusPainter; }
};

TEST(KBitmap, PictureAttributesThroughEachPainter) {
    const COLORREF original = RGB(40, 120, 200);
    struct Case {
        const char* what;
        int mode, brightness, contrast, colour;
        COLORREF plus;  // the GDI painter ignores the attributes and draws the original
    };
    const Case cases[] = {
        {"none", 0, 0, 0, -1, original},
        {"greyscale", 1, 0, 0, -1, RGB(105, 105, 105)},
        {"recoloured", 1, 0, 0, int(kBlue), kBlue},
        {"black and white of the grey", 2, 0, 0, -1, kBlack},
        {"brightness 50", 0, 50, 0, -1, RGB(167, 247, 255)},
        {"contrast 100", 0, 0, 100, -1, RGB(0, 0, 255)},
        {"contrast -100", 0, 0, -100, -1, RGB(128, 128, 128)},
        {"brightness 20, contrast 50", 0, 20, 50, -1, RGB(71, 111, 255)},
    };
    const uint32_t argb = 0xFF000000u | (40u << 16) | (120u << 8) | 200u;
    for (const auto& c : cases) {
        KBitmap image;
        image.SetGdiplusBitmap(PictureOf(4, 4, argb, argb), 1);
        KBitmap handle;
        handle.Attach(Solid(4, 4, original, original));
        const RECT dst{2, 2, 10, 10};
        for (KBitmap* b : {&image, &handle}) {
            const bool hasImage = b == &image;
            BothPainters p;
            EXPECT_EQ(p.Gdi().DrawKBitmap(b, &dst, nullptr, platform::SRCCOPY, 0, c.mode, c.brightness,
                                          c.contrast, c.colour),
                      1);
            EXPECT_EQ(p.Plus().DrawKBitmap(b, &dst, nullptr, platform::SRCCOPY, 0, c.mode, c.brightness,
                                           c.contrast, c.colour),
                      1);
            EXPECT_EQ(p.gdi.bmp.GetPixel(5, 5), original) << c.what;
            // The handle has no colour of its own to recolour with: it goes grey instead.
            const COLORREF want = !hasImage && c.colour >= 0 ? RGB(105, 105, 105) : c.plus;
            EXPECT_TRUE(Near(p.plusSurface.GetPixel(5, 5), want))
                << c.what << (hasImage ? " image " : " handle ") << std::hex << p.plusSurface.GetPixel(5, 5);
            EXPECT_EQ(p.plusSurface.GetPixel(11, 11), kWhite) << c.what;
        }
        // The picture slot itself: nothing on the GDI painter, the adjusted picture on the other.
        BothPainters p;
        const Picture picture = *PictureOf(4, 4, argb, argb);
        EXPECT_EQ(p.Gdi().DrawPictureWithAttributes(&picture, &dst, nullptr, 0, 0, c.mode, c.brightness,
                                                    c.contrast, c.colour),
                  1);
        EXPECT_EQ(p.gdi.bmp.GetPixel(5, 5), kWhite) << c.what;
        EXPECT_EQ(p.Plus().DrawPictureWithAttributes(&picture, &dst, nullptr, 0, 0, c.mode, c.brightness,
                                                     c.contrast, c.colour),
                  1);
        EXPECT_TRUE(Near(p.plusSurface.GetPixel(5, 5), c.plus)) << c.what;
    }
    BothPainters p;
    EXPECT_EQ(p.Plus().DrawPictureWithAttributes(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(p.Plus().DrawKBitmap(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, -1), 0);
    KBitmap empty;
    const RECT dst{0, 0, 4, 4};
    EXPECT_EQ(p.Plus().DrawKBitmap(&empty, &dst, nullptr, 0, 0, 0, 0, 0, -1), 0);
}

TEST(KBitmap, AtItsOwnSizeAndPatternTilesThroughEachPainter) {
    KBitmap b;
    b.Attach(Solid(4, 2, kRed, kBlue));
    Bitmap tile = Solid(2, 2, kRed, kRed);
    const RECT area{0, 6, 4, 10};
    struct Case {
        const char* what;
        KPainter& (BothPainters::*painter)();
        COLORREF (*pixel)(BothPainters&, int, int);
        COLORREF tiled;
    };
    const Case cases[] = {
        {"gdi", &BothPainters::Gdi, [](BothPainters& p, int x, int y) { return p.gdi.bmp.GetPixel(x, y); },
         kRed},
        {"gdi+", &BothPainters::Plus,
         [](BothPainters& p, int x, int y) { return p.plusSurface.GetPixel(x, y); }, RGB(255, 127, 127)},
    };
    for (const auto& c : cases) {
        BothPainters both;
        KPainter& p = (both.*c.painter)();
        EXPECT_EQ(p.DrawKBitmapAt(&b, 3, 1, platform::SRCCOPY, 0), 1) << c.what;
        EXPECT_EQ(c.pixel(both, 3, 1), kRed) << c.what;
        EXPECT_EQ(c.pixel(both, 6, 2), kBlue) << c.what;
        EXPECT_EQ(c.pixel(both, 7, 1), kWhite) << c.what;  // the bitmap's own width and no more
        EXPECT_EQ(c.pixel(both, 3, 3), kWhite) << c.what;
        // Half transparency counts only on the anti-aliased painter.
        EXPECT_EQ(p.FillRectWithPattern(&area, &tile, 128, platform::PATCOPY), 1) << c.what;
        EXPECT_TRUE(Near(c.pixel(both, 2, 8), c.tiled)) << c.what << std::hex << " " << c.pixel(both, 2, 8);
        EXPECT_EQ(c.pixel(both, 5, 8), kWhite) << c.what;
    }
    BothPainters both;
    EXPECT_EQ(both.Plus().FillRectWithPattern(&area, nullptr, 0, platform::PATCOPY), 0);
}

TEST(KBitmap, QueriesByKind) {
    for (int kind = 1; kind <= 7; ++kind) {
        KBitmap b(kind, 0);
        EXPECT_EQ(b.HasTransparency(), kind >= 2 && kind <= 5) << kind;
        EXPECT_EQ(b.IsAlpha(), kind == 2) << kind;
        EXPECT_FALSE(b.HasImage());
        EXPECT_EQ(b.GetSize(), (SIZE{0, 0}));
        EXPECT_EQ(b.GetDataSize(), 0);
    }
    KBitmap image;
    auto picture = std::make_unique<Picture>(10, 3, 24, false);
    image.SetGdiplusBitmap(std::move(picture), 1);
    EXPECT_EQ(image.Kind(), 7);
    EXPECT_EQ(image.GetDataSize(), 32 * 3);  // rows of 30 bytes padded to 32
    EXPECT_EQ(image.GetSize(), (SIZE{10, 3}));

    CBrightImageChannelBase raster;
    raster.Create(2, 2, 8, 0, TRUE);
    raster.SetPixel(1, 1, 200);
    KBitmap copy;
    copy.CopyFromRasterImage(raster);
    EXPECT_EQ(copy.Raster()->BitsPerPixel(), 32);
    EXPECT_EQ(copy.Raster()->GetPixel(1, 1) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(copy.GetDataSize(), 16);
}

TEST(KBitmap, StretchingAndBands) {
    KBitmap b;
    b.Attach(Solid(4, 2, kRed, kRed));
    EXPECT_EQ(StretchBitmap(&b, 4, 2, TRUE, 0, nullptr), 0);  // already that size
    EXPECT_EQ(StretchBitmap(&b, 0, 2, TRUE, 0, nullptr), 0);
    EXPECT_EQ(StretchBitmap(&b, 8, 6, FALSE, kBlue, nullptr), 1);
    EXPECT_EQ(b.GetSize(), (SIZE{8, 6}));
    EXPECT_EQ(b.Handle().GetPixel(0, 0), kBlue);  // centred on the background
    EXPECT_EQ(b.Handle().GetPixel(2, 2), kRed);
    EXPECT_EQ(b.Handle().GetPixel(6, 2), kBlue);
    EXPECT_EQ(StretchBitmap(&b, 16, 12, TRUE, 0, nullptr), 1);
    EXPECT_EQ(b.Handle().GetPixel(15, 11), kBlue);

    KBitmap image;
    image.SetGdiplusBitmap(PictureOf(4, 4, 0xFFFF0000, 0xFFFF0000), 1);
    EXPECT_EQ(StretchBitmap(&image, 9, 3, TRUE, 0, nullptr), 1);
    EXPECT_EQ(image.GetSize(), (SIZE{9, 3}));
    KBitmap empty;
    EXPECT_EQ(StretchBitmap(&empty, 9, 3, TRUE, 0, nullptr), 0);

    struct Case {
        int width, height, srcHeight, destRows, srcRows;
    };
    for (const Case& c : {Case{1000, 500, 500, 1666, 1666}, Case{1000, 500, 1000, 1666, 3332},
                          Case{0, 10, 10, 0, 0}, Case{10, 0, 10, 0, 0}, Case{10, 10, 0, 0, 0}}) {
        const StretchBands bands = BandsFor(c.width, c.height, c.srcHeight);
        EXPECT_EQ(bands.destRows, c.destRows) << c.width;
        EXPECT_EQ(bands.srcRows, c.srcRows) << c.width;
    }
    // An empty bitmap or destination draws nothing and does not divide by zero.
    Canvas canvas(4, 4);
    platform::DeviceContext none;
    EXPECT_EQ(StretchBltBanded(&canvas.dc, 0, 0, 0, 0, &none, 0, 0, 0, 0, platform::SRCCOPY), 1);
    EXPECT_EQ(StretchBltSafe(&canvas.dc, 0, 0, 4, 4, &none, 0, 0, 0, 0, platform::SRCCOPY), 1);
    EXPECT_EQ(canvas.bmp.GetPixel(1, 1), kWhite);
}

TEST(KBitmap, AverageColourAndGrey) {
    Bitmap grid(100, 100);
    grid.Fill(0xFF0000FF);
    for (int y = 10; y < 100; y += 20)
        for (int x = 10; x < 100; x += 20) grid.SetPixel(x, y, kRed);
    KBitmap b;
    b.Attach(grid);
    EXPECT_EQ(b.GetAverageColor(), kRed);  // only the 25 grid points count
    Bitmap small(3, 3);
    small.Fill(0xFF000000);
    small.SetPixel(2, 2, RGB(90, 0, 0));
    KBitmap s;
    s.Attach(small);
    EXPECT_EQ(s.GetAverageColor(), RGB(10, 0, 0));  // all nine pixels
    EXPECT_EQ(KBitmap().GetAverageColor(), 0u);

    struct Case {
        COLORREF in;
        BOOL keep;
        COLORREF out;
    };
    for (const Case& c : {Case{kRed, TRUE, RGB(150, 150, 150)}, Case{kRed, FALSE, kWhite},
                          Case{kBlue, TRUE, RGB(28, 28, 28)}, Case{kBlue, FALSE, kBlack}})
        EXPECT_EQ(ToGrayColor(c.in, c.keep), c.out) << std::hex << c.in;
}

TEST(KBitmap, SaveToFileByType) {
    ScratchFolder dir;
    KBitmap b;
    b.SetGdiplusBitmap(PictureOf(4, 2, 0xFFFF0000, 0x800000FF), 1);
    struct Case {
        const char* file;
        BOOL result;
        std::string head;
    };
    for (const Case& c :
         {Case{"a.png", 1, "\x89PNG"}, Case{"a.bmp", 1, "BM"}, Case{"a.tga", 1, std::string("\0\0\2", 3)},
          Case{"a.pcx", 1, "\x0A\x05"}, Case{"a.gif", 1, "GIF89a"}, Case{"a.jpg", 1, "\xFF\xD8\xFF"},
          Case{"a.txt", 0, ""}}) {
        const auto path = dir.path() / c.file;
        EXPECT_EQ(b.SaveToFile(path.string(), 80), c.result) << c.file;
        if (c.result) {
            EXPECT_EQ(ReadAll(path).substr(0, c.head.size()), c.head) << c.file;
            // What was written reads back as the picture: its size, and the opaque half still red.
            const std::string bytes = ReadAll(path);
            const std::span data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            const std::string_view name(c.file);
            const auto again = name.ends_with(".tga")   ? platform::DecodeTga(data)
                               : name.ends_with(".pcx") ? platform::DecodePcx(data)
                                                        : platform::DecodePicture(data);
            ASSERT_TRUE(again) << c.file;
            EXPECT_EQ(std::make_pair(again->Width(), again->Height()), std::make_pair(4, 2)) << c.file;
            const uint32_t red = again->Pixels()[0];
            EXPECT_GT((red >> 16) & 0xFF, 200u) << c.file;
            EXPECT_LT((red >> 8) & 0xFF, 60u) << c.file;
        }
    }
    EXPECT_EQ(KBitmap().SaveToFile((dir.path() / "x.png").string(), 80), 0);
}

// GIF keeps at most 256 colours and one transparent entry: a picture of many colours comes out close to
// itself, and its transparent pixels stay transparent.
TEST(KBitmap, GifOfManyColoursAndTransparency) {
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[size_t(y * 64 + x)] = (x < 8 ? 0x00000000u : 0xFF000000u) | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40;
    const platform::Picture picture(64, 64, 32, true, px);
    std::vector<uint8_t> gif;
    ASSERT_TRUE(platform::EncodePicture(picture, "image/gif", gif));
    const auto again = platform::DecodePicture(gif);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Width(), 64);
    int worst = 0, sum = 0, count = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t a = px[size_t(y * 64 + x)], b = again->Pixels()[size_t(y * 64 + x)];
            if (x < 8) {
                EXPECT_LT(b >> 24, 128u) << x << "," << y;
                continue;
            }
            for (int shift : {16, 8, 0}) {
                const int error = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                worst = std::max(worst, error), sum += error, ++count;
            }
        }
    EXPECT_LE(worst, 48);
    EXPECT_LE(sum / count, 8);
}

TEST(KBitmap, IconsFromTheProgramFolder) {
    ScratchFolder dir;
    platform::ScopedServices services;
    services.ProgramFolder(dir.path());
    const auto png = fixtures::Png(2, 2, std::vector<uint32_t>(4, 0xFF00FF00), false);
    const std::string bytes(png.begin(), png.end());
    dir.Write("Icons/kr/both.png", bytes);
    dir.Write("Icons/en/both.png", bytes);
    dir.Write("Icons/en/english.png", bytes);
    EXPECT_EQ(ResolveIconPath("both.png"), (dir.path() / "Icons/kr/both.png").string());
    EXPECT_EQ(ResolveIconPath("english.png"), (dir.path() / "Icons/en/english.png").string());
    EXPECT_EQ(ResolveIconPath("none.png"), "");
    auto icon = LoadIconImage("english.png", TRUE);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Kind(), 7);
    EXPECT_EQ(icon->GetSize(), (SIZE{2, 2}));
    EXPECT_EQ(LoadIconImage("none.png", TRUE), nullptr);
    EXPECT_EQ(LoadIconImage("english.png", FALSE), nullptr);

    // Frames of an animated picture are selected by index.
    dir.Write("Icons/kr/anim.gif", [] {
        auto g = fixtures::Gif({{{0, 0, 0, 0}, 5}, {{2, 2, 2, 2}, 5}});
        return std::string(g.begin(), g.end());
    }());
    auto anim = LoadIconImage("anim.gif", TRUE);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->FrameCount(), 2);
    anim->SelectFrame(1);
    EXPECT_EQ(anim->Image()->Pixel(0, 0), 0xFF0000FFu);
    anim->SelectFrame(2);
    EXPECT_EQ(anim->Image()->ActiveFrame(), 1);
}

TEST(OffscreenBitmaps, MakeAndCopy) {
    Bitmap a;
    CreateFilledScreenBitmap(&a, 5, 3, kGreen);
    EXPECT_EQ(GetBitmapSize(&a), (SIZE{5, 3}));
    EXPECT_EQ(a.GetPixel(4, 2), kGreen);
    Bitmap b;
    CopyBitmap(&b, &a);
    EXPECT_FALSE(b.SameSurface(a));
    EXPECT_EQ(b.GetPixel(2, 1), kGreen);
    EXPECT_EQ(GetBitmapSize(nullptr), (SIZE{0, 0}));
    std::unique_ptr<Picture> slot;
    SetPictureFromBitmap(slot, a);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(GetGdiplusImageSize(slot.get()), (SIZE{5, 3}));
    EXPECT_EQ(slot->Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(GetGdiplusImageSize(nullptr), (SIZE{0, 0}));
}

}  // namespace
