#include "platform/byte_cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using platform::ByteReader;
using platform::ByteWriter;

namespace {

const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFF};

TEST(ByteReader, ReadsLittleEndianValuesAndSpans) {
    ByteReader r(kBytes);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x0302);
    EXPECT_EQ(r.u32(), 0x07060504u);
    EXPECT_EQ(r.i8(), -1);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);

    ByteReader s(kBytes);
    s.skip(1);
    const auto part = s.take(2);
    ASSERT_EQ(part.size(), 2u);
    EXPECT_EQ(part[0], 0x02);
    std::array<uint8_t, 2> copy{};
    s.bytes(copy);
    EXPECT_EQ(copy, (std::array<uint8_t, 2>{0x04, 0x05}));
    ByteReader inner = s.sub(2);
    EXPECT_EQ(inner.remaining(), 2u);
    EXPECT_EQ(inner.i16(), 0x0706);
    EXPECT_EQ(s.pos(), 7u);
    EXPECT_TRUE(s.seek(8));
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.remaining(), 0u);

    const std::vector<uint8_t> minusOne = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
    ByteReader f(minusOne);
    EXPECT_EQ(f.i32(), -1);
    EXPECT_EQ(f.f32(), 1.5f);
}

// A read past the end gives nothing, fails the reader and leaves it at the end, whatever was read
// before; no later read succeeds, not even one that would fit the bytes left before the failure.
TEST(ByteReader, AShortReadFailsForGoodAndYieldsZeros) {
    struct Case {
        std::string name;
        std::function<bool(ByteReader&)> read;  // true when the read gave its "nothing" value
    };
    const std::vector<Case> cases = {
        {"u8", [](ByteReader& r) { return r.u8() == 0; }},
        {"u16", [](ByteReader& r) { return r.u16() == 0; }},
        {"u32", [](ByteReader& r) { return r.u32() == 0; }},
        {"take", [](ByteReader& r) { return r.take(4).empty(); }},
        {"bytes",
         [](ByteReader& r) {
             std::array<uint8_t, 4> out{9, 9, 9, 9};
             r.bytes(out);
             return out == std::array<uint8_t, 4>{};
         }},
        {"skip", [](ByteReader& r) { return r.skip(4), true; }},
        {"sub",
         [](ByteReader& r) {
             ByteReader s = r.sub(4);
             return !s.ok() && s.remaining() == 0;
         }},
        {"seek", [](ByteReader& r) { return !r.seek(r.pos() + 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(std::span<const uint8_t>(kBytes).first(3));
        r.u8();
        r.u8();  // one byte left: every read below asks for more than that
        if (c.name == "u8") r.u8();
        EXPECT_TRUE(c.read(r));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.pos(), 3u);
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(r.u8(), 0);
        EXPECT_FALSE(r.seek(0));
        EXPECT_FALSE(r.ok());
    }
}

TEST(ByteWriter, WritesLittleEndianThatTheReaderReadsBack) {
    ByteWriter w;
    w.u8(0xAB);
    w.u16(0x1234);
    w.i32(-2);
    w.zeros(2);
    const std::array<uint8_t, 2> tail{7, 8};
    w.bytes(tail);
    EXPECT_EQ(w.data(), (std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 7, 8}));
    const std::vector<uint8_t> image = w.take();
    ByteReader r(image);
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_TRUE(r.ok());
}

}  // namespace
