/*
 * Runs one document through the services around it, with a fixed clock, default text styles and
 * header and footer fields, to see that each reaches the document's own values.
 */
#include <gtest/gtest.h>

#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"
#include "platform/services.h"

namespace {

TEST(DocTexts, ClockStylesAndFieldsReachTheDocument) {
    // The fields are year, month, weekday, day and time, so this is 7 March 2004, 14:05. The clock
    // is declared before the scope and thus outlives it.
    platform::FakeClock clock(*platform::CalendarToFileTime({2004, 3, 0, 7, 14, 5, 0, 0}));
    platform::ScopedServices scope;
    scope.Time(clock);

    docmodel::CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    EXPECT_EQ(doc.info().date, u"2004-3-7");
    doc.SetDefaultTextStyles();
    int used = 0;
    const docmodel::TextStyleRecord* title = doc.FindStyleEntry(1, 0, false, nullptr, false, used);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(doc.PlaceholderFontIndex(1), title->fontIndex);
    // A placeholder kind without a style gives -1, not a usable index.
    EXPECT_EQ(doc.PlaceholderFontIndex(11), -1);

    // Turning to a slide builds its fields.
    docmodel::HeaderFooterRecord record;
    record.plain[0] = 0x04;
    docmodel::CVelmarDoc::SetHeaderFooter(doc.slides().at(0), &record);
    doc.SetCurrentPage(0, docmodel::kSlidePage);
    EXPECT_EQ(doc.ExpandField(u"<<SlideNumber>>"), u"1");
}

}  // namespace
