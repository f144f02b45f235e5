// The import trace: off unless asked for, and its line formats.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pptimport/src/cfb/user_temp.h"
#include "pptimport/src/records/import_trace.h"

namespace {

using namespace pptimport;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(ImportTrace, OffUnlessTheTmpFolderExists) {
    std::filesystem::path folder = detail::UserTempFolder();
    ASSERT_FALSE(folder.empty());
    std::filesystem::remove_all(folder / "tmp");
    EXPECT_TRUE(TracePath().empty());
    StartTrace("file.ppt");
    EXPECT_EQ(CurrentTrace(), nullptr);
    TraceLine("nothing");  // no trace: nothing happens
    EndTrace();
    EXPECT_FALSE(std::filesystem::exists(folder / "tmp"));

    std::filesystem::create_directory(folder / "tmp");
    EXPECT_EQ(TracePath(), folder / "tmp" / "dout.txt");
    StartTrace("file.ppt");
    ASSERT_NE(CurrentTrace(), nullptr);
    TraceIndent();
    TraceLine("inner");
    TraceOutdent();
    CurrentTrace()->WriteValue("len", static_cast<uint16_t>(255));
    CurrentTrace()->WriteValue("neg", static_cast<int16_t>(-1));
    EndTrace();
    EXPECT_EQ(CurrentTrace(), nullptr);
    EXPECT_EQ(ReadFile(folder / "tmp" / "dout.txt"),
              "file.ppt\r\n  inner\r\nlen:(255)[0xff]\r\nneg:(-1)[0xffffffff]\r\n");
    std::filesystem::remove_all(folder / "tmp");
}

class TraceFormat : public ::testing::Test {
  protected:
    std::filesystem::path path_ = std::filesystem::temp_directory_path() / "trace-format.txt";
    void TearDown() override { std::filesystem::remove(path_); }
};

TEST_F(TraceFormat, HexDumpRows) {
    std::vector<uint8_t> bytes(20);
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>(i < 16 ? 'A' + i : i);
    {
        TraceLog log(path_);
        log.HexDump(bytes);
    }
    std::string expect =
        "00000000: 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 ABCDEFGH IJKLMNOP\r\n"
        "00000010: 10 11 12 13                                      ....\r\n";
    EXPECT_EQ(ReadFile(path_), expect);
}

TEST_F(TraceFormat, LongTextKeepsDoubleByteCharactersWhole) {
    {
        TraceLog log(path_);
        log.LongText(std::string(200, 'a'));
        // 79 single bytes, then a two-byte character: the piece takes 81 bytes.
        log.LongText(std::string(79, 'b') + "\xC7\xD1" + std::string(10, 'c'));
    }
    std::string expect = std::string(80, 'a') + "\r\n" + std::string(80, 'a') + "\r\n" +
                         std::string(40, 'a') + "\r\n" + std::string(79, 'b') + "\xC7\xD1\r\n" +
                         std::string(10, 'c') + "\r\n";
    EXPECT_EQ(ReadFile(path_), expect);
}

TEST_F(TraceFormat, FileThatCannotBeMadeDropsOutput) {
    TraceLog log(std::filesystem::path("/nonexistent-folder/x/dout.txt"));
    EXPECT_FALSE(log.HasFile());
    log.Line("dropped");
    log.HexDump(std::vector<uint8_t>(3, 1));
}

}  // namespace
