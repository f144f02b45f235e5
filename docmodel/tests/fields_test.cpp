/*
 * Checks how field codes and date patterns turn into text. Tests that compare an exact date hold a
 * ClockAt for as long as they read the time, since the formatters take it from the platform
 * services. Tests that expand codes first fill in the settings, summary or slide record, then call
 * BuildCurrentPageFields, and only then ask ExpandField, which answers from what that call
 * gathered.
 */
#include <gtest/gtest.h>

#include "docmodel/environment.h"
#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"

using docmodel::KWString;
using docmodel::WStringPairList;

using namespace docmodel;

namespace {

// The platform clock standing at a local date and time (UTC offset 0).
struct ClockAt {
    // Declared before scope and so destroyed after it: the scope that was handed this clock goes
    // away first.
    platform::FakeClock clock;
    platform::ScopedServices scope;
    ClockAt(int y, int mo, int d, int h, int mi, int s = 0) {
        clock.SetNow(*platform::CalendarToFileTime({y, mo, 0, d, h, mi, s, 0}));
        scope.Time(clock);
    }
};

// Packs the flags low byte first, so 0x0100 ends up as 1 in plain[1]. Only the low byte of set and
// index is stored, which limits both to 0 through 255 here.
HeaderFooterRecord Record(uint16_t flags, uint16_t set = 0, uint16_t index = 0) {
    HeaderFooterRecord r;
    r.plain[0] = static_cast<uint8_t>(flags);
    r.plain[1] = static_cast<uint8_t>(flags >> 8);
    r.plain[4] = static_cast<uint8_t>(index);
    r.plain[6] = static_cast<uint8_t>(set);
    return r;
}

// Hours and minutes are not padded: 14:05 reads 2:5 after the afternoon mark and 14:5 on the
// 24-hour clock. Index 15 of set 0 adds 2333 to the year, 2004 giving 4337. A set or index outside
// the tables, such as set 6, set -1 or index 18 of set 0, gives an empty string.
TEST(DateTimeField, PatternsOnTheClock) {
    struct Case {
        int hour, minute, set, index;
        std::u16string want;
    } cases[] = {
        {14, 5, 0, 7, u"2004년 3월 7일 (일) 오후 2:5"},
        {14, 5, 0, 15, u"단기4337년 3월 7일"},
        {14, 5, 0, 1, u"2004. 03. 07."},
        {14, 5, 5, 5, u"2004. 3. 7. (الأحد) 14:5"},
        {14, 5, 4, 11, u"14:5"},
        {12, 30, 0, 8, u"2004년 3월 7일 오전 12:30"},
        {0, 30, 0, 8, u"2004년 3월 7일 오전 0:30"},
        {14, 5, 2, 1, u"2004年 3月 7日 日曜日"},
        {14, 5, 1, 6, u"2004년 3월 7일(음) 14시 5분"},
        {14, 5, 6, 0, u""},
        {14, 5, 0, 18, u""},
        {14, 5, -1, 0, u""},
    };
    for (const auto& c : cases) {
        ClockAt at(2004, 3, 7, c.hour, c.minute);
        EXPECT_EQ(FormatDateTimeField(c.set, c.index), c.want) << c.set << "/" << c.index;
    }
    // A one-digit day in a two-digit month tells the padded pattern (index 6, "05") from the
    // unpadded ones (index 8, "5").
    ClockAt december(2004, 12, 5, 9, 7, 3);
    EXPECT_EQ(FormatDateTimeField(4, 8), u"December 5, 2004");
    EXPECT_EQ(FormatDateTimeField(4, 3), u"5-Dec-04");
    EXPECT_EQ(FormatDateTimeField(4, 2), u"12/5/04 9:7:3 AM");
    EXPECT_EQ(FormatDateTimeField(4, 6), u"Sunday, December 05, 2004");
}

TEST(Fields, CurrentSlideFieldsExpand) {
    ClockAt at(2004, 3, 7, 14, 5);
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    doc.SetFirstSlideNumber(5);
    doc.info().title = u"Plan";
    // The bit 0x0100 makes DateTime come from the clock, in set 0 and index 2, instead of from
    // texts[2]. The code KDT3 gives the same text because its number counts from one: 3 means
    // index 2. Likewise EDT9 is index 8 of set 4.
    HeaderFooterRecord r = Record(0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0100, 0, 2);
    r.texts[0] = u"Top";
    ASSERT_EQ(CVelmarDoc::SetHeaderFooter(doc.slides().at(0), &r), 1);
    EXPECT_EQ(doc.BuildCurrentPageFields(false), 1);

    struct Case {
        std::u16string code, want;
    } cases[] = {
        {u"<<Header>>", u"Top"},
        {u"<<Footer>>", u""},  // flagged but empty: no field
        {u"<<DateTime>>", u"2004-03-07"},
        {u"<<SlideNumber>>", u"5"},
        {u"<<Slide/Number>>", u"5"},
        {u"<<Title>>", u"Plan"},
        {u"<<KDT3>>", u"2004-03-07"},
        {u"<<EDT9>>", u"March 7, 2004"},
        {u"<<KDT99>>", u"<<KDT99>>"},
        {u"<<Nothing>>", u"<<Nothing>>"},
        {u"<<>>", u"<<>>"},
        {u"<<A", u"<<A"},
    };
    // A code that is unknown, empty, out of range or unclosed comes back unchanged, not as an
    // empty string.
    for (const auto& c : cases) EXPECT_EQ(doc.ExpandField(c.code), c.want);

    // Switched off, every code stays as it is.
    EXPECT_EQ(doc.BuildCurrentPageFields(true), 0);
    EXPECT_EQ(doc.ExpandField(u"<<Title>>"), u"<<Title>>");
}

TEST(Fields, HeaderFooterRecordsAndFixedDates) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    PageRecord* slide = doc.slides().at(0);
    // Without 0x0100 the date is the fixed text in texts[2]. Once that is cleared there is nothing
    // to show, so no field is added.
    HeaderFooterRecord fixed = Record(0x0002);
    fixed.texts[2] = u"Someday";
    WStringPairList list;
    EXPECT_EQ(AddHeaderFooterFields(list, fixed, 1), 1);
    EXPECT_EQ(list.Lookup(KWString(u"DateTime")).View(), u"Someday");
    fixed.texts[2].clear();
    WStringPairList none;
    EXPECT_EQ(AddHeaderFooterFields(none, fixed, 1), 0);

    EXPECT_EQ(CVelmarDoc::SetHeaderFooter(nullptr, &fixed), 0);
    EXPECT_EQ(CVelmarDoc::SetHeaderFooter(slide, &fixed), 1);
    ASSERT_TRUE(slide->headerFooter.has_value());
    // 0x0100 alone shows nothing, so storing such a record succeeds but removes the one the slide
    // had.
    const HeaderFooterRecord unflagged = Record(0x0100);
    EXPECT_EQ(CVelmarDoc::SetHeaderFooter(slide, &unflagged), 1);
    EXPECT_FALSE(slide->headerFooter.has_value());
}

TEST(Fields, UserFieldsAndKnownDateCodes) {
    auto context = docmodel::testing::TestContext();
    context->environment.userFields = {{u"Room", u"101"}};
    // With codes listed here, only those expand: KDT2 stays as typed although its number is in
    // range.
    context->environment.dateFieldCodes = {u"KDT1"};
    CVelmarDoc doc{context};
    ASSERT_EQ(doc.Reset(1), 1);
    doc.BuildCurrentPageFields(false);
    EXPECT_EQ(doc.fields().Lookup(KWString(u"Room")).View(), u"101");
    // No clock is pinned in this test, so the date text can't be foretold; it only has to differ
    // from the code.
    EXPECT_NE(doc.ExpandField(u"<<KDT1>>"), u"<<KDT1>>");
    EXPECT_EQ(doc.ExpandField(u"<<KDT2>>"), u"<<KDT2>>");  // not a code the settings know
}

}  // namespace

namespace {

TEST(Fields, ClearingAndTodayReadThePlatformClock) {
    ClockAt at(2004, 3, 7, 14, 5);
    CVelmarDoc doc{docmodel::testing::TestContext()};
    doc.Clear();
    EXPECT_EQ(doc.clearedAt(), at.clock.Now());
    doc.ResetSummary();
    // The summary date is unpadded, unlike the 2004-03-07 of the date fields.
    EXPECT_EQ(doc.info().date, u"2004-3-7");
}

}  // namespace
