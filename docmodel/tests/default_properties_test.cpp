/*
 * Tests what a new object starts with and the small state kept beside it: default line and fill
 * read from a block or taken from the DocEnvironment, the recent colours and the undo recorder's
 * action state. The blocks are built byte by byte in an Image and read through a ByteReader.
 */
#include "docmodel/default_properties.h"

#include <gtest/gtest.h>

#include "docmodel/environment.h"
#include "image_builder.h"

using namespace docmodel;
using platform::ByteReader;

TEST(DefaultProperties, WithoutABlockTheSettingsDecide) {
    DocEnvironment env;
    env.defaultLine1.width = 77;
    CDefaultPropertyManager m(env);
    LineRecord line;
    m.GetLineDefaults(line);
    EXPECT_EQ(line.width, 77);
    FillRecord fill = FillRecord::OfType(1);
    m.GetFillDefaults(fill);
    EXPECT_EQ(fill.type(), env.defaultFill.type());
}

TEST(DefaultProperties, GradientBlockReadsItsStopTableBeforeTheLine) {
    // The layout is a 12-byte header, a 64-byte fill record at 12, a 160-byte stop table at 76 and
    // a 32-byte line record at 236. If the stop table were not consumed, the line would be read
    // from 76 and its width would not be 500.
    Image img(12 + 64 + 160 + 32);
    img.u32(0, 1).u32(4, 1).u32(8, 0);
    img.u16(12, 3).u16(12 + 42, 3);
    img.u16(12 + 64, 40);                                   // first stop at 40 %
    img.u16(12 + 64 + 160, 1).i32(12 + 64 + 160 + 2, 500);  // the line record
    ByteReader in(img.span());
    const DocEnvironment env;
    CDefaultPropertyManager m(env);
    EXPECT_EQ(m.Read(in), img.bytes.size());
    LineRecord line;
    m.GetLineDefaults(line);
    EXPECT_EQ(line.width, 500);
    FillRecord fill;
    m.GetFillDefaults(fill);
    const auto& g = std::get<GradientFill>(fill.body);
    ASSERT_TRUE(g.stops);
    EXPECT_EQ(g.stops->positions[0], 40);
}

TEST(DefaultProperties, CutShortBlockFallsBackToTheSettings) {
    Image img(12 + 64);
    // The claimed length is far beyond the 76 bytes present. Read must report 0 through its result
    // and false through ok, and keep no half-read fill.
    img.u32(0, 1).u16(12, 5).i32(12 + 52, 1 << 30);  // picture fill claiming a gigabyte
    ByteReader in(img.span());
    const DocEnvironment env;
    CDefaultPropertyManager m(env);
    bool ok = true;
    EXPECT_EQ(m.Read(in, &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(m.hasFill());
}

TEST(RecentColours, ReadKeepsTheValueAndTheColours) {
    Image empty(8);
    empty.u32(0, 9);
    ByteReader in(empty.span());
    CRecentColorManager r;
    // A colour added beforehand shows that Read replaces the list, even with an empty one.
    r.Add(1);
    EXPECT_EQ(r.Read(in), 0);
    EXPECT_TRUE(r.colours().empty());
    EXPECT_EQ(r.value(), 9u);

    Image two(16);
    // The value stands at 0, the count at 4 and the colours from 8 on, 4 bytes each.
    two.u32(4, 2).u32(8, 0xFF).u32(12, 0xFF00);
    ByteReader in2(two.span());
    EXPECT_EQ(r.Read(in2), 2);
    EXPECT_EQ(r.colours(), (std::vector<COLORREF>{0xFF, 0xFF00}));
}

TEST(ToolState, TheUndoRecorderNeverClosesAnAction) {
    DrawToolState b;
    b.toolMode = 16;
    b.actionClosed = 0;
    // The call returns 0 and yet changes the state: actionClosed goes from 0 to 1.
    EXPECT_EQ(CUndoRecorder::CheckAction(b, kNoAction, 16, 0, 0), 0);
    EXPECT_EQ(b.actionClosed, 1);
    CUndoRecorder::EndAction(b, 1);
    EXPECT_EQ(b.actionKey, kNoAction);
}
