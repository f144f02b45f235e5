// The picture store: each picture of the document's picture list becomes a file of its own kind.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/image.h"
#include "platform/temp_files.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/temp_files.h"
#include "pptimport/tests/support/ppt_builder.h"

using namespace ppttest;
using pptimport::CPowerPointReader;
using pptimport::ImportContext;

namespace {

ByteVec FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteVec(std::istreambuf_iterator<char>(in), {});
}

ByteVec Deflate(const ByteVec& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    ByteVec out(n);
    compress(out.data(), &n, raw.data(), uLong(raw.size()));
    out.resize(n);
    return out;
}

ByteVec Uid(uint8_t fill) {
    return ByteVec(16, fill);
}

// A metafile picture: UID, the 34-byte header (uncompressed size first, compression byte at 32),
// then the data.
ByteVec Metafile(uint16_t instance, const ByteVec& data, uint32_t rawSize, bool compressed) {
    ByteVec header = Cat({U32s({rawSize, 0, 0, 0, 0, 0, 0, uint32_t(data.size())}),
                          ByteVec{uint8_t(compressed ? 0 : 0xFE), 0}});
    return Atom(0xF01A, Cat({Uid(1), header, data}), instance);
}

ByteVec Bitmap(uint16_t instance, const ByteVec& data) {
    return Atom(0xF01D, Cat({Uid(2), (instance & 1) ? Uid(3) : ByteVec{}, ByteVec{0xFF}, data}), instance);
}

// A bitmap info header of 40 bytes.
ByteVec InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t imageSize,
                   uint32_t used = 0) {
    return Cat({U32s({40, uint32_t(w), uint32_t(h)}), U16s({1, bits}),
                U32s({compression, imageSize, 0, 0, used, 0})});
}

struct Store {
    std::unique_ptr<CPowerPointReader> reader;
    std::vector<uint32_t> offsets;
};

// A document whose picture list names `pictures` in the "Pictures" stream (sizes from the records,
// unless given).
Store OpenPictures(const std::vector<ByteVec>& pictures, std::vector<std::optional<uint32_t>> sizes = {},
                   std::optional<uint16_t> announced = std::nullopt, const ImportContext& context = {}) {
    ByteVec stream;
    std::vector<ByteVec> entries;
    Store s;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto off = uint32_t(stream.size());
        s.offsets.push_back(off);
        stream.insert(stream.end(), pictures[i].begin(), pictures[i].end());
        const uint32_t size = i < sizes.size() && sizes[i] ? *sizes[i] : uint32_t(pictures[i].size());
        entries.push_back(
            Atom(0xF007, Cat({ByteVec{5, 5}, Uid(9), U16s({0}), U32s({size, 1, off}), ByteVec{0, 0, 0, 0}})));
    }
    const ByteVec bstore = Container(0xF001, entries, announced.value_or(uint16_t(pictures.size())));
    DocStream d;
    d.AddObject(1, Document({Container(1035, {Container(0xF000, {bstore})})}));
    d.Commit();
    s.reader = std::make_unique<CPowerPointReader>(context);
    EXPECT_EQ(s.reader->OpenStorage(Storage(d, {{"Pictures", stream}}), "p.ppt"), 0);
    return s;
}

std::string Ext(const std::string& path) {
    return std::filesystem::path(path).extension().string();
}

TEST(PptPictures, EachKindWrittenWithItsExtensionAndBytes) {
    const ByteVec jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
    const ByteVec png = Cat({ByteVec{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ByteVec(20, 7)});
    const ByteVec gif = Cat({ByteVec{'G', 'I', 'F', '8', '9', 'a'}, ByteVec(10, 3)});
    const ByteVec gifInPng =
        Cat({ByteVec{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 'g', 'I', 'F', 'x'}, ByteVec(8, 0), gif});
    const ByteVec emf(3000, 0x42);
    const ByteVec pixels24(2 * 4 * 2, 0x55);  // 2x2 at 24 bits: rows of 8 bytes
    const ByteVec pixels32(2 * 2 * 4, 0x66);
    const ByteVec palette8(256 * 4, 0), pixels8(4 * 2, 0x01);
    struct Case {
        const char* what;
        ByteVec record;
        std::string ext;
        ByteVec want;  // the whole file, or its start for bitmaps
        size_t pixelOffset = 0;
    };
    const ByteVec bmp24 = Cat({InfoHeader(2, 2, 24, 0, 0), pixels24});
    const ByteVec bmp32 = Cat({InfoHeader(2, -2, 32, 3, 0), U32s({0xFF0000, 0xFF00, 0xFF}), pixels32});
    const ByteVec bmp8 = Cat({InfoHeader(2, 2, 8, 0, 8), palette8, pixels8});
    const ByteVec core24 = Cat({U32s({12}), U16s({2, 2, 1, 24}), pixels24});
    const Case cases[] = {
        {"jpeg", Bitmap(0x46A, jpeg), ".jpg", jpeg},
        {"jpeg with a second uid", Bitmap(0x46B, jpeg), ".jpg", jpeg},
        {"png", Bitmap(0x6E0, png), ".png", png},
        {"gif inside a png", Bitmap(0x6E0, gifInPng), ".gif", gif},
        {"compressed emf", Metafile(0x3D4, Deflate(emf), 3000, true), ".emf", emf},
        {"stored wmf", Metafile(0x216, emf, 3000, false), ".wmf", emf},
        {"pict", Metafile(0x542, Deflate(emf), 3000, true), ".pct", emf},
        {"24-bit bitmap, image size 0", Bitmap(0x7A8, bmp24), ".bmp", bmp24, 54},
        {"32-bit bit-field bitmap", Bitmap(0x7A8, bmp32), ".bmp", bmp32, 66},
        {"8-bit bitmap with palette", Bitmap(0x7A8, bmp8), ".bmp", bmp8, 14 + 40 + 1024},
        {"core-header bitmap", Bitmap(0x7A8, core24), ".bmp", core24, 26},
    };
    for (const auto& c : cases) {
        auto s = OpenPictures({c.record});
        const std::string* path = s.reader->GetPictureFilePath(1);
        ASSERT_NE(path, nullptr) << c.what;
        EXPECT_EQ(Ext(*path), c.ext) << c.what;
        const ByteVec got = FileBytes(*path);
        if (c.ext != ".bmp") {
            EXPECT_EQ(got, c.want) << c.what;
            continue;
        }
        ASSERT_EQ(got.size(), 14 + c.want.size()) << c.what;
        EXPECT_EQ(got[0], 'B') << c.what;
        EXPECT_EQ(got[2] | got[3] << 8, int(got.size())) << c.what;
        EXPECT_EQ(size_t(got[10] | got[11] << 8), c.pixelOffset) << c.what;
        EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), got.begin() + 14)) << c.what;
    }
}

// Big-endian words, as the older Macintosh pictures store them.
ByteVec Be16s(std::initializer_list<uint16_t> words) {
    ByteVec out;
    for (uint16_t w : words) out.push_back(uint8_t(w >> 8)), out.push_back(uint8_t(w));
    return out;
}

TEST(PptPictures, APictOfOnePixelMapBecomesABitmap) {
    // Eight 8-bit pixels in one packed row (four of value 0, four of value 1) over a device's colour
    // table, whose entries give no values: red, then blue.
    const ByteVec pict = Cat({Be16s({0, 0, 0, 1, 8, 0x0011, 0x02FF, 0x0C00}), ByteVec(24, 0),
                              Be16s({0x0001, 10, 0, 0, 1, 8}),
                              Be16s({0x0098, 0x8008, 0, 0, 1, 8, 0, 0, 0, 0, 0x48, 0, 0x48, 0, 0, 8, 1, 8}),
                              ByteVec(12, 0), Be16s({0, 0, 0x8000, 1, 0, 0xFFFF, 0, 0, 0, 0, 0, 0xFFFF}),
                              Be16s({0, 0, 1, 8, 0, 0, 1, 8, 0}), ByteVec{4, 0xFD, 0, 0xFD, 1, 0}, Be16s({0x00FF})});
    auto s = OpenPictures({Metafile(0x542, Deflate(pict), uint32_t(pict.size()), true)});
    const std::string* path = s.reader->GetPictureFilePath(1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Ext(*path), ".bmp");
    const ByteVec got = FileBytes(*path);
    ASSERT_EQ(got.size(), 54u + 24u);
    EXPECT_EQ(got[18], 8);  // width
    EXPECT_EQ(got[22], 1);  // height
    for (size_t x = 0; x < 8; ++x) {
        const ByteVec want = x < 4 ? ByteVec{0, 0, 0xFF} : ByteVec{0xFF, 0, 0};  // blue, green, red
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + long(54 + 3 * x))) << x;
    }
}

// Big-endian words, as Macintosh pictures store them.
ByteVec Be16(std::initializer_list<int> words) {
    ByteVec out;
    for (int w : words) out.push_back(uint8_t(uint16_t(w) >> 8)), out.push_back(uint8_t(w));
    return out;
}

// A picture of 8 x 4 points: a 2 x 2 indexed bitmap doubled onto the left half, one row of a
// 32-bit bitmap whose planes are run-length packed, and a green line along the bottom right.
ByteVec MacPicture() {
    const ByteVec pixmap8 = Be16({0, 0, 0, 0, 0x48, 0, 0x48, 0, 0, 8, 1, 8, 0, 0, 0, 0, 0, 0});
    const ByteVec pixmap32 = Be16({0, 4, 0, 0, 0x48, 0, 0x48, 0, 16, 32, 3, 8, 0, 0, 0, 0, 0, 0});
    return Cat({Be16({0, 0, 0, 4, 8, 0x11, 0x2FF, 0xC00}), ByteVec(24, 0),
                // Indexed rows shorter than 8 bytes are stored as they are.
                Be16({0x98, 0x8002, 0, 0, 2, 2}), pixmap8, Be16({0, 0, 0, 1}),
                Be16({0, 0xFFFF, 0, 0, 1, 0, 0, 0xFFFF}), Be16({0, 0, 2, 2, 0, 0, 4, 4, 0}), ByteVec{0, 1, 1, 0},
                Be16({0x9A, 0, 0xFF, 0x8008, 0, 0, 1, 2}), pixmap32, Be16({0, 0, 1, 2, 0, 4, 1, 6, 0}),
                ByteVec{7, 5, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00},
                Be16({0x1A, 0, 0x8080, 0, 0x20, 3, 6, 3, 7, 0xFF})});
}

TEST(PptPictures, MacPicturesOfBitmapsAreKeptAsBitmaps) {
    const ByteVec pict = MacPicture();
    const ByteVec cut(pict.begin(), pict.begin() + 60);  // ends inside the first bitmap
    auto s = OpenPictures({Metafile(0x542, Deflate(pict), uint32_t(pict.size()), true),
                           Metafile(0x542, Deflate(cut), uint32_t(cut.size()), true)});
    const std::string* path = s.reader->GetPictureFilePath(1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Ext(*path), ".bmp");
    const auto picture = platform::DecodePictureFile(*path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 8);
    ASSERT_EQ(picture->Height(), 4);
    const uint32_t red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;
    const uint32_t want[4][8] = {{red, red, blue, blue, 0x00FF00, red, white, white},
                                 {red, red, blue, blue, white, white, white, white},
                                 {blue, blue, red, red, white, white, white, white},
                                 {blue, blue, red, red, white, white, 0x008000, 0x008000}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(picture->Pixel(x, y) & 0xFFFFFF, want[y][x]) << x << "," << y;
    // A picture whose bitmap is not all there keeps its own kind and bytes.
    path = s.reader->GetPictureFilePath(2);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Ext(*path), ".pct");
    EXPECT_EQ(FileBytes(*path), cut);
}

// A picture after `head` (frame, version and header record) drawing a 2 x 2 bitmap of red and blue
// squares into `dst` (top, left, bottom, right), as the store keeps it.
std::optional<platform::Picture> CheckerPicture(const ByteVec& head, std::initializer_list<int> dst) {
    const ByteVec pixmap8 = Be16({0, 0, 0, 0, 0x48, 0, 0x48, 0, 0, 8, 1, 8, 0, 0, 0, 0, 0, 0});
    const ByteVec pict = Cat({head, Be16({0x98, 0x8002, 0, 0, 2, 2}), pixmap8, Be16({0, 0, 0, 1}),
                              Be16({0, 0xFFFF, 0, 0, 1, 0, 0, 0xFFFF}), Be16({0, 0, 2, 2}), Be16(dst),
                              Be16({0}),
                              ByteVec{0, 1, 1, 0}, Be16({0xFF})});
    auto s = OpenPictures({Metafile(0x542, Deflate(pict), uint32_t(pict.size()), true)});
    const std::string* path = s.reader->GetPictureFilePath(1);
    if (!path) return std::nullopt;
    return platform::DecodePictureFile(*path);
}

TEST(PptPictures, AMacPictureWhoseFrameIsNotAtTheOriginKeepsItsBitmapInPlace) {
    // The frame runs from x = 2 to 4; the 2 x 2 bitmap fills it.
    const auto picture =
        CheckerPicture(Cat({Be16({0, 0, 2, 2, 4, 0x11, 0x2FF, 0xC00}), ByteVec(24, 0)}), {0, 2, 2, 4});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 2);
    ASSERT_EQ(picture->Height(), 2);
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    const uint32_t want[2][2] = {{red, blue}, {blue, red}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(picture->Pixel(x, y) & 0xFFFFFF, want[y][x]) << x << "," << y;
}

TEST(PptPictures, AMacPictureOfItsOwnResolutionIsDrawnInItsSourceRectangle) {
    // A 2 x 2 point frame whose extended header gives 144 per inch and the source rectangle 4 x 4:
    // the 2 x 2 bitmap drawn over that rectangle fills the whole picture, each pixel doubled.
    const ByteVec head =
        Be16({0, 0, 0, 2, 2, 0x11, 0x2FF, 0xC00, 0xFFFE, 0, 0x90, 0, 0x90, 0, 0, 0, 4, 4, 0, 0});
    const auto picture = CheckerPicture(head, {0, 0, 4, 4});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 4);
    ASSERT_EQ(picture->Height(), 4);
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(picture->Pixel(x, y) & 0xFFFFFF, (x < 2) == (y < 2) ? red : blue) << x << "," << y;
}

TEST(PptPictures, MacPicturesOfPolygonsAreDrawn) {
    // A 4 x 4 picture: a red polygon filled over the top two rows with a solid pattern, and a blue
    // open polygon framed along the bottom row.
    const ByteVec drawn = Cat({Be16({0, 0, 0, 4, 4, 0x11, 0x2FF, 0xC00}), ByteVec(24, 0),
                               Be16({0x1A, 0xFFFF, 0, 0, 0x0A, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
                               Be16({0x74, 26, 0, 0, 2, 4, 0, 0, 0, 4, 2, 4, 2, 0}),
                               Be16({0x1A, 0, 0, 0xFFFF, 0x70, 18, 3, 0, 4, 4, 3, 0, 3, 3, 0xFF})});
    auto s = OpenPictures({Metafile(0x542, Deflate(drawn), uint32_t(drawn.size()), true)});
    const std::string* path = s.reader->GetPictureFilePath(1);
    ASSERT_NE(path, nullptr);
    const auto picture = platform::DecodePictureFile(*path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 4);
    ASSERT_EQ(picture->Height(), 4);
    const uint32_t rowColour[4] = {0xFF0000, 0xFF0000, 0xFFFFFF, 0x0000FF};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(picture->Pixel(x, y) & 0xFFFFFF, rowColour[y]) << x << "," << y;
}

TEST(PptPictures, MacPicturesOfTextAloneAreDrawnInTheirTextState) {
    // A 64 x 32 picture of nothing but text: a named font, 20 points, bold, in red; "H" from its
    // baseline at (4, 24), then "I" 30 points further on from where the last text began, in blue.
    const ByteVec name = Cat({Be16({21}), ByteVec{9, 'H', 'e', 'l', 'v', 'e', 't', 'i', 'c', 'a'}});
    const ByteVec pict = Cat({Be16({0, 0, 0, 32, 64, 0x11, 0x2FF, 0xC00}), ByteVec(24, 0),
                              Be16({0x2C, uint16_t(name.size())}), name, Be16({0x03, 21, 0x0D, 20, 0x1A, 0xFFFF, 0, 0}),
                              Be16({0x04}), ByteVec{1, 0}, Be16({0x28, 24, 4}), ByteVec{1, 'H'},
                              Be16({0x1A, 0, 0, 0xFFFF, 0x29}), ByteVec{30, 1, 'I', 0}, Be16({0xFF})});
    auto s = OpenPictures({Metafile(0x542, Deflate(pict), uint32_t(pict.size()), true)});
    const std::string* path = s.reader->GetPictureFilePath(1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Ext(*path), ".bmp");
    const auto picture = platform::DecodePictureFile(*path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 64);
    ASSERT_EQ(picture->Height(), 32);
    // Each letter's ink lies above its baseline, from its own origin on.
    int redInk = 0, blueInk = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = picture->Pixel(x, y) & 0xFFFFFF;
            const int red = int(c >> 16), blue = int(c & 0xFF), green = int(c >> 8 & 0xFF);
            if (red > 200 && blue < 100 && green < 100) {
                ++redInk;
                EXPECT_TRUE(x >= 4 && x < 34 && y >= 4 && y <= 24) << x << "," << y;
            } else if (blue > 200 && red < 100 && green < 100) {
                ++blueInk;
                EXPECT_TRUE(x >= 34 && y >= 4 && y <= 24) << x << "," << y;
            }
        }
    EXPECT_GT(redInk, 40);  // a bold 20-point letter
    EXPECT_GT(blueInk, 15);
}

TEST(PptPictures, MacPicturesOfOvalsRoundRectanglesAndArcsAreDrawn) {
    // 8 x 8 pictures of one shape each in the full frame; '#' is the shape's colour, '.' white.
    const ByteVec head = Cat({Be16s({0, 0, 0, 8, 8, 0x11, 0x2FF, 0xC00}), ByteVec(24, 0), Be16s({0x1A, 0xFFFF, 0, 0})});
    const ByteVec box = Be16s({0, 0, 8, 8});
    const char* circle[8] = {"..####..", ".######.", "########", "########",
                             "########", "########", ".######.", "..####.."};
    struct Case {
        const char* name;
        ByteVec records;
        uint32_t colour;
        std::array<const char*, 8> rows;
    };
    const Case cases[] = {
        {"painted oval", Cat({Be16s({0x51}), box}), 0xFF0000,
         {circle[0], circle[1], circle[2], circle[3], circle[4], circle[5], circle[6], circle[7]}},
        {"framed oval inside the rectangle", Cat({Be16s({0x50}), box}), 0xFF0000,
         {"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.", "..####.."}},
        {"oval filled by a pattern of the back colour",
         Cat({Be16s({0x1B, 0, 0, 0xFFFF, 0x0A, 0, 0, 0, 0, 0x54}), box}), 0x0000FF,
         {circle[0], circle[1], circle[2], circle[3], circle[4], circle[5], circle[6], circle[7]}},
        {"erased same oval in the last shape's rectangle", Cat({Be16s({0x1B, 0, 0xFFFF, 0, 0x33}), box, Be16s({0x5A})}),
         0x00FF00, {circle[0], circle[1], circle[2], circle[3], circle[4], circle[5], circle[6], circle[7]}},
        {"oval painted by a clear pen pattern in the back colour",
         Cat({Be16s({0x1B, 0, 0, 0xFFFF, 0x09, 0, 0, 0, 0, 0x51}), box}), 0x0000FF,
         {circle[0], circle[1], circle[2], circle[3], circle[4], circle[5], circle[6], circle[7]}},
        {"round rectangle of the oval size", Cat({Be16s({0x0B, 4, 4, 0x41}), box}), 0xFF0000,
         {".######.", "########", "########", "########", "########", "########", "########", ".######."}},
        // 90 degrees from 3 o'clock clockwise, then the same oval's quarter back from 12 o'clock.
        {"arcs clockwise from the top, and a negative same arc", Cat({Be16s({0x61}), box, Be16s({90, 90, 0x69, 0, 0xFFA6})}),
         0xFF0000,
         {"..##....", ".###....", "####....", "####....", "....####", "....####", "....###.", "....##.."}},
    };
    std::vector<ByteVec> records;
    for (const Case& c : cases) {
        const ByteVec pict = Cat({head, c.records, Be16s({0xFF})});
        records.push_back(Metafile(0x542, Deflate(pict), uint32_t(pict.size()), true));
    }
    auto s = OpenPictures(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string* path = s.reader->GetPictureFilePath(int(i + 1));
        ASSERT_NE(path, nullptr);
        const auto picture = platform::DecodePictureFile(*path);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->Width(), 8);
        ASSERT_EQ(picture->Height(), 8);
        for (int y = 0; y < 8; ++y) {
            std::string row;
            for (int x = 0; x < 8; ++x) {
                const uint32_t c = picture->Pixel(x, y) & 0xFFFFFF;
                row += c == cases[i].colour ? '#' : c == 0xFFFFFF ? '.' : '?';
            }
            EXPECT_EQ(row, cases[i].rows[size_t(y)]) << "row " << y;
        }
    }
}

TEST(PptPictures, FailedPicturesKeepTheirPlace) {
    const ByteVec jpeg(5000, 0xD8);
    const ByteVec bad =
        Bitmap(0x7A8, Cat({InfoHeader(2, 2, 24, 0, 1000), ByteVec(16, 0)}));  // size too large
    auto s = OpenPictures({Bitmap(0x46A, ByteVec(3, 1)),                      // 20 bytes: no file
                           Bitmap(0x46A, jpeg), Metafile(0x3D4, ByteVec(40, 0x11), 3000, true), bad,
                           Bitmap(0x46A, jpeg), Atom(0xF01A, Uid(1), 0x123)},
                          {20});
    EXPECT_EQ(s.reader->GetPictureFilePath(1), nullptr);
    ASSERT_NE(s.reader->GetPictureFilePath(2), nullptr);
    EXPECT_EQ(s.reader->GetPictureFilePath(3), nullptr);  // not zlib data
    EXPECT_EQ(s.reader->GetPictureFilePath(4), nullptr);
    ASSERT_NE(s.reader->GetPictureFilePath(5), nullptr);
    EXPECT_EQ(s.reader->GetPictureFilePath(6), nullptr);  // unknown kind
    EXPECT_EQ(s.reader->GetPictureFilePath(0), nullptr);
    EXPECT_EQ(s.reader->GetPictureFilePath(7), nullptr);
    // Names never repeat: the second file's number follows the first's.
    EXPECT_NE(*s.reader->GetPictureFilePath(2), *s.reader->GetPictureFilePath(5));
    EXPECT_EQ(FileBytes(*s.reader->GetPictureFilePath(2)).size(), 5000u);
}

TEST(PptPictures, EntriesPastTheAnnouncedCountAreKept) {
    auto s = OpenPictures({Bitmap(0x46A, ByteVec(64, 1)), Bitmap(0x46A, ByteVec(64, 2))}, {}, 1);
    EXPECT_NE(s.reader->GetPictureFilePath(1), nullptr);
    ASSERT_NE(s.reader->GetPictureFilePath(2), nullptr);
    EXPECT_EQ(FileBytes(*s.reader->GetPictureFilePath(2))[0], 2);
}

TEST(PptPictures, SizesFromTheFileAreBoundByTheStream) {
    const ByteVec jpeg(100, 0xD8);
    // The entry claims a huge picture and the record a huge body: only what the stream holds is read.
    const ByteVec record = RawRecord(0xF01D, 0x7FFFFFFF, Cat({Uid(2), ByteVec{0xFF}, jpeg}), 0, 0x46A);
    auto s = OpenPictures({record}, {0xFFFFFF00});
    const std::string* path = s.reader->GetPictureFilePath(1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(FileBytes(*path), jpeg);
}

TEST(PptPictures, FilesArePrivateAndRemovedWithTheReader) {
    std::string path;
    {
        auto s = OpenPictures({Bitmap(0x46A, ByteVec(64, 1))});
        ASSERT_NE(s.reader->GetPictureFilePath(1), nullptr);
        path = *s.reader->GetPictureFilePath(1);
        EXPECT_TRUE(std::filesystem::exists(path));
        const auto perms = std::filesystem::status(path).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
        EXPECT_NE(path.find("PEMORA/BinData/EMB"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PptPictures, ExistingFilesAreNotReplaced) {
    auto first = OpenPictures({Bitmap(0x46A, ByteVec(64, 1))});
    const std::string taken = *first.reader->GetPictureFilePath(1);
    // A stranger's file at the next names is left alone.
    const std::string folder = std::filesystem::path(taken).parent_path().string();
    const int next = std::stoi(std::filesystem::path(taken).stem().string().substr(3)) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "/EMB%04d.jpg", next);
    { std::ofstream(folder + name) << "keep"; }
    auto second = OpenPictures({Bitmap(0x46A, ByteVec(64, 2))});
    ASSERT_NE(second.reader->GetPictureFilePath(1), nullptr);
    EXPECT_NE(*second.reader->GetPictureFilePath(1), folder + name);
    EXPECT_EQ(FileBytes(folder + name), (ByteVec{'k', 'e', 'e', 'p'}));
    std::filesystem::remove(folder + name);
}

// Imports given one temporary-file service draw one running number for their pictures; an import
// counting on its own still never takes a name that another's file holds.
TEST(PptPictures, ImportsGivenOneServiceNeverRepeatANumber) {
    auto number = [](const Store& s) {
        const std::string* path = s.reader->GetPictureFilePath(1);
        return path ? std::stoi(std::filesystem::path(*path).stem().string().substr(3)) : -1;
    };
    ImportContext shared;
    shared.temporaryFiles = std::make_shared<platform::TemporaryFiles>();
    auto first = OpenPictures({Bitmap(0x46A, ByteVec(64, 1))}, {}, std::nullopt, shared);
    auto second = OpenPictures({Bitmap(0x46A, ByteVec(64, 2))}, {}, std::nullopt, shared);
    ASSERT_GE(number(first), 0);
    EXPECT_GT(number(second), number(first));
    const std::string secondPath = *second.reader->GetPictureFilePath(1);
    // The first import has ended; the service does not give its number out again.
    first = {};
    auto third = OpenPictures({Bitmap(0x46A, ByteVec(64, 3))}, {}, std::nullopt, shared);
    EXPECT_GT(number(third), number(second));
    auto alone = OpenPictures({Bitmap(0x46A, ByteVec(64, 4))});
    ASSERT_NE(alone.reader->GetPictureFilePath(1), nullptr);
    EXPECT_NE(*alone.reader->GetPictureFilePath(1), secondPath);
    EXPECT_NE(*alone.reader->GetPictureFilePath(1), *third.reader->GetPictureFilePath(1));
    EXPECT_EQ(FileBytes(secondPath), ByteVec(64, 2));
}

TEST(PptPictures, FolderPathsTakeBothSeparators) {
    const auto base = std::filesystem::temp_directory_path() / "pemora-folder-test";
    std::filesystem::remove_all(base);
    EXPECT_TRUE(pptimport::CreateFolderPath(base.string() + "/a\\b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(base / "a" / "b" / "c"));
    std::filesystem::remove_all(base);
}

}  // namespace
