/*
 * Checks KArchive over in-memory and disk files, and how KFile turns path names into real files.
 * The memory tests lay out exact bytes and compare values, byte counts and positions, including
 * reads and writes that run short. The disk tests build a folder under the system's temporary
 * directory, close what they wrote before reading it back, and remove the folder at the end.
 */
#include "base/karchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/kfile.h"
#include "platform/paths.h"

using base::KArchive;
using base::KFile;
using base::KMemoryFile;
using base::KString;

namespace {

// Returns the new object directly, so it is built in the caller's variable without a copy or move.
KMemoryFile FileOf(std::vector<uint8_t> bytes) {
    return KMemoryFile(bytes);
}

TEST(KArchive, TypedReadsAreLittleEndian) {
    // The reads below must keep this order: 2, 2, 4, 4 and 1 bytes use up the 13 exactly. The low
    // byte comes first, so 01 02 reads as 0x0201.
    KMemoryFile file = FileOf({0x01, 0x02, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x80});
    KArchive ar(&file, 3, 4096);
    uint16_t w;
    int16_t s;
    uint32_t d;
    int32_t l;
    int8_t c;
    EXPECT_EQ(ar.ReadWord(w), 2);
    EXPECT_EQ(w, 0x0201);
    EXPECT_EQ(ar.ReadShort(s), 2);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(ar.ReadDWORD(d), 4);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(ar.ReadLong(l), 4);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(ar.ReadChar(c), 1);
    EXPECT_EQ(c, -128);
}

TEST(KArchive, TypedReadsAtTheEndFailCleanly) {
    // Each case leaves `left` bytes and reads a value wider than that.
    struct Case {
        int left;
        int width;
    } cases[] = {{0, 1}, {0, 2}, {1, 2}, {0, 4}, {3, 4}};
    for (const auto& c : cases) {
        // The filler is not zero, so a value pieced together from the remaining bytes would show.
        // With 3 bytes left, ReadDWORD has to return 3 and set the value to 0.
        std::vector<uint8_t> bytes(static_cast<size_t>(c.left), 0xAB);
        KMemoryFile file(bytes);
        KArchive ar(&file, KArchive::load);
        int got = 0;
        // Starts at 7 so that the check for 0 proves the failed read wrote to it.
        uint32_t value = 7;
        if (c.width == 1) {
            uint8_t v = 7;
            got = ar.ReadByte(v);
            value = v;
        } else if (c.width == 2) {
            uint16_t v = 7;
            got = ar.ReadWord(v);
            value = v;
        } else {
            got = ar.ReadDWORD(value);
        }
        EXPECT_EQ(got, c.left) << c.left << "/" << c.width;
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(ar.GetPosition(), c.left);  // what was left is consumed, so loops end
        uint8_t b;
        EXPECT_EQ(ar.ReadByte(b), 0);
    }
}

TEST(KArchive, SeekOrigins) {
    KMemoryFile file = FileOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    KArchive ar(&file, KArchive::load);
    // The steps share one archive, so a move with origin 1 depends on the step before: 4, then +2,
    // gives 6. Origin 2 counts from the end, 10 - 1 = 9. Targets before the start and the unknown
    // origin 3 give -1, while 20 stops at the end, 10.
    struct Case {
        int offset, origin, expected;
    } steps[] = {
        {4, 0, 4},    {2, 1, 6}, {-1, 2, 9},  {0, 2, 10}, {-10, 2, 0}, {-1, 0, -1},
        {-11, 2, -1}, {3, 0, 3}, {-4, 1, -1}, {1, 3, -1}, {20, 0, 10},
    };
    for (const auto& s : steps)
        EXPECT_EQ(ar.Seek(s.offset, s.origin), s.expected) << s.offset << "," << s.origin;
    ar.Seek(3, 0);
    // The bytes equal their own index, so reading 5 confirms the position reached by 3 + 2.
    EXPECT_EQ(ar.SeekRel(2), 5);
    uint8_t b;
    ar.ReadByte(b);
    EXPECT_EQ(b, 5);
}

TEST(KArchive, ReadWStringZeroFillsPastTheEnd) {
    KMemoryFile file = FileOf({0x00, 0xAC, 'A', 0x00, 'B'});
    KArchive ar(&file, KArchive::load);
    std::u16string s;
    // Four units are asked for but just 5 bytes exist. The first four make two units, and the lone
    // 'B' is counted in the result but makes no unit, so the rest is zero.
    EXPECT_EQ(ar.ReadWString(s, 4), 5);
    // The explicit length keeps the two closing zeros, which a plain literal would lose at the
    // first one.
    EXPECT_EQ(s, std::u16string(u"\uAC00A\0\0", 4));
}

TEST(KArchive, ReadStringGivesLinesWithoutTheirEnds) {
    // Mixes both line ends, an empty line and a last line without an end. The empty line must
    // still return true, or the loop would stop early.
    const std::string text = "one\r\ntwo\n\nthree";
    KMemoryFile file(std::vector<uint8_t>(text.begin(), text.end()));
    KArchive ar(&file, KArchive::load);
    std::vector<std::string> lines;
    KString line;
    while (ar.ReadString(line)) lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(KArchive, LongLinesAndEmptyData) {
    // A line of 1000 characters has to come back in one piece, and the "y" behind it counts as a
    // line without a newline.
    std::string text(1000, 'x');
    text += "\ny";
    KMemoryFile file(std::vector<uint8_t>(text.begin(), text.end()));
    KArchive ar(&file, KArchive::load);
    KString line;
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line.GetLength(), 1000);
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "y");
    KMemoryFile empty;
    KArchive ar2(&empty, KArchive::load);
    EXPECT_FALSE(ar2.ReadString(line));
}

TEST(KArchive, StoringWritesBytesAndGrowsTheMemoryFile) {
    KMemoryFile file;
    KArchive ar(&file, 2, 4096);
    EXPECT_TRUE(ar.IsStoring());
    ar << "<a>" << KString("\n");
    // The count limits the text, so 'z' is not written.
    EXPECT_EQ(ar.WriteString("xyz", 2), 2);
    EXPECT_EQ(ar.WriteWString(u"\uAC00A"), 4);
    EXPECT_EQ(ar.WriteDWORD(0x01020304), 4);
    uint8_t b;
    EXPECT_EQ(ar.ReadByte(b), 0);  // no reading while storing
    // The wide text and the number are stored low byte first, giving 3 + 1 + 2 + 4 + 4 = 14 bytes.
    std::vector<uint8_t> expected = {'<', 'a', '>', '\n', 'x', 'y', 0x00, 0xAC, 'A', 0x00, 4, 3, 2, 1};
    // Checked while the archive is still open, so the bytes must already have reached the file.
    EXPECT_EQ(file.Size(), expected.size());
    // Hands over the bytes and leaves the file empty, and the same archive can then go on writing
    // to it.
    EXPECT_EQ(file.ReleaseBuffer(), expected);
    EXPECT_EQ(file.Size(), 0u);

    std::string big(5000, 'z');
    ar.WriteString(big);
    EXPECT_EQ(file.Size(), 5000u);
}

// A file built from given bytes keeps their size, so a 4-byte write stores 3 and reports 3.
TEST(KArchive, FixedMemoryFileDoesNotGrow) {
    KMemoryFile file(std::vector<uint8_t>(3, 0));
    KArchive ar(&file, KArchive::store);
    EXPECT_EQ(ar.WriteDWORD(1), 3);
    EXPECT_EQ(file.Size(), 3u);
}

// Paths without program or temporary folders: native and relative names only.
const platform::PathPolicy kPlainPaths({}, {});

TEST(KFile, WritesAndReadsBackThroughArchives) {
    auto dir = std::filesystem::temp_directory_path() / "kfile_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "list.txt").string();
    {
        // The inner scope closes the file before it is opened again. The archive is declared after
        // the file it points to, so it is destroyed first.
        KFile file;
        ASSERT_TRUE(file.Open(path, kPlainPaths, KFile::modeCreate | KFile::modeWrite | KFile::shareDenyRead));
        KArchive ar(&file, KArchive::store);
        ar << "a=b\n"
           << "c\n";
    }
    KFile file;
    EXPECT_FALSE(file.Open(path + ".missing", kPlainPaths, KFile::shareDenyWrite));
    EXPECT_FALSE(file.Open(dir.string(), kPlainPaths, KFile::shareDenyWrite));  // a folder is no file
    ASSERT_TRUE(file.Open(path, kPlainPaths, 0x20));
    // Six bytes also shows that "\n" was written as it stands, without a carriage return.
    EXPECT_EQ(file.GetLength(), 6);
    KArchive ar(&file, 3, 4096);
    KString line;
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "a=b");
    // Two before the end is 6 - 2 = 4, the start of "c", even though a line was read just before.
    EXPECT_EQ(ar.Seek(-2, 2), 4);
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "c");
    EXPECT_FALSE(ar.ReadString(line));
    EXPECT_EQ(file.Write("x", 1), 0u);  // opened for reading
    std::filesystem::remove_all(dir);
}

TEST(KFile, SystemPathsResolveToNativeNames) {
    auto dir = std::filesystem::temp_directory_path() / "kfile_ansi";
    std::filesystem::create_directories(dir);
    KFile made;
    // Creates the file from a native path, so the byte names tried below play no part in making
    // it.
    ASSERT_TRUE(made.OpenPath(dir / u8"한글.txt", KFile::modeCreate | KFile::modeWrite));
    made.Close();
    // Korean names, Windows separators and another case all reach the file.
    for (std::string name : {"/\xC7\xD1\xB1\xDB.txt", "\\\xC7\xD1\xB1\xDB.TXT"}) {
        KFile file;
        EXPECT_TRUE(file.Open(dir.string() + name, kPlainPaths, KFile::shareDenyNone)) << name;
    }
    KFile network;
    EXPECT_FALSE(network.Open("\\\\server\\share\\x.pmx", kPlainPaths, KFile::shareDenyNone));
    // A drive's temporary folder is the temporary folder of the paths handed in, and none without one.
    const platform::PathPolicy withTemp({}, dir);
    KFile temp;
    // The same name is opened under two policies: with dir as the temporary folder it reaches the
    // file made above, and without one it must fail.
    EXPECT_TRUE(temp.Open("C:\\TEMP\\\xC7\xD1\xB1\xDB.txt", withTemp, KFile::shareDenyNone));
    EXPECT_FALSE(temp.Open("C:\\TEMP\\\xC7\xD1\xB1\xDB.txt", kPlainPaths, KFile::shareDenyNone));
    std::filesystem::remove_all(dir);
}

}  // namespace
