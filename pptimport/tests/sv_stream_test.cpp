// Buffered streams over memory and files, and the block list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pptimport/block_ptr_list.h"
#include "pptimport/sv_stream.h"
#include "support/compound_builder.h"

namespace {

using namespace pptimport;

// A memory stream that counts raw-layer calls.
class CountingStream : public SvMemoryStream {
  public:
    CountingStream() : SvMemoryStream(0, 64) {}
    int seeks = 0, reads = 0;

  protected:
    uint32_t RawSeek(uint32_t p) override {
        ++seeks;
        return SvMemoryStream::RawSeek(p);
    }
    uint32_t RawRead(uint8_t* d, uint32_t n) override {
        ++reads;
        return SvMemoryStream::RawRead(d, n);
    }
};

TEST(SvMemoryStream, GrowsByStepOrBlockSize) {
    struct Case {
        uint32_t initial, step, extra;
        uint32_t blockAfter;
    };
    const Case cases[] = {
        {300, 100, 10, 600},    // the block size is the larger step
        {300, 100, 500, 1100},  // plus what is missing when that is at least a step
        {10, 5, 1, 26},         // steps below 16 are raised to 16
        {100, 400, 1, 500},     // a step at least the block size is the step
    };
    for (const Case& c : cases) {
        SvMemoryStream s(c.initial, c.step);
        s.SetBufferSize(0);
        std::vector<uint8_t> fill(c.initial, 1);
        s.Write(fill.data(), c.initial);
        std::vector<uint8_t> more(c.extra, 2);
        EXPECT_EQ(s.Write(more.data(), c.extra), c.extra);
        EXPECT_EQ(s.BlockSize(), c.blockAfter) << c.initial << "+" << c.extra;
        EXPECT_EQ(s.EndOfData(), c.initial + c.extra);
    }
}

TEST(SvMemoryStream, CallersBlockHasAFixedSize) {
    uint8_t block[8] = {};
    SvMemoryStream w(block, kModeRead | kModeWrite);
    EXPECT_EQ(w.Write("0123456789", 10), 8u);
    EXPECT_EQ(w.GetError(), kErrOutOfMemory);
    EXPECT_EQ(block[7], '7');
    EXPECT_EQ(w.Seek(100), 8u);  // a fixed block ends the seek at its end

    SvMemoryStream r(block, kModeRead);
    EXPECT_EQ(r.Write("x", 1), 0u);
    EXPECT_EQ(r.GetError(), kErrWrite);
    EXPECT_EQ(block[0], '0');
}

TEST(SvMemoryStream, SeekPastTheBlockGrowsIt) {
    SvMemoryStream s(16, 16);
    s.SetBufferSize(0);
    EXPECT_EQ(s.Seek(100), 100u);
    EXPECT_EQ(s.EndOfData(), 100u);
    EXPECT_GE(s.BlockSize(), 101u);
}

TEST(SvMemoryStream, ShrinkingKeepsTheLastByte) {
    SvMemoryStream s(0, 16);
    std::vector<uint8_t> data(100, 7);
    s.Write(data.data(), 100);
    s.Flush();
    ASSERT_TRUE(s.SetStreamSize(40));
    EXPECT_EQ(s.EndOfData(), 40u);
    s.Seek(0);
    uint8_t back[50];
    EXPECT_EQ(s.Read(back, 50), 40u);
}

TEST(SvMemoryStream, ReadPastTheEndAndBufferedSeeks) {
    CountingStream s;
    std::vector<uint8_t> data(100);
    for (int i = 0; i < 100; ++i) data[i] = static_cast<uint8_t>(i);
    s.Write(data.data(), 100);
    s.Flush();
    s.Seek(0);
    uint8_t b[10];
    ASSERT_EQ(s.Read(b, 10), 10u);
    int seeks = s.seeks, reads = s.reads;
    // Inside the buffered range, including exactly its end, the raw layer is not touched.
    EXPECT_EQ(s.Seek(3), 3u);
    EXPECT_EQ(s.Seek(64), 64u);
    EXPECT_EQ(s.seeks, seeks);
    EXPECT_EQ(s.reads, reads);
    s.Seek(95);
    EXPECT_EQ(s.Read(b, 10), 5u);
    EXPECT_TRUE(s.IsEof());
    EXPECT_EQ(b[4], 99);
    s.Seek(0);
    EXPECT_FALSE(s.IsEof());
}

TEST(SvStream, TypedValuesInBothByteOrders) {
    SvMemoryStream s(0, 16);
    s.WriteUInt16(0x1234).WriteUInt32(0xA1B2C3D4);
    s.SetByteOrder(0);
    s.WriteUInt16(0x1234).WriteUInt32(0xA1B2C3D4);
    s.Flush();
    ASSERT_EQ(s.EndOfData(), 12u);
    const uint8_t expect[] = {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4};
    EXPECT_TRUE(std::equal(std::begin(expect), std::end(expect), s.Data()));
    s.Seek(0);
    s.SetByteOrder(0xFFFF);
    uint16_t a = 0;
    int32_t b = 0;
    s.ReadUInt16(a).ReadInt32(b);
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(static_cast<uint32_t>(b), 0xA1B2C3D4u);
    s.Seek(10);
    uint32_t untouched = 77;
    s.ReadUInt32(untouched);  // only 2 bytes left
    EXPECT_EQ(untouched, 77u);
}

TEST(FileStream, OpenModes) {
    cfbtest::TempFile f;
    {
        FileStream none(f.Path(), kModeRead);
        EXPECT_FALSE(none.IsOpen());
        EXPECT_EQ(none.GetError(), kErrNotFound);  // errno's meaning survives
    }
    {
        FileStream w(f.Path(), kModeWrite);  // creates
        ASSERT_TRUE(w.IsOpen());
        EXPECT_TRUE(w.IsWritable());
        EXPECT_EQ(w.Write("hello", 5), 5u);
    }
    {
        FileStream r(f.Path(), kModeRead);
        ASSERT_TRUE(r.IsOpen());
        EXPECT_FALSE(r.IsWritable());
        EXPECT_EQ(r.Write("x", 1), 0u);
        EXPECT_EQ(r.GetError(), kErrWrite);
        char b[8] = {};
        EXPECT_EQ(r.Read(b, 8), 5u);
        EXPECT_STREQ(b, "hello");
    }
    {
        FileStream t(f.Path(), kModeRead | kModeWrite | kModeTruncate);
        ASSERT_TRUE(t.IsOpen());
        EXPECT_EQ(t.FileLength(), 0u);
    }
    FileStream missing(f.Path() + ".none", kModeWrite | kModeNoCreate);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(FileStream, ErrnoMapping) {
    struct Case {
        int err;
        uint32_t code;
    };
    const Case cases[] = {{0, 0},
                          {ENOENT, kErrNotFound},
                          {EACCES, kErrAccessDenied},
                          {ENOSPC, kErrDiskFull},
                          {ENOMEM, kErrOutOfMemory},
                          {EIO, kErrGeneral},
                          {EBADF, kErrGeneral}};
    for (const Case& c : cases) EXPECT_EQ(FileStream::MapErrno(c.err), c.code) << c.err;
}

TEST(BlockPtrList, BlocksGrowThenSplit) {
    BlockPtrList<int> list(1024, 16, 16);
    for (int i = 0; i < 1024; ++i) list.Insert(std::make_unique<int>(i), list.Count());
    EXPECT_EQ(list.BlockLayout(), (std::vector<std::pair<uint32_t, uint32_t>>{{1024, 1024}}));
    list.Insert(std::make_unique<int>(1024), list.Count());
    EXPECT_EQ(list.BlockLayout(), (std::vector<std::pair<uint32_t, uint32_t>>{{1024, 1024}, {16, 1}}));
    list.Insert(std::make_unique<int>(-1), 600);  // the middle of the full block: split at 512
    auto layout = list.BlockLayout();
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].second, 512u);
    EXPECT_EQ(layout[1].second, 513u);
    EXPECT_EQ(*list.GetAt(600), -1);
    EXPECT_EQ(*list.GetAt(601), 600);
    EXPECT_EQ(*list.GetAt(1025), 1024);
    EXPECT_EQ(list.GetAt(1026), nullptr);

    int n = 0;
    for (int* p = list.First(); p; p = list.Next()) ++n;
    EXPECT_EQ(n, 1026);
    auto old = list.Replace(std::make_unique<int>(5), 0);
    EXPECT_EQ(*old, 0);
    EXPECT_EQ(list.Replace(std::make_unique<int>(5), 5000), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.First(), nullptr);
}

}  // namespace
