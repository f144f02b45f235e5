/*
 * Builds shape library files in memory, writes them to a scratch folder and opens them through
 * CVelmarShape, which loads the pages and can pack one into a blob. The composer helpers lay out
 * the chunks, so each test states the file it reads. Besides good files, the tests cover missing,
 * foreign and truncated ones, and check that connector ends still name the right objects after
 * packing.
 */
#include "docmodel/shape_library.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "docmodel/object_blob.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/tests/support/test_text_services.h"
#include "platform/tests/scratch.h"

using base::KArchive;
using base::KMemoryFile;

namespace docmodel {
namespace {

using native_test::ObjectChunk;
using native_test::Put16;
using native_test::Put32;

constexpr RECT kBox{1000, 1000, 9000, 5000};

std::filesystem::path WriteFile(const ScratchFolder& dir, const std::string& name, const std::vector<uint8_t>& b) {
    native_test::WriteBytes(dir.path() / name, b);
    return dir.path() / name;
}

// The ends are given as pre-order object numbers, stored at 114 and 130 in the record.
ObjectChunk Connector(int32_t from, int32_t to) {
    ObjectChunk c(17, kBox);
    c.Set32(114, static_cast<uint32_t>(from));
    c.Set32(130, static_cast<uint32_t>(to));
    return c;
}

TEST(ShapeLibrary, OldAndNewPageBodiesOpen) {
    ScratchFolder dir;
    // The composer writes 1280-byte page bodies below version 514 and 2050-byte ones from 514 on,
    // so these two values sit on either side of the change.
    for (uint16_t version : {513, 514}) {
        SCOPED_TRACE(version);
        const auto path = WriteFile(dir, "lib.clb",
                                    native_test::Library(version, {{native_test::Shape(2, kBox), native_test::Shape(3, kBox)},
                                                      {native_test::Shape(1, kBox)}}));
        CVelmarShape lib{docmodel::testing::TestContext()};
        ASSERT_EQ(lib.Open(path), 2);
        EXPECT_EQ(lib.slides().at(0)->objectCount(), 2);
        EXPECT_EQ(lib.slides().at(1)->objectCount(), 1);
        EXPECT_EQ(lib.slides().at(0)->props.width, 163840);
    }
}

TEST(ShapeLibrary, RefusalsAndMissingFiles) {
    ScratchFolder dir;
    CVelmarShape lib{docmodel::testing::TestContext()};
    EXPECT_EQ(LoadShapeLibrary(lib, dir.path() / "missing.clb"), kNativeReadFailed);
    // Open reports pages, so a failed load is 0 here, while LoadShapeLibrary gives the reason.
    EXPECT_EQ(lib.Open(dir.path() / "missing.clb"), 0);
    std::vector<uint8_t> bytes = native_test::Library(514, {{native_test::Shape(2, kBox)}});
    // The presentation reader keeps refusing the library's magic.
    {
        KMemoryFile file(bytes);
        KArchive archive(file, KArchive::load);
        CVelmarDoc doc{docmodel::testing::TestContext()};
        NativeFileExtras extras;
        EXPECT_EQ(ReadNativeFile(doc, extras, archive, 0), kNativeNotOurs);
    }
    // The magic is at byte 128; with the presentation's value there, the otherwise unchanged file
    // must be refused.
    Put32(bytes, 128, kNativeMagic);
    EXPECT_EQ(LoadShapeLibrary(lib, WriteFile(dir, "other.clb", bytes)), kNativeNotOurs);
    // Cut anywhere, a library opens what it holds without reading past its end.
    const std::vector<uint8_t> good = native_test::Library(514, {{native_test::Shape(2, kBox), Connector(1, 1)}});
    // The good file is 4346 bytes, so steps of 97 give 45 cuts, from an empty file to 4268 bytes,
    // falling in the head, the chunks and the objects.
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        const auto p = WriteFile(dir, "cut.clb", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        CVelmarShape cutLib{docmodel::testing::TestContext()};
        EXPECT_LE(cutLib.Open(p), 1);
        // The result is ignored because the page may be absent or partly loaded; the call just has
        // to cope with either.
        cutLib.PackPage(0);
    }
}

TEST(ShapeLibrary, PacksAPageWithItsConnections) {
    ScratchFolder dir;
    // A group of two rectangles and a connector between them (pre-order numbers 2 and 3).
    const auto path = WriteFile(
        dir, "lib.clb",
        native_test::Library(514, {{native_test::Group(kBox, {native_test::Shape(2, {0, 0, 10, 10}), native_test::Shape(2, kBox)}),
                       Connector(2, 3)},
                      {}}));
    CVelmarShape lib{docmodel::testing::TestContext()};
    ASSERT_EQ(lib.Open(path), 2);
    EXPECT_FALSE(lib.PackPage(1));  // an empty page packs to nothing
    EXPECT_FALSE(lib.PackPage(2));
    const auto blob = lib.PackPage(0);
    ASSERT_TRUE(blob);
    BlobHead head;
    ASSERT_TRUE(ReadBlobHead(*blob, head));
    // The head counts the two top-level objects, but four records follow: the group, its two
    // members and the connector.
    EXPECT_EQ(head.count, 2u);
    EXPECT_EQ(head.byteCount, 0u);
    // The small member at 0..10 lies outside this box and does not widen it.
    EXPECT_EQ(head.box, kBox);
    ASSERT_EQ(blob->size(), kBlobHeadSize + 4 * 240);
    // Records are in pre-order, so the connector is the fourth, after three records of 240 bytes.
    const size_t connector = kBlobHeadSize + 3 * 240;
    auto at32 = [&](size_t o) { return (*blob)[o] | ((*blob)[o + 1] << 8) | ((*blob)[o + 2] << 16) | ((*blob)[o + 3] << 24); };
    EXPECT_EQ(at32(connector + 114), 2);
    EXPECT_EQ(at32(connector + 130), 3);
    EXPECT_EQ((*blob)[kBlobHeadSize + 94], 0xFF);  // the group's mark
}

}  // namespace
}  // namespace docmodel
