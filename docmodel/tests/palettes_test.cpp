/*
 * Tests colour palettes and gradient presets, mainly how they are read from and written to data
 * files. Helpers assemble such files byte by byte, which lets a test declare a count, tag or stop
 * number that does not match the data that follows. A palette remembers the path it was loaded
 * from and writes itself back there if it has been changed, so several tests use inner blocks to
 * end a palette's life before looking at the disk. Gradient presets are read from a folder on
 * construction or from a path through Load.
 */
#include "docmodel/palettes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "docmodel/record_io.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/byte_cursor.h"
#include "platform/tests/scratch.h"

namespace docmodel {

using platform::ByteWriter;
namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A data file: head with the magic, then a block head of the given tag and count, then `body`.
std::vector<uint8_t> DataFile(uint16_t tag, int16_t count, const std::vector<uint8_t>& body) {
    // The file head takes 128 + 4 + 124 = 256 bytes and the block head 2 + 4 + 2 = 8, so the body
    // starts at byte 264. The count is written as given and is not compared with the body.
    ByteWriter w;
    w.zeros(128);
    w.u32(kDataFileMagic);
    w.zeros(124);
    w.u16(tag);
    w.u32(8);
    w.i16(count);
    w.bytes(body);
    return w.take();
}

TEST(ColourPalette, BuiltInColoursWrapAndNegativeIndexesGiveNothing) {
    ColourPalette p;
    p.SetDefault();
    ASSERT_EQ(p.GetCount(), 24);
    // Indexes past the end wrap around the count: 24 % 24 = 0 and 25 % 24 = 1. An empty palette
    // has no count to wrap by and gives a default record, as a negative index does.
    EXPECT_EQ(p.GetColour(24), p.GetColour(0));
    EXPECT_EQ(p.GetColour(25), p.GetColour(1));
    EXPECT_EQ(p.GetColour(2).entry, (ColorEntry{38, 0, 196, 0, 1, 0, 0}));
    EXPECT_EQ(p.GetColour(-1), ColorRecord{});
    EXPECT_EQ(ColourPalette().GetColour(3), ColorRecord{});
    EXPECT_EQ(p.GetColour(0).entry.marker, 0);
    EXPECT_EQ(p.capacity(), 50);
}

TEST(ColourPalette, SavedFilesLoadMarkedAndLoadingWritesNothing) {
    ScratchFolder dir;
    const auto path = dir.path() / "mine.pal";
    {
        ColourPalette p;
        p.SetDefault();
        ASSERT_EQ(p.Save(path), 1);
    }
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Each colour takes 14 bytes after the 264 bytes of heads, 600 in total for 24 colours.
    ASSERT_EQ(bytes.size(), 264u + 14u * 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "Drovo Palette Data File");
    EXPECT_NE(bytes[196], 0);  // the date of writing
    ColourPalette q;
    ASSERT_EQ(q.Load(path), 1);
    EXPECT_EQ(q.name(), "mine");
    ASSERT_EQ(q.GetCount(), 24);
    for (int j = 0; j < 24; ++j) {
        // Loading stamps the marker and the position into each entry; built-in colours have a
        // marker of 0.
        EXPECT_EQ(q.GetColour(j).entry.marker, kPaletteMarker);
        EXPECT_EQ(q.GetColour(j).entry.paletteIndex, j);
    }
    std::filesystem::remove(path);
    {
        ColourPalette loaded;
        native_test::WriteBytes(path, bytes);
        loaded.Load(path);
        // The file is deleted while the palette is still alive. If an unchanged palette wrote
        // itself back at the end of the block, the file would reappear and the check below would
        // fail.
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        ColourPalette changed;
        changed.Load(path);  // missing: 0, but the path is kept
        // This change is what makes the palette write to the path kept from the failed load, so
        // the file exists once the block has closed.
        changed.SetDefault();
    }
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(ColourPalette, DamagedFiles) {
    ScratchFolder dir;
    const auto path = dir.path() / "bad.pal";
    ColourPalette p;
    struct Case {
        std::vector<uint8_t> bytes;
        int result;
        int count;
    } cases[] = {
        {DataFile(641, 2, std::vector<uint8_t>(28, 1)), 1, 0},  // another block tag
        {DataFile(640, 3, std::vector<uint8_t>(14, 9)), 1, 3},  // shorter than its count
        {DataFile(640, -4, {}), 1, 0},
        {std::vector<uint8_t>(100, 0), 0, 0},
    };
    // One palette serves for all cases, so each load must also drop what the previous one left:
    // the count of 3 has to fall to 0 for the file that declares -4. A result of 1 does not mean
    // that colours were read.
    for (const auto& c : cases) {
        native_test::WriteBytes(path, c.bytes);
        EXPECT_EQ(p.Load(path), c.result);
        EXPECT_EQ(p.GetCount(), c.count);
    }
    // Records past the end are zero apart from their marker and index.
    EXPECT_EQ(p.GetCount(), 0);
    native_test::WriteBytes(path, DataFile(640, 3, std::vector<uint8_t>(14, 9)));
    p.Load(path);
    EXPECT_EQ(p.GetColour(0).entry.red, 9);
    // The body holds one record of 14 bytes for a count of 3, so the third entry has nothing to
    // read and shows only the marker and its own index.
    EXPECT_EQ(p.GetColour(2).entry, (ColorEntry{0, 0, 0, 0, 0, kPaletteMarker, 2}));
    EXPECT_EQ(p.Load(dir.path() / "none.pal"), 0);
}

FillRecord GradientPreset(int16_t stops) {
    FillRecord f = FillRecord::OfType(3);
    auto& g = std::get<GradientFill>(f.body);
    g.stopCount = stops;
    // The stop table exists only for a positive count; the 42 at position 1 is a value to
    // recognise after a round trip.
    if (stops > 0) g.stops = GradientStops{};
    if (stops > 0) g.stops->positions[1] = 42;
    return f;
}

std::vector<uint8_t> Record(const FillRecord& f, uint16_t stopCountAt42, uint32_t at44) {
    ByteWriter w;
    WriteFillRecord(w, f);
    std::vector<uint8_t> b = w.take();
    // The written record is patched in place, low byte first, so that it can claim values the
    // record itself does not have. For 0x1234 the bytes from 44 on become 0x34, 0x12, 0, 0.
    b[42] = static_cast<uint8_t>(stopCountAt42);
    b[43] = static_cast<uint8_t>(stopCountAt42 >> 8);
    for (size_t i = 0; i < 4; ++i) b[44 + i] = static_cast<uint8_t>(at44 >> (8 * i));
    return b;
}

TEST(GradientPresets, RecordsAndTheirTables) {
    ScratchFolder dir;
    const auto path = dir.path() / "drovo.grd";
    // A gradient with three stops and its table, one with none, and a crafted picture fill that claims
    // 40 stops: its 160 bytes are passed over, and no table or reference comes with it.
    std::vector<uint8_t> body = Record(GradientPreset(3), 3, 0x1234);
    std::vector<uint8_t> table(160, 0);
    // Byte 2 is the low byte of positions[1], as each position takes two bytes.
    table[2] = 42;
    body.insert(body.end(), table.begin(), table.end());
    const auto none = Record(GradientPreset(0), 0, 0);
    body.insert(body.end(), none.begin(), none.end());
    FillRecord picture = FillRecord::OfType(5);
    const auto crafted = Record(picture, 40, 0xDEAD);
    body.insert(body.end(), crafted.begin(), crafted.end());
    // These bytes follow the picture record where a gradient would have its table. A reader that
    // did not pass over them would take them for the fourth record, and the type check on preset 3
    // would fail.
    body.insert(body.end(), 160, 0xEE);
    const auto last = Record(GradientPreset(0), 0, 0);
    body.insert(body.end(), last.begin(), last.end());
    native_test::WriteBytes(path, DataFile(640, 4, body));

    // The constructor finds drovo.grd in the folder by itself. The later object gets a folder that
    // does not exist, so its presets come from the explicit Load alone.
    GradientPresets presets(dir.path());
    ASSERT_EQ(presets.count(), 4);
    const auto& g = std::get<GradientFill>(presets.GetPreset(0)->body);
    ASSERT_TRUE(g.stops);
    EXPECT_EQ(g.stopCount, 3);
    EXPECT_EQ(g.stops->positions[1], 42);
    EXPECT_FALSE(std::get<GradientFill>(presets.GetPreset(1)->body).stops);
    const auto& p = std::get<PictureFill>(presets.GetPreset(2)->body);
    EXPECT_FALSE(p.data);
    EXPECT_EQ(p.length, 0);
    EXPECT_EQ(presets.GetPreset(3)->type(), 3);
    EXPECT_EQ(presets.GetPreset(4), nullptr);
    EXPECT_EQ(presets.GetPreset(-1), nullptr);

    // Saved and read again: the same presets.
    const auto copy = dir.path() / "copy.grd";
    presets.Save(copy);
    GradientPresets again(dir.path() / "nowhere");
    again.Load(copy);
    ASSERT_EQ(again.count(), 4);
    EXPECT_EQ(std::get<GradientFill>(again.GetPreset(0)->body).stops->positions[1], 42);
    EXPECT_EQ(again.GetPreset(3)->type(), 3);
}

TEST(GradientPresets, EmptyAndRefusedFiles) {
    ScratchFolder dir;
    const auto path = dir.path() / "drovo.grd";
    // The four files are an empty block, another block tag, a file without the magic, and a count
    // of 9 with room for a single 64-byte record. The last is why one preset is still allowed.
    for (const auto& bytes : {DataFile(640, 0, {}), DataFile(641, 1, std::vector<uint8_t>(64, 0)),
                              std::vector<uint8_t>(300, 0), DataFile(640, 9, std::vector<uint8_t>(64, 0))}) {
        native_test::WriteBytes(path, bytes);
        GradientPresets presets(dir.path());
        EXPECT_LE(presets.count(), 1);
        EXPECT_EQ(presets.preview(0), nullptr);
    }
    // A positive stop count without a table is saved as none.
    GradientPresets presets(dir.path() / "nowhere");
    native_test::WriteBytes(path, DataFile(640, 1, Record(GradientPreset(0), 0, 0)));
    presets.Load(path);
    // Presets are handed out as const, so the cast is needed to set up a count of 5 with no table
    // behind it.
    auto& g = std::get<GradientFill>(const_cast<FillRecord*>(presets.GetPreset(0))->body);
    g.stopCount = 5;
    presets.Save(path);
    // Only the heads and one 64-byte record are written; a table would have added another 160
    // bytes.
    EXPECT_EQ(ReadBytes(path).size(), 264u + 64u);
}

}  // namespace
}  // namespace docmodel
