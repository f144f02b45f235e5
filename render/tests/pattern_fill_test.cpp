/*
 * Checks how vector pattern files are read and how pattern fills are painted. VptComposer builds
 * file bytes in memory, which go either straight to ReadPatternBytes or through Folder to disk,
 * where VptPatternLibrary loads them. Motif and PaintMotif make a fill record and paint it over a
 * 100 x 100 area, after which single pixels are probed for motif, background or untouched white.
 * The library behind render::PatternLibrary() is shared state, so the test that loads it has to
 * free it again before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docmodel/record_io.h"
#include "fill_support.h"
#include "platform/byte_cursor.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "render/fill_helpers.h"
#include "render/pattern_fill.h"

namespace {

using render::VptPatternLibrary;

// Composes a pattern file: 256-byte header with the magic at 128, the count block, then per pattern a
// 98-byte record and its 56-byte element records, each followed by its 10-byte points.
struct VptComposer {
    platform::ByteWriter w;
    explicit VptComposer(int16_t count, uint32_t magic = 0x75493ECA, uint16_t countTag = 420) {
        w.zeros(128);
        w.u32(magic);
        w.zeros(124);
        w.u16(countTag);
        w.zeros(4);
        w.i16(count);
    }
    // A square element of the given colour over a 100 x 100 frame.
    VptComposer& Pattern(int16_t elements = 1, uint16_t tag = 422, uint16_t elementTag = 424, int16_t points = 5) {
        w.u16(tag);
        // Negative counts are taken as zero here and in the loops, yet the raw value still goes
        // into the record, so a damaged count can be composed without breaking the writer. The
        // default square gives 98 + 1 * (56 + 5 * 10) = 204.
        w.u32(uint32_t(98 + std::max<int>(elements, 0) * (56 + std::max<int>(points, 0) * 10)));
        w.zeros(64);  // fill record: type 0
        w.zeros(2);
        w.u16(0);  // own colours
        w.zeros(14);
        w.i32(100);
        w.i32(100);
        w.i16(elements);
        for (int e = 0; e < std::max<int>(elements, 0); ++e) {
            w.u16(elementTag);
            w.zeros(4);
            w.i16(points);
            docmodel::WriteColorRecord(w, Colour(0, 200, 0));
            docmodel::LineRecord line;
            docmodel::WriteLineRecord(w, line);
            w.zeros(2);
            const int xy[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
            // xy holds five corners, so points must not exceed 5 if the count and size fields are
            // to match the bytes written.
            for (int i = 0; i < std::max<int>(points, 0) && i < 5; ++i) {
                w.i32(xy[i][0]);
                w.i32(xy[i][1]);
                // The fifth point repeats the first to close the square and is the one that
                // carries the extra flag bits.
                w.u16(i == 4 ? 0x2000 | 0x10 | 2 : 2);
            }
        }
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return w.data(); }
};

TEST(PatternFiles, ReadingGoodAndDamagedFiles) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
        int count;
        std::vector<bool> present;
    };
    // The 20 bytes cut off are the last two 10-byte points of the second pattern. The first
    // pattern stays whole, so the count read drops from 2 to 1.
    const auto truncated = [] {
        auto b = VptComposer(2).Pattern().Pattern().Bytes();
        b.resize(b.size() - 20);
        return b;
    }();
    // A wrong magic or count tag rejects the file outright. Damage further on leaves it accepted
    // and cuts the count to the entries read before it, as with 30000 declared and 1 found. A
    // wrong pattern tag is the exception: its slot stays, marked not present, so the patterns
    // after it keep their numbers.
    const Case cases[] = {
        {"good", VptComposer(2).Pattern().Pattern().Bytes(), true, 2, {true, true}},
        {"bad pattern tag keeps the entry empty", VptComposer(2).Pattern(1, 999).Pattern().Bytes(), true, 2, {false, true}},
        {"bad element tag ends the reading", VptComposer(3).Pattern().Pattern(1, 422, 999).Pattern().Bytes(), true, 1, {true}},
        {"truncated", truncated, true, 1, {true}},
        {"negative pattern count", VptComposer(-1).Bytes(), true, 0, {}},
        {"negative element count", VptComposer(2).Pattern().Pattern(-3).Bytes(), true, 1, {true}},
        {"negative point count", VptComposer(2).Pattern().Pattern(1, 422, 424, -2).Bytes(), true, 1, {true}},
        {"count beyond the bytes", VptComposer(30000).Pattern().Bytes(), true, 1, {true}},
        {"bad magic", VptComposer(1, 0x12345678).Pattern().Bytes(), false, 0, {}},
        {"bad count tag", VptComposer(1, 0x75493ECA, 421).Pattern().Bytes(), false, 0, {}},
        {"empty", {}, false, 0, {}},
    };
    for (const auto& c : cases) {
        const auto read = render::ReadPatternBytes(c.bytes);
        EXPECT_EQ(read.accepted, c.accepted) << c.what;
        EXPECT_EQ(read.count, c.count) << c.what;
        std::vector<bool> present;
        for (const auto& p : read.patterns) present.push_back(p.present);
        EXPECT_EQ(present, c.present) << c.what;
    }
}

struct Folder {
    std::filesystem::path dir;
    Folder() {
        dir = std::filesystem::temp_directory_path() / ("vpt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test reads it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

TEST(PatternLibrary, NumbersNameEntriesOfTheTwoTables) {
    Folder program, custom;
    VptComposer twelve(12);
    for (int i = 0; i < 12; ++i) twelve.Pattern();
    program.Write("drovo.vpt", twelve.Bytes());
    custom.Write("CUSTOM.VPT", VptComposer(1).Pattern().Bytes());
    // A custom file in the working directory is never read without a folder of its own.
    const auto cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is switched only around Load and
    // put back before the checks and the removal of the folders.
    std::filesystem::current_path(custom.dir);
    VptPatternLibrary lib;
    lib.Load(program.dir);
    std::filesystem::current_path(cwd);
    // Numbers from 200 index the program table: with 12 patterns, 200 to 211 exist and 212 does
    // not. Numbers from 5200 index the custom table, which stays empty until Load is given a
    // second folder.
    EXPECT_EQ(lib.firstCount, 12);
    EXPECT_NE(lib.FindPattern(200), nullptr);
    EXPECT_NE(lib.FindPattern(211), nullptr);
    EXPECT_EQ(lib.FindPattern(212), nullptr);
    EXPECT_EQ(lib.FindPattern(5200), nullptr);
    EXPECT_EQ(lib.FindPattern(150), nullptr);
    lib.Load(program.dir, custom.dir);
    EXPECT_NE(lib.FindPattern(5200), nullptr);
    int size[2];
    EXPECT_TRUE(lib.GetPatternSize(5200, size));
    EXPECT_EQ(size[0], 100);
    lib.Free();
    EXPECT_EQ(lib.FindPattern(200), nullptr);
    // After Free the lookup fails and the size is also overwritten with 0, so the 100 from the
    // earlier call does not linger.
    EXPECT_FALSE(lib.GetPatternSize(200, size));
    EXPECT_EQ(size[0], 0);
}

TEST(PatternLibrary, MissingAndForeignFilesLeaveTheTableEmpty) {
    Folder f;
    // Starts at 7 so that the check below proves a failed read sets the count to 0 instead of
    // leaving it alone.
    int count = 7;
    EXPECT_FALSE(VptPatternLibrary::ReadFile(f.dir / "drovo.vpt", &count));
    EXPECT_EQ(count, 0);
    f.Write("drovo.vpt", VptComposer(1, 1).Pattern().Bytes());
    EXPECT_FALSE(VptPatternLibrary::ReadFile(f.dir / "drovo.vpt", &count));
    EXPECT_EQ(count, 0);
}

TEST(PatternLibrary, AFolderInPlaceOfTheFileIsNotRead) {
    Folder f;
    // The nested folder makes the path exist as a non-empty directory. Reading it has to fail
    // quietly, without a message reaching the sink.
    std::filesystem::create_directories(f.dir / "drovo.vpt" / "x");
    platform::RecordingMessageSink sink;
    platform::ScopedServices scope;
    scope.Messages(sink);
    int count = 0;
    EXPECT_FALSE(VptPatternLibrary::ReadFile(f.dir / "drovo.vpt", &count));
    EXPECT_TRUE(sink.Messages().empty());
}

// The motif is blue on yellow, so neither can be mistaken for the white surface. The size is a
// share of the tile in ten-thousandths: tile 20 with size 5000 gives a motif of 10.
docmodel::PictureFill Motif(int kind, int tile, int size = 10000, int angle = 0) {
    docmodel::PictureFill f;
    render::MotifPattern m;
    m.motif = Colour(0, 0, 255);
    m.background = Colour(255, 255, 0);
    m.kind = int16_t(kind);
    m.tileWidth = m.tileHeight = tile;
    m.motifWidth = m.motifHeight = int16_t(size);
    m.angle = int16_t(angle);
    render::WriteMotif(f, m);
    return f;
}

void PaintMotif(Surface& s, docmodel::PictureFill& f, int flags = 0) {
    UnitDraw draw;
    render::DrawPatternFill(s.p(), draw, f, {{0, 0}, {99, 99}}, {0, 0, 99, 99}, flags);
}

TEST(Patterns, StarCentreIsFilledOnBothPainters) {
    for (bool aa : {false, true}) {
        Surface s(aa);
        auto f = Motif(5, 50);
        PaintMotif(s, f);
        EXPECT_EQ(s.At(25, 27), RGB(0, 0, 255)) << aa;  // the centre of the first star
        EXPECT_EQ(s.At(2, 2), RGB(255, 255, 0)) << aa;  // background between the points
    }
}

// Probes are read modulo the tile: 38 is position 18 of the second 20-wide tile, which only a
// full-size motif reaches, while 15 lies past a half-size motif of 10. Size 500 leaves 20 * 500 /
// 10000 = 1 pixel, too narrow for a star. White means that not even the background was painted.
TEST(Patterns, TilesAndMotifSizes) {
    struct Case {
        const char* what;
        int kind, tile, size;
        POINT probe;
        COLORREF want;
    } cases[] = {
        {"a full-size rectangle covers its tile", 0, 20, 10000, {38, 38}, RGB(0, 0, 255)},
        {"a half-size motif leaves the rest of the tile", 0, 20, 5000, {15, 15}, RGB(255, 255, 0)},
        {"a tile of one pixel draws nothing at all", 0, 1, 10000, {5, 5}, RGB(255, 255, 255)},
        {"kinds 9-199 draw only the background", 50, 20, 10000, {5, 5}, RGB(255, 255, 0)},
        {"a pattern number beyond its table draws only the background", 212, 20, 10000, {5, 5}, RGB(255, 255, 0)},
        {"a one-pixel-wide star is not drawn", 5, 20, 500, {0, 10}, RGB(255, 255, 0)},
        {"vertical stripes", 7, 20, 5000, {5, 50}, RGB(0, 0, 255)},
        {"horizontal stripes", 8, 20, 5000, {50, 15}, RGB(255, 255, 0)},
    };
    for (const auto& c : cases) {
        Surface s(false);
        auto f = Motif(c.kind, c.tile, c.size);
        PaintMotif(s, f);
        EXPECT_EQ(s.At(c.probe.x, c.probe.y), c.want) << c.what;
    }
}

// Painting writes the reduced angle back into the fill record, which is why it is read again
// afterwards: 1800 becomes 0 and 600 stays 600.
TEST(Patterns, AnglesAreReducedInTheRecord) {
    for (int angle : {1800, 600}) {
        Surface s(false);
        auto f = Motif(1, 20, 5000, angle);
        PaintMotif(s, f);
        EXPECT_EQ(render::ReadMotif(f).angle, angle % 900);
    }
}

// The object is 200000000 units wide with tiles of 2, so a walk over the whole object would take
// 100000000 steps along one axis. The test ends in reasonable time only if the work is limited to
// the visible area.
TEST(Patterns, ATinyTileOnAHugeObjectEnds) {
    for (int kind : {0, 7, 8}) {
        Surface s(false);
        UnitDraw draw;
        auto f = Motif(kind, 2, 5000, 300);
        render::DrawPatternFill(s.p(), draw, f, {{-100000000, -100000000}, {100000000, 100000000}}, {0, 0, 99, 99}, 0);
        EXPECT_NE(s.At(50, 50), RGB(255, 255, 255)) << kind;
    }
}

TEST(Patterns, VectorPatternsDrawInTheirOwnColours) {
    Folder program;
    program.Write("drovo.vpt", VptComposer(1).Pattern().Bytes());
    render::PatternLibrary().Load(program.dir);
    Surface s(false);
    // Number 200 is the first loaded pattern. Its square fills the whole frame, so the 10-unit
    // motif is solid at (5, 5) and (15, 15) shows the background.
    auto f = Motif(200, 20, 5000);
    PaintMotif(s, f);
    EXPECT_EQ(s.At(5, 5), RGB(0, 200, 0));
    EXPECT_EQ(s.At(15, 15), RGB(255, 255, 0));
    Surface m(false);
    // With this flag the fill's blue motif colour replaces the green stored in the pattern's
    // element.
    PaintMotif(m, f, render::kPatternMotifColour);
    EXPECT_EQ(m.At(5, 5), RGB(0, 0, 255));
    // Leaves the shared library empty for tests that run later.
    render::PatternLibrary().Free();
}

}  // namespace

namespace {

TEST(Patterns, FillStepResolvesPaletteColoursAndConvertsForNonColourOutput) {
    const docmodel::ColorRecord palette[1] = {Colour(0, 128, 0)};
    struct Case {
        const char* what;
        uint32_t flags;
        COLORREF motif;
    } cases[] = {
        {"colour output takes the palette entry", 0, RGB(0, 128, 0)},
        {"black and white converts the stored colour and keeps it", render::kDrawNonColour, RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        Surface s(false);
        UnitDraw draw;
        draw.SetContext(palette);
        docmodel::FillRecord fill = docmodel::FillRecord::OfType(5);
        auto& m = std::get<docmodel::PictureFill>(fill.body);
        // Replaces the body but not the type. m refers into the variant, and it stays valid
        // because the same alternative is assigned.
        m = Motif(0, 20);
        render::MotifPattern motif = render::ReadMotif(m);
        // With the marker set, colour output looks up entry 0 of the palette given to SetContext
        // and paints green instead of the blue that Motif stored.
        motif.motif.entry.marker = docmodel::kPaletteMarker;
        motif.motif.entry.paletteIndex = 0;
        render::WriteMotif(m, motif);
        render::DrawContext ctx;
        ctx.flags = c.flags;
        ctx.draw = &draw;
        render::FillPattern(s.p(), draw, fill, {{0, 0}, {99, 99}}, {0, 0, 99, 99}, 0, &ctx);
        EXPECT_EQ(s.At(5, 5), c.motif) << c.what;
    }
}

}  // namespace
