// The text state of the selection that the host hears: the style bits of the selected texts folded
// into unset, 0, 1 or mixed, the layout words of the last one, and the default face set's bits where
// no text said anything.
#include <gtest/gtest.h>

#include "docmodel/object_create.h"
#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"
#include "richtext/font_tables.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

struct TextStateHost final : EditingHost {
    void OnSelectionText(const TextState& s) override { states.push_back(s); }
    std::vector<TextState> states;
};

ObjectRecord* AddText(Fixture& f, int x, uint16_t flags, uint16_t word) {
    ObjectRecord* o = f.AddBoxPx(x, 100, 120, 60, docmodel::kTextBox);
    auto* box = o->as<docmodel::TextBoxData>();
    box->attr.emplace();
    box->attr->size = 240;
    box->attr->flags = flags;
    box->frame.emplace();
    box->frame->word0 = word;
    box->frame->insets.flags = 3;
    return o;
}

TEST(SelectionText, TheHostHearsTheFoldedStateOfTheSelection) {
    constexpr uint16_t kBold = 0x08, kItalic = 0x01;
    const struct {
        const char* name;
        std::vector<uint16_t> texts;  // style flags of the selected texts
        uint16_t mode;
        int bold, first, second, word, word2;
    } cases[] = {
        {"nothing selected", {}, kModeSelect, 0, 0, 0, 1, 0},
        {"one bold text", {kBold}, kModeSelect, 1, 0, 0, 7, 3},
        {"bold and plain", {kBold | kItalic, 0}, kModeSelect, 2, 2, 0, 7, 3},
    };
    for (const auto& c : cases) {
        Fixture f;
        TextStateHost host;
        f.layer().SetHost(&host);
        std::vector<ObjectRecord*> selected;
        for (size_t i = 0; i < c.texts.size(); ++i) selected.push_back(AddText(f, 100 + 150 * int(i), c.texts[i], 7));
        f.layer().SetSelection(selected.data(), static_cast<int>(selected.size()));
        host.states.clear();
        f.layer().UpdateSelectionInfo();
        ASSERT_EQ(host.states.size(), 1u) << c.name;
        const EditingHost::TextState& s = host.states[0];
        EXPECT_EQ(s.bold, c.bold) << c.name;
        EXPECT_EQ(s.first, c.first) << c.name;
        EXPECT_EQ(s.second, c.second) << c.name;
        EXPECT_EQ(s.layoutWord, c.word) << c.name;
        EXPECT_EQ(s.layoutWord2, c.word2) << c.name;
        f.layer().SetHost(&f.hooks);
    }
}

// While a text box tool edits a text with nothing selected, the edited text gives the layout word
// and the second stays 0; the state of the edited text is its own.
TEST(SelectionText, ATextToolAsksTheEditedText) {
    for (const uint16_t mode : {uint16_t{kModeSelect}, uint16_t{kModeTextBox}}) {
        Fixture f;
        TextStateHost host;
        f.layer().SetHost(&host);
        ObjectRecord* text = AddText(f, 100, 0x08, 5);
        f.tools().toolMode = mode;
        ASSERT_EQ(f.layer().TrackTextCursor(text, -1, false), 1);
        f.layer().SetSelection(nullptr, 0);
        host.states.clear();
        f.layer().UpdateSelectionInfo();
        ASSERT_FALSE(host.states.empty());
        const EditingHost::TextState& s = host.states.back();
        EXPECT_EQ(s.bold, 1) << mode;
        EXPECT_EQ(s.layoutWord, 5) << mode;
        EXPECT_EQ(s.layoutWord2, mode == kModeTextBox ? 0 : 3) << mode;
        f.layer().EndTextEdit(true);
        f.layer().SetHost(&f.hooks);
    }
}

// The merged format of two texts of different sizes: the size is known and mixed, bold is shared.
TEST(SelectionText, TheSelectionTextFormatMarksWhatDiffers) {
    Fixture f;
    ObjectRecord* a = AddText(f, 100, 0x08, 1);
    ObjectRecord* b = AddText(f, 300, 0x08 | 0x01, 1);
    b->as<docmodel::TextBoxData>()->attr->size = 320;
    ObjectRecord* both[] = {a, b};
    f.layer().SetSelection(both, 2);
    richtext::ZFontFaceSet set;
    ASSERT_TRUE(f.layer().GetSelectionTextFormat(set));
    EXPECT_TRUE(set.validMask & richtext::kFsSize);
    EXPECT_TRUE(set.mixedMask & richtext::kFsSize);
    EXPECT_TRUE(set.style & 0x08);
    EXPECT_FALSE(set.mixedMask & richtext::kFsBold);
    EXPECT_TRUE(set.mixedMask & richtext::kFsItalic);
    f.layer().SetSelection(nullptr, 0);
    EXPECT_FALSE(f.layer().GetSelectionTextFormat(set));
    EXPECT_EQ(set.validMask, 0u);
}

}  // namespace
}  // namespace editing::test
