// The import trace: off unless asked for, and its line formats.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/services.h"
#include "platform/tests/scratch.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/src/records/import_trace.h"

namespace {

using namespace pptimport;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(ImportTrace, OffUnlessTheTmpFolderExists) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    EXPECT_TRUE(TracePath(folder.path()).empty());
    EXPECT_EQ(StartTrace(folder.path(), "file.ppt"), nullptr);
    TraceLine(nullptr, "nothing");  // no trace: nothing happens
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "tmp"));

    std::filesystem::create_directory(folder.path() / "tmp");
    EXPECT_EQ(TracePath(folder.path()), folder.path() / "tmp" / "dout.txt");
    std::unique_ptr<TraceLog> trace = StartTrace(folder.path(), "file.ppt");
    ASSERT_NE(trace, nullptr);
    TraceIndent(trace.get());
    TraceLine(trace.get(), "inner");
    TraceOutdent(trace.get());
    trace->WriteValue("len", static_cast<uint16_t>(255));
    trace->WriteValue("neg", static_cast<int16_t>(-1));
    trace.reset();
    EXPECT_EQ(ReadFile(folder.path() / "tmp" / "dout.txt"),
              "file.ppt\r\n  inner\r\nlen:(255)[0xff]\r\nneg:(-1)[0xffffffff]\r\n");
}

// Each import holds its own trace in the folder of the services it was given: one import ending does
// not end another's.
TEST(ImportTrace, EachImportHoldsItsOwnTrace) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path() / "tmp");
    platform::ScopedServices scope;
    scope.TempFolder(folder.path());
    ImportContext context;
    context.services = &platform::Services::Current();
    CPowerPointReader first(context), second(context), elsewhere;
    // An empty storage is no presentation, but the trace runs from the open on.
    EXPECT_NE(first.OpenStorage(std::make_unique<MemoryPptStorage>(), "first.ppt"), kOpenOk);
    EXPECT_NE(second.OpenStorage(std::make_unique<MemoryPptStorage>(), "second.ppt"), kOpenOk);
    ASSERT_NE(first.Trace(), nullptr);
    ASSERT_NE(second.Trace(), nullptr);
    EXPECT_NE(first.Trace(), second.Trace());
    first.Reset();
    EXPECT_EQ(first.Trace(), nullptr);
    EXPECT_NE(second.Trace(), nullptr);
    // Given no services, an import looks in the program's own temporary folder, not in this one.
    EXPECT_NE(elsewhere.Services().TempFolder(), folder.path());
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
