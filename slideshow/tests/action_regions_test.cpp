// What actions hand to the desktop, the frame clock, the rehearsal clock and the build geometry.
#include "slideshow/action_regions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/services.h"
#include "slideshow/src/object_effects.h"

using namespace slideshow;

namespace {

TEST(ActionTargets, WebAddressesAreHttpOrHttpsOnly) {
    struct Case {
        const char16_t* text;
        std::optional<std::string> want;
    } cases[] = {
        {u"http://example.com/a?b=1", "http://example.com/a?b=1"},
        {u"  HTTPS://example.com ", "HTTPS://example.com"},
        {u"www.example.com", "http://www.example.com"},
        {u"javascript:alert(1)", std::nullopt},
        {u"file:///etc/passwd", std::nullopt},
        {u"http:///nohost", std::nullopt},
        {u"http://a.example/x y", std::nullopt},  // would split into two arguments
        {u"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WebAddressOf(c.text), c.want) << platform::FromUtf16(c.text);
}

// The text is cut at the ?, and a mailto: that is already there is not doubled. In the rest a line
// break, a colon and a blank become %0D%0A, %3A and %20, so it stays one address. With nothing
// before the ? there is no address.
TEST(ActionTargets, MailCarriesTheAddressAloneEncoded) {
    EXPECT_EQ(MailAddressOf(u"someone@example.com?attach=/etc/passwd&body=x"), "mailto:someone@example.com");
    EXPECT_EQ(MailAddressOf(u"mailto:a b@example.com"), "mailto:a%20b@example.com");
    EXPECT_EQ(MailAddressOf(u"x@y.example\r\nBcc: z@w"), "mailto:x@y.example%0D%0ABcc%3A%20z@w");
    EXPECT_EQ(MailAddressOf(u"?subject=hi"), std::nullopt);
    EXPECT_EQ(MailAddressOf(u""), std::nullopt);
}

TEST(ActionTargets, ProgramFilesAreKnownByBitsStartAndExtension) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "pemora-program-files";
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of its statement, so the bytes are written
    // before the path is returned.
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    // Neither text nor name marks this file as a program, so the owner's execute bit alone
    // decides.
    const fs::path exec = write("tool", "plain");
    fs::permissions(exec, fs::perms::owner_exec, fs::perm_options::add);
    // The ELF literal is split after \x7F because the E that follows is a hex digit and would be
    // read as part of the escape.
    struct Case {
        fs::path path;
        bool program;
    } cases[] = {
        {write("notes.txt", "hello"), false},
        {write("script", "#!/bin/sh\necho"), true},
        {write("elf", std::string("\x7F" "ELF", 4)), true},
        {write("setup.EXE", "MZ"), true},
        {write("run.bat", "echo"), true},
        {write("app.desktop", "[Desktop Entry]"), true},
        {exec, true},
        {dir, false},
        {dir / "missing", false},
    };
    // EXPECT does not leave the test on a failure, so the directory is still removed.
    for (const Case& c : cases) EXPECT_EQ(IsProgramFile(c.path), c.program) << c.path;
    fs::remove_all(dir);
}

TEST(ActionRegion, EntryTextsStopAtTheirZeroOrAt256) {
    docmodel::ActionEntry e;
    e.event = kTriggerClick;
    e.kind = kActionWeb;
    e.target = std::u16string(300, u'a');
    // The length 13 is given to get the zero into the string: 8 characters of the name, the zero
    // and 4 of the tail.
    e.media.path = std::u16string(u"ding.wav\0tail", 13);
    e.media.kind = 3;
    e.media.itemId = 7;
    const platform::Region r = platform::Region::Rect(10, 10, 20, 20);
    const CSlideObjectAction a(&r, &e, nullptr);
    EXPECT_EQ(a.text.size(), 256u);
    EXPECT_EQ(a.soundFile, u"ding.wav");
    EXPECT_EQ(a.soundId, 3);
    EXPECT_EQ(a.soundItem, 7);
    // The right and bottom edges lie outside the region, so (10, 10) hits and (20, 20) misses.
    EXPECT_TRUE(a.HitTest({10, 10}));
    EXPECT_FALSE(a.HitTest({20, 20}));
    const CSlideObjectAction empty(nullptr, nullptr, nullptr);
    EXPECT_FALSE(empty.HitTest({0, 0}));
}

// From 0xFFFFFFF0 it is 16 ticks to the wrap and 5 more after it, which makes 21.
TEST(FrameClock, TickDiffIsUnsignedDifferenceAcrossTheWrap) {
    struct Case {
        DWORD now, then, want;
    } cases[] = {{100, 100, 0}, {150, 100, 50}, {5, 0xFFFFFFF0u, 21}, {0, 0xFFFFFFFFu, 1}};
    for (const Case& c : cases) EXPECT_EQ(TickDiff(c.now, c.then), c.want) << c.now << " " << c.then;
}

TEST(StopWatch, CountsMonotonicSecondsAndFormatsHoursMinutesSeconds) {
    platform::FakeClock clock;
    platform::ScopedServices scoped;
    // The fake clock goes in first, since the watch is built on the current services.
    scoped.Time(clock);
    CStopWatch watch(platform::Services::Current());
    EXPECT_EQ(watch.Text(), u"00:00:00");
    watch.Start();
    clock.AdvanceMilliseconds(999);
    // 999 ms fall short of a full second, so there is no change to report.
    EXPECT_FALSE(watch.Tick());
    clock.SetNow(0);  // a wall-clock change does not move it
    // Brings the total to 3725 s, that is 1 h, 2 min and 5 s.
    clock.AdvanceMilliseconds(3725 * 1000 - 999);
    EXPECT_TRUE(watch.Tick());
    EXPECT_EQ(watch.Text(), u"01:02:05");
    watch.Stop();
    clock.AdvanceMilliseconds(5000);
    EXPECT_FALSE(watch.Tick());
    EXPECT_EQ(watch.Text(), u"01:02:05");
}

TEST(BuildGeometry, SpiralRunsClockwiseInwards) {
    // Cells are numbered row by row: the path takes the top row 0 to 3, the right column down to
    // 15, the bottom row back to 12, the left column up to 4 and then the inner four.
    EXPECT_EQ(MakeSpiralOrder(4), (std::vector<int>{0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9}));
    EXPECT_EQ(MakeSpiralOrder(1), std::vector<int>{0});
    EXPECT_TRUE(MakeSpiralOrder(0).empty());
    for (int n : {3, 8, 16}) {
        std::vector<int> order = MakeSpiralOrder(n);
        // Sorted, the order must read 0 to n * n - 1, which shows that each cell comes exactly
        // once.
        std::sort(order.begin(), order.end());
        ASSERT_EQ(order.size(), static_cast<size_t>(n * n));
        for (int i = 0; i < n * n; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    }
}

// In these cases categories 1, 2 and 5 add 1 to the stored variant, 3 adds 49, 4 adds 65 and 8
// adds 129, while 0, 6, 9 and 10 keep it. Category 7 turns 0 into 1 and 4 into 3.
TEST(BuildGeometry, VariantsAreNormalisedByCategory) {
    struct Case {
        int category, stored, used;
    } cases[] = {{1, 0, 1}, {1, 7, 8}, {2, 3, 4}, {3, 0, 49}, {3, 6, 55}, {4, 1, 66}, {5, 3, 4},
                 {6, 5, 5}, {7, 0, 1}, {7, 4, 3}, {8, 1, 130}, {9, 2, 2}, {10, 5, 5}, {0, 3, 3}};
    for (const Case& c : cases) {
        docmodel::ObjectEffectRecord r;
        // Only the build-out flag is set, so r.b is normalised and r.a must come back as stored.
        r.flags = kHasBuildOut;
        r.b.plain2[0] = static_cast<uint8_t>(c.category);
        SetEntryVariant(r.b, c.stored);
        SetEntryVariant(r.a, c.stored);  // no build-in: left as it is
        const docmodel::ObjectEffectRecord n = NewEffectRecord(r);
        EXPECT_EQ(BuildEntry::Of(n.b).variant, c.used) << c.category << "/" << c.stored;
        EXPECT_EQ(BuildEntry::Of(n.a).variant, c.stored);
    }
}

TEST(BuildGeometry, DelaysAreClampedToADay) {
    docmodel::EffectEntry e;
    // Read as a little-endian signed number this is 2147483647, cut to 24 * 3600 = 86400. Four
    // bytes of 0xFF are -1, which is raised to 0.
    e.plain34 = {0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(BuildEntry::Of(e).delaySeconds, 86400);
    e.plain34 = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BuildEntry::Of(e).delaySeconds, 0);
}

TEST(BuildGeometry, FlyOutTargetsLieJustOutsideTheWindow) {
    const POINT o{30, 40};
    const SIZE s{20, 10}, c{200, 100};
    // Variants 1 to 4 leave to the right, left, bottom and top, 5 to 8 combine two sides, and 0
    // stays put. To the left the target is x = -20, the object's own width outside.
    const POINT want[9] = {{30, 40}, {200, 40}, {-20, 40}, {30, 100}, {30, -10}, {200, 100}, {-20, 100}, {200, -10}, {-20, -10}};
    for (int v = 0; v <= 8; ++v) {
        const POINT p = FlyOutTargetPoint(o, s, c, v);
        EXPECT_EQ(p.x, want[v].x) << v;
        EXPECT_EQ(p.y, want[v].y) << v;
    }
}

TEST(BuildGeometry, ZoomStartsAndSteps) {
    CSlideShowZoomEffect zoom;
    // The object is 100 x 50 about (150, 125). A fifth of it is 20 x 10, hence {140, 120, 160,
    // 130}; 1.6 times is 160 x 80, hence {70, 85, 230, 165}.
    const RECT o{100, 100, 200, 150};
    const SIZE client{400, 300};
    struct Case {
        int variant;
        RECT start;
    } cases[] = {
        {0, {140, 120, 160, 130}},   // a fifth about the object's centre
        {1, {190, 145, 210, 155}},   // a fifth at the window's centre
        {2, {120, 110, 180, 140}},   // 60 per cent
        {4, {25, 300, 375, 475}},    // 3.5 times, centred, below the bottom edge
        {5, {70, 85, 230, 165}},     // 1.6 times
        {17, {100, 100, 200, 150}},  // unknown: the object itself
    };
    for (const Case& c : cases) {
        RECT s{};
        zoom.ComputeZoomRect(&s, o, client, c.variant);
        EXPECT_EQ(s.left, c.start.left) << c.variant;
        EXPECT_EQ(s.top, c.start.top) << c.variant;
        EXPECT_EQ(s.right, c.start.right) << c.variant;
        EXPECT_EQ(s.bottom, c.start.bottom) << c.variant;
    }
    RECT q{1, 1, 1, 1};
    const RECT s{0, 0, 40, 20};
    // With a total of 0 steps the rectangle is emptied.
    zoom.DrawZoomStep(&q, s, o, 0, 0);
    EXPECT_EQ(q.left | q.top | q.right | q.bottom, 0);
    // Step 1 of 4 goes a quarter of the way to o: left is 0 + 100 / 4 = 25 and right is 40 + 160 /
    // 4 = 80. Step 4 of 4 lands on o itself.
    zoom.DrawZoomStep(&q, s, o, 1, 4);
    EXPECT_EQ(q.left, 25);
    EXPECT_EQ(q.right, 80);
    zoom.DrawZoomStep(&q, s, o, 4, 4);
    EXPECT_EQ(q.left, o.left);
    EXPECT_EQ(q.bottom, o.bottom);
}

}  // namespace
