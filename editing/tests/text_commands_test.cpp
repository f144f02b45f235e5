/*
 * Sends formatting, insert, frame and relayout commands to a layer while a text is open in its
 * editor, and checks what they do to that text. EditedBox opens a text box, types through the
 * editor window and selects the result; the commands then go through the fixture's Send, with
 * their record passed as a POINT pointer. Formatting is read through the open editor, so those
 * checks come before kEvCancel closes it; after that the text is read from the object. Two tests
 * build their own fixture, as they need other objects or another caret.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/kstring.h"
#include "docmodel/object_create.h"
#include "editing/text_commands.h"
#include "fixture.h"
#include "platform/edit_input.h"
#include "richtext/font_tables.h"
#include "richtext/object_text.h"
#include "richtext/paragraph.h"
#include "richtext/text_doc.h"
#include "richtext/text_edit.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

// A text box holding two typed paragraphs, open in the editor with all of its text selected.
struct EditedBox {
    // Declared before box, whose initializer adds the object through this fixture.
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 300, 120, docmodel::kTextBox);
    richtext::ZTextEdit* editor = nullptr;
    EditedBox() {
        // A constructor cannot use gtest's fatal assertions, so a refused edit leaves editor null,
        // and the tests assert it before going on.
        if (f.layer().TrackTextCursor(box, -1, false) != 1) return;
        editor = f.layer().textHost()->editorWindow();
        platform::SendEditText(*editor->window(), u"ab");
        platform::SendEditKey(*editor->window(), 13, 0);
        platform::SendEditText(*editor->window(), u"cd");
        editor->SelectAll();
    }
    // Reads the editor's live text, so it needs an open edit.
    const richtext::ZTextEditParag& First() const { return *editor->GetTextDoc(0, 0)->first(); }
    const richtext::ZCharAttrib& AttribAt(int i) const { return First().GetChar(i)->format->GetAttrib(); }
    std::u16string Text() {
        std::u16string out;
        richtext::GetObjectPlainText(f.doc, *box, out, -1);
        return out;
    }
};

TEST(TextEditCommands, EachCommandChangesTheSelectedText) {
    const struct {
        const char* name;
        // send returns the layer's answer; holds inspects the text afterwards, while the editor is
        // still open. The record a sender passes is a local, which lives until Send has returned.
        std::function<intptr_t(EditedBox&)> send;
        std::function<bool(EditedBox&)> holds;
    } cases[] = {
        {"bold",
         [](EditedBox& e) {
             // The second argument of Send tells which property of the face set is meant, and the
             // record holds its value, so the two have to agree.
             richtext::ZFontFaceSet bold;
             bold.style = richtext::kAttrBold;
             return e.f.Send(kEvFont, richtext::kFsBold, reinterpret_cast<POINT*>(&bold));
         },
         [](EditedBox& e) { return e.AttribAt(0).IsFlag(richtext::kAttrBold) && e.AttribAt(1).IsFlag(richtext::kAttrBold); }},
        {"size",
         [](EditedBox& e) {
             richtext::ZFontFaceSet size;
             // In tenths of a point, so 28.5 pt.
             size.size = 285;
             return e.f.Send(kEvFont, richtext::kFsSize, reinterpret_cast<POINT*>(&size));
         },
         [](EditedBox& e) { return e.AttribAt(0).pointSizeTenths() == 285; }},
        {"colour",
         [](EditedBox& e) {
             richtext::ZTextColour red = richtext::ZTextColour::FromRgb(200, 10, 20);
             return e.f.Send(kEvColour, 0, reinterpret_cast<POINT*>(&red));
         },
         [](EditedBox& e) { return e.First().GetChar(1)->format->GetColour().Ref() == RGB(200, 10, 20); }},
        {"bullet level up",
         [](EditedBox& e) { return e.f.Send(kEvReflow, 1); },
         [](EditedBox& e) { return e.First().format().level == 1 && e.First().next()->format().level == 1; }},
        {"centred",
         [](EditedBox& e) {
             // The first member names what to change, the second holds the flags. A horizontal and
             // a vertical alignment go in together; the check masks out the horizontal group.
             TextFormatChange centre{richtext::kPfFlags, richtext::kAlignCentre | richtext::kAlignTop};
             return e.f.Send(kEvApplyAttribute, 0, reinterpret_cast<POINT*>(&centre));
         },
         [](EditedBox& e) { return (e.First().format().flags & richtext::kHorizontalGroup) == richtext::kAlignCentre; }},
        {"gap after",
         [](EditedBox& e) {
             // The paragraph format is supplied here because the next line writes through
             // gap.paragraph.
             TextFormatChange gap{richtext::kPfBottomGap, 0, richtext::ZParagFormat{}};
             gap.paragraph->bottomGap = 40;
             return e.f.Send(kEvApplyAttribute, 0, reinterpret_cast<POINT*>(&gap));
         },
         [](EditedBox& e) { return e.First().format().bottomGap == 40; }},
        {"insert",
         [](EditedBox& e) {
             e.editor->MoveCaret(5, false, true);  // to the end of the text
             base::KString more("xy");
             return e.f.Send(kEvInsertString, 0, reinterpret_cast<POINT*>(&more));
         },
         [](EditedBox& e) { return e.editor->GetAllTextW(false).View().find(u"xy") != std::u16string_view::npos; }},
        {"cell alignment while editing",
         [](EditedBox& e) { return e.f.Send(kEvCellFormat16); },
         [](EditedBox& e) { return (e.First().format().flags & richtext::kVerticalGroup) == richtext::kAlignBottom; }},
    };
    for (const auto& c : cases) {
        // A fresh box for each row, so that no command sees what an earlier one changed.
        EditedBox e;
        ASSERT_TRUE(e.editor) << c.name;
        // The cell alignment row is exempt from the return check by its name, so renaming the row
        // means changing the literal here as well.
        EXPECT_TRUE(c.send(e) == 1 || std::string(c.name) == "cell alignment while editing") << c.name;
        EXPECT_TRUE(c.holds(e)) << c.name;
        // What the editor changed is the object's own text.
        e.f.Send(kEvCancel);
        EXPECT_FALSE(e.Text().empty()) << c.name;
    }
}

TEST(TextEditCommands, CommandsWithoutTheirRecordDoNothing) {
    EditedBox e;
    ASSERT_TRUE(e.editor);
    EXPECT_EQ(e.f.Send(kEvApplyAttribute), 0);
    EXPECT_EQ(e.f.Send(kEvTextFormat), 0);
    // Without a record the font and insert commands still answer 1, unlike the two above, so the
    // answer does not tell whether anything changed; the bold flag is checked for that.
    EXPECT_EQ(e.f.Send(kEvFont, richtext::kFsBold), 1);
    EXPECT_EQ(e.f.Send(kEvInsertString), 1);
    EXPECT_FALSE(e.AttribAt(0).IsFlag(richtext::kAttrBold));
    // Nothing open: the commands reach no editor.
    e.f.Send(kEvCancel);
    base::KString more("zz");
    EXPECT_EQ(e.f.Send(kEvInsertString, 0, reinterpret_cast<POINT*>(&more)), 0);
    EXPECT_EQ(e.Text().find(u"zz"), std::u16string::npos);
}

// The frame flags word of the edited text: toggled by 1407, set by a frame change of 1413, which the
// editor then lays its text out by.
TEST(TextEditCommands, TheFrameFlagsOfTheEditedText) {
    const struct {
        uint16_t kind;
    } kinds[] = {{docmodel::kTextBox}, {docmodel::kRectangle}, {docmodel::kText}};
    for (const auto& k : kinds) {
        Fixture f;
        RECT r{f.Px(100), f.Px(100), f.Px(300), f.Px(180)};
        ObjectRecord* o = k.kind == docmodel::kText ? docmodel::AddTextObject(f.doc, r, "t")
                                                    : f.AddBoxPx(100, 100, 200, 80, k.kind);
        ASSERT_TRUE(o);
        // word() reads through the frame, so a text box gets one before its edit opens.
        if (auto* b = o->as<docmodel::TextBoxData>()) b->frame.emplace();
        ASSERT_EQ(f.layer().TrackTextCursor(o, -1, false), 1) << k.kind;
        // The flags word lives in a different place for each kind: in the text data, in the text
        // box's frame, or in the text layout attached to a shape. Call it after TrackTextCursor,
        // when the rectangle has its layout.
        auto word = [&]() -> uint16_t {
            if (auto* t = o->as<docmodel::TextData>()) return t->value196;
            if (auto* b = o->as<docmodel::TextBoxData>()) return b->frame->insets.flags;
            return o->textLayout->insets.flags;
        };
        const uint16_t before = word();
        // Toggling is an XOR, so sending the same bit a second time restores the word.
        EXPECT_EQ(f.Send(kEvToggleTextFlags, 0x04), 1);
        EXPECT_EQ(word(), before ^ 0x04) << k.kind;
        f.Send(kEvToggleTextFlags, 0x04);
        EXPECT_EQ(word(), before) << k.kind;
        if (k.kind == docmodel::kText) continue;
        // Set bit 2 (keep the width) through its select bit.
        docmodel::InsetBlock change;
        change.flags = 0x100 | 0x02;
        EXPECT_EQ(f.Send(kEvTextFormat, 0, reinterpret_cast<POINT*>(&change)), 1);
        EXPECT_EQ(word() & 0x02, 0x02) << k.kind;
        // The editor's view holds its own copy of the flags, and both have to follow the change.
        EXPECT_EQ(f.layer().textHost()->editorWindow()->view()->settings.flags & 0x02, 0x02u) << k.kind;
    }
}

TEST(TextEditCommands, TheRelayoutCommandsKeepTheTextAndPlaceTheEditorAtThePoint) {
    EditedBox e;
    ASSERT_TRUE(e.editor);
    EXPECT_EQ(e.f.Send(kEvRelayout), 1);
    POINT at{150, 160};
    EXPECT_EQ(e.f.Send(kEvRelayoutAt, 0, &at), 1);
    const RECT placed = e.editor->window()->WindowRect();
    EXPECT_EQ(placed.left, 150);
    EXPECT_EQ(placed.top, 160);
    // The editor moves but keeps the box's width of 300 pixels.
    EXPECT_EQ(placed.right - placed.left, 300);
    const std::u16string text(e.editor->GetAllTextW(false).View());
    // Checks both ends of the text and leaves open how the break between the paragraphs is stored.
    EXPECT_EQ(text.substr(0, 2), u"ab");
    EXPECT_EQ(text.substr(text.size() - 2), u"cd");
}

TEST(TextEditCommands, AClickOnATextOpensItAndPlacesTheCaretUnderThePointer) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 300, 120, docmodel::kTextBox);
    ASSERT_EQ(f.layer().TrackTextCursor(box, -1, false), 1);
    richtext::ZTextEdit* editor = f.layer().textHost()->editorWindow();
    platform::SendEditText(*editor->window(), u"abcdefgh");
    f.layer().EndTextEdit(true);
    ASSERT_EQ(f.layer().TrackTextCursor(box, -1, false), 1);
    // Starts from the far end, so that a click which fails to move the caret is noticed: the
    // position would then equal end.
    editor->MoveCaret(5, false, true);
    const int end = editor->caret()->GetPosition().ch;
    // A press near the left edge of the text puts the caret at its start.
    f.layer().ForwardMouseToEditor({103, 108}, kEvPress);
    f.layer().ForwardMouseToEditor({103, 108}, kEvRelease);
    EXPECT_LT(editor->caret()->GetPosition().ch, end);
}

}  // namespace
}  // namespace editing::test
