// The status texts the tools hand to the host while they track the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "docmodel/object_create.h"
#include "editing/src/tool_states.h"
#include "editing/src/unit_text.h"
#include "editing/tests/fixture.h"
#include "platform/strings.h"

namespace {

using editing::test::Fixture;

struct StatusFixture : Fixture {
    StatusFixture() {
        // The literal "cm" expected by the move test depends on this unit.
        layer().unitWord = 1;  // cm
    }
    // Builds the expected text with the layer's own formatters, so it follows the layer's unit and
    // ruler origin. The cast is needed because layer() is not callable on a const fixture; the
    // result is bound as const again.
    std::u16string Pos(POINT p) const {
        const editing::EditingLayer& l = const_cast<StatusFixture*>(this)->layer();
        return l.FormatPosX(p.x) + u"," + l.FormatPosY(p.y);
    }
};

// The length check has to come first: with a shorter s the unsigned subtraction would wrap and
// compare would throw std::out_of_range.
bool EndsWith(const std::u16string& s, const std::u16string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(StatusText, SizeAndPositionTextsInTheDocumentsUnit) {
    // Unit 0 shows 16384 as 1.00 and unit 1 shows 6451 as 1.00, a ratio of 2.54. Unit 0x12 counts
    // in tenths of unit 1 and prints four decimals: 645 gives 0.9999 and 1 gives 0.0016.
    const struct {
        uint16_t unit;
        int32_t w0, h0, w1, h1;
        const char16_t* text;
    } cases[] = {
        {1, 6451, 0, 12902, -6451, u"W:1.00,H:0.00 -> W:2.00,H:-1.00"},
        {0x12, 645, 0, 6451, 1, u"W:0.9999,H:0.0000 -> W:10.0009,H:0.0016"},
        {0, 16384, 8192, 16384, 8192, u"W:1.00,H:0.50 -> W:1.00,H:0.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editing::SizeChangeText(c.w0, c.h0, c.w1, c.h1, c.unit), c.text) << c.unit;
    StatusFixture f;
    // Positions count from the ruler origin: 12902 - 6451 and 0 - (-6451) both leave 6451, which
    // is 1.00 cm.
    f.layer().rulerOrigin = {6451, -6451};
    EXPECT_EQ(f.Pos({12902, 0}), u"1.00,1.00");
}

TEST(StatusText, AMoveReportsTheCornerBeforeAndAfterInTheUnit) {
    StatusFixture f;
    docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 60, 40);
    f.Mode(editing::kModeSelect);
    f.layer().SetSelection(&box, 1);
    // Copied before the drag, which rewrites box->rect, as the expected text needs the old corner
    // too.
    const POINT corner{box->rect.left, box->rect.top};
    f.Drag({130, 120}, {168, 120}, 0, 3);
    ASSERT_GT(box->rect.left, corner.x);
    const auto* note = f.hooks.Last(6);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, platform::LoadString(6108));
    EXPECT_EQ(note->text, u"(" + f.Pos(corner) + u") -> (" + f.Pos({box->rect.left, box->rect.top}) + u") cm");
}

TEST(StatusText, AHandleDragReportsTheOldAndNewSizes) {
    StatusFixture f;
    f.Mode(editing::kModeSelect);
    docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 80, 40);
    f.layer().SetSelection(&box, 1);
    const RECT before = box->rect;
    POINT right = f.ToDevice({box->rect.right, (box->rect.top + box->rect.bottom) / 2});
    // The pointer first goes onto the handle without a press; the press and the next move then
    // make up the drag.
    f.Send(editing::kEvMove, 0, &right);
    POINT to{right.x + 40, right.y};
    f.Send(editing::kEvPress, 0, &right);
    f.Send(editing::kEvMove, 0, &to);
    // Read before the release, so this is the text given during tracking.
    const auto* note = f.hooks.Last(2);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, platform::LoadString(6106));
    const int32_t w = before.right - before.left + 1, h = before.bottom - before.top + 1;
    // Passing one size twice gives "old -> old". Its first half is what the note must begin with,
    // and the whole differs as soon as the reported width changes.
    const std::u16string old = editing::SizeChangeText(w, h, w, h, 1);
    EXPECT_EQ(note->text.substr(0, note->text.find(u" -> ")), old.substr(0, old.find(u" -> ")));
    EXPECT_NE(note->text, old) << "the new width is reported";
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_GT(box->rect.right, before.right);
}

TEST(StatusText, PointSelectionAndMoveTexts) {
    StatusFixture f;
    const int32_t u = f.Px(100);
    docmodel::ObjectRecord* path =
        docmodel::AddFreeformObject(f.doc, {{u, u, 3}, {2 * u, u, 2}, {2 * u, 2 * u, 0x1A}});
    geometry::UpdateObjectGeometry(*path, true, true);
    f.layer().SetSelection(&path, 1);
    f.Mode(editing::kModePointEdit);
    POINT corner = f.ToDevice({2 * u, 2 * u});
    // A press and release without a move between them picks one point; the note then gives its
    // place, not a change.
    f.Send(editing::kEvPress, 0, &corner);
    f.Send(editing::kEvRelease, 0, &corner);
    const auto* note = f.hooks.Last(6);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, u"1 " + std::u16string(platform::LoadString(6165)) + u" " + std::u16string(platform::LoadString(6160)));
    EXPECT_EQ(note->text, u"Point = (" + f.Pos({2 * u, 2 * u}) + u")");
    f.Drag(corner, {corner.x + 30, corner.y}, 0, 4);
    note = f.hooks.Last(6);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, u"1 " + std::u16string(platform::LoadString(6162)));
    // rfind from position 0 can match nowhere but at the beginning, so this is a prefix test.
    EXPECT_EQ(note->text.rfind(u"(" + f.Pos({2 * u, 2 * u}) + u") -> (", 0), 0u) << "starts at the point";
    EXPECT_FALSE(f.undo.empty()) << "the written points can be undone";
}

TEST(StatusText, RotationReportsTheAngleAndTheOrigin) {
    StatusFixture f;
    docmodel::ObjectRecord* box = f.AddBoxPx(200, 200, 160, 80);
    f.layer().SetSelection(&box, 1);
    f.Mode(editing::kModeRotate);
    POINT topRight = f.ToDevice({box->rect.right, box->rect.top});
    f.Send(editing::kEvPress, 0, &topRight);
    const auto* note = f.hooks.Last(6);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, u"개체 돌리기 각도 = 0.0");
    // Ends the first rotation, so that the press at the centre starts a new gesture, which moves
    // the origin.
    f.Send(editing::kEvCancel);
    POINT centre = f.ToDevice(geometry::GetObjectCenter(*box));
    POINT to{centre.x + 10, centre.y};
    f.Send(editing::kEvPress, 0, &centre);
    f.Send(editing::kEvMove, 0, &to);
    note = f.hooks.Last(6);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(EndsWith(note->title, u")"));
    EXPECT_EQ(note->title.rfind(u"개체 돌리기 원점 = (", 0), 0u);
}

}  // namespace
