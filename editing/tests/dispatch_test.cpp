/*
 * Sends event codes to the editing layer without any pointer gesture and checks the answers and
 * the state left behind. It covers an empty selection, the table that gives a kind to each tool
 * mode, and codes that are handled whatever the mode.
 */
#include <gtest/gtest.h>

#include "editing/src/tools.h"
#include "fixture.h"

namespace editing::test {
namespace {

TEST(Dispatch, WithNothingSelectedTheCurrentObjectIsNullAndPlacingTheEditorChangesNothing) {
    Fixture f;
    // The box is on the page but not selected, so the null answer below comes from the empty
    // selection and not from an empty page.
    f.AddBoxPx(100, 100, 50, 40);
    EXPECT_EQ(f.Send(kEvCurrentObject), 0);
    EXPECT_EQ(f.Send(kEvPlaceEditor), 0);
    EXPECT_FALSE(f.layer().IsEditingText());
    EXPECT_EQ(f.layer().selectionCount(), 0);
    // The page view's own zoom path reaches the same entry.
    f.view.DoZoom(31);
    f.view.PopZoom();
    EXPECT_EQ(f.layer().selectionCount(), 0);
}

TEST(Dispatch, EachModeHandsItsKindToDefaultCreation) {
    const std::vector<std::pair<int, int>> kinds = {
        {0, -1}, {1, -1}, {2, -1}, {3, 1},  {4, 6},   {5, 1},   {6, -1},  {7, 2},   {8, 7},
        {9, 3},  {10, 4}, {11, 4}, {12, 9}, {13, 9},  {14, 17}, {15, -1}, {16, 18}, {17, -1},
        {18, -1}, {19, -1}, {20, -1}, {21, -1}, {22, -1}, {23, -1}, {24, -1}};
    for (auto [mode, kind] : kinds) EXPECT_EQ(ToolModes()[static_cast<size_t>(mode)].kind, kind) << "mode " << mode;
    Fixture f;
    // Modes 0 and 24 have kind -1 in the table while 5 and 16 have real kinds, yet all four must
    // answer 0.
    for (uint16_t mode : {0, 5, 16, 24}) {
        f.tools().toolMode = mode;
        EXPECT_EQ(f.Send(kEvCreateDefault), 0) << "creation answers null in mode " << mode;
    }
}

TEST(Dispatch, QueriesAndCommandsOfTheCommonHandler) {
    Fixture f;
    EXPECT_EQ(f.Send(kEvAlive), 1);
    // Unknown codes are nobody's.
    EXPECT_EQ(f.Send(1500), 0);
    // The flag is set by hand, so that entering a tool has something to clear.
    f.layer().tableCellEdit = true;
    f.Send(kEvToolEntered);
    EXPECT_FALSE(f.layer().tableCellEdit);
}

}  // namespace
}  // namespace editing::test
