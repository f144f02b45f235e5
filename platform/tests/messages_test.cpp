/*
 * Checks how messages are shown and answered without a user at the screen. The recording sink
 * keeps what it is given and takes its answers from a script, while the dialog service is asked to
 * show a box when the program has no application object. Both go through the same calls, so a
 * caller gets an answer it can act on either way.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

TEST(Messages, SinkRecordsStringNumberAndText) {
    platform::RecordingMessageSink sink;
    sink.ShowString(6518, u"/data/a.ppt");
    sink.ShowText(u"Cannot load default palette file");
    sink.ShowString(31515, {}, MessageButtons::Ok, MessageIcon::Warning);

    ASSERT_EQ(sink.Messages().size(), 3u);
    EXPECT_EQ(sink.Messages()[0].stringId, 6518u);
    EXPECT_EQ(sink.Messages()[0].text, u"이 PPT 파일은 지원되지 않는 형식입니다\n/data/a.ppt");
    // A message given as plain text has no string number, which the record shows as 0.
    EXPECT_EQ(sink.Messages()[1].stringId, 0u);
    EXPECT_EQ(sink.Messages()[1].text, u"Cannot load default palette file");
    EXPECT_EQ(sink.Messages()[2].icon, MessageIcon::Warning);
    sink.Clear();
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(Messages, SinkAnswersFromItsScriptThenWithTheFirstButton) {
    platform::RecordingMessageSink sink;
    sink.Script({MessageAnswer::No, MessageAnswer::Cancel});
    EXPECT_EQ(sink.ShowString(7248, {}, MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(sink.ShowString(7248, {}, MessageButtons::YesNoCancel), MessageAnswer::Cancel);
    // The script held two answers and both are used up, so from here on the sink picks the first
    // button: Yes, Ok, then Retry.
    EXPECT_EQ(sink.ShowString(7248, {}, MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(sink.ShowString(7248, {}, MessageButtons::OkCancel), MessageAnswer::Ok);
    EXPECT_EQ(sink.ShowString(7248, {}, MessageButtons::RetryCancel), MessageAnswer::Retry);
}

TEST(Messages, BoxWithoutApplicationGivesTheCloseAnswer) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Cancel},
    };
    platform::DialogMessageService box;  // no application object in this test program
    for (const auto& c : cases) {
        // Closing means Cancel where that button exists, otherwise No, and Ok when it stands
        // alone.
        EXPECT_EQ(platform::DefaultAnswer(c.buttons), c.answer);
        EXPECT_EQ(box.ShowString(41582, {}, c.buttons), c.answer);
    }
}

}  // namespace
