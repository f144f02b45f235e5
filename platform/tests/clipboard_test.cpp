// The system clipboard with the editor's private block, and input-method events turned into
// composition steps.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>

#include "platform/src/text_input_dispatch.h"

namespace platform {
namespace {

TEST(Clipboard, KeepsThePrivateBlockBesideTheText) {
    const std::string block("       3abc<P>\0x", 16);
    ASSERT_TRUE(Clipboard::Put(kTextEditDataType, block, u"a\nb"));
    EXPECT_EQ(Clipboard::Block(kTextEditDataType), block) << "bytes kept, zero bytes included";
    EXPECT_EQ(Clipboard::Text(), u"a\nb");
    EXPECT_FALSE(Clipboard::Block("application/x-other"));

    ASSERT_TRUE(Clipboard::Put(kTextEditDataType, "", u"a\r\nb\rc"));
    EXPECT_FALSE(Clipboard::Block(kTextEditDataType)) << "an empty block is not stored";
    EXPECT_EQ(Clipboard::Text(), u"a\nb\nc");
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::Text());
}

TEST(Clipboard, LineBreaksOfOtherSystemsBecomeLineFeeds) {
    EXPECT_EQ(NormalizeLineBreaks(u"a\r\n\r\nb\r"), u"a\n\nb\n");
    EXPECT_EQ(NormalizeLineBreaks(u"\n\r\r\n"), u"\n\n\n");
}

struct Recorder : TextInputHandler {
    void OnImeStartComposition() override { steps += u"["; }
    void OnImeComposition(const std::u16string& t) override { steps += u"c:" + t + u";"; }
    void OnImeResult(const std::u16string& t) override { steps += u"r:" + t + u";"; }
    RECT ImeCaretRect() const override { return RECT{5, 6, 6, 26}; }
    std::u16string steps;
};

void Send(TextInputState& state, Recorder& r, const QString& preedit, const QString& commit) {
    QInputMethodEvent e(preedit, {});
    e.setCommitString(commit);
    state.Dispatch(r, e);
}

TEST(TextInput, PreeditStartsAndUpdatesTheCompositionAndCommitEndsIt) {
    Recorder r;
    TextInputState state;
    for (const char* s : {"ㅎ", "하", "한"}) Send(state, r, QString::fromUtf8(s), {});
    Send(state, r, {}, QString::fromUtf8("한"));
    EXPECT_EQ(r.steps, u"[c:ㅎ;c:하;c:한;r:한;");
    EXPECT_FALSE(state.composing());

    // A commit that starts the next syllable at once; then an erased composition.
    r.steps.clear();
    Send(state, r, QString::fromUtf8("가"), {});
    Send(state, r, QString::fromUtf8("ㄴ"), QString::fromUtf8("가"));
    Send(state, r, {}, {});
    EXPECT_EQ(r.steps, u"[c:가;r:가;[c:ㄴ;c:;r:;");

    r.steps.clear();
    Send(state, r, {}, QString::fromUtf8("ab"));
    EXPECT_EQ(r.steps, u"[r:ab;") << "a commit without composition";
    Send(state, r, {}, {});
    EXPECT_EQ(r.steps, u"[r:ab;") << "an empty event outside a composition does nothing";
}

TEST(TextInput, AnswersTheCursorRectangle) {
    Recorder r;
    EXPECT_EQ(TextInputState::Query(r, Qt::ImCursorRectangle).toRect(), QRect(5, 6, 1, 20));
    EXPECT_TRUE(TextInputState::Query(r, Qt::ImEnabled).toBool());
    EXPECT_FALSE(TextInputState::Query(r, Qt::ImSurroundingText).isValid());
}

}  // namespace
}  // namespace platform
