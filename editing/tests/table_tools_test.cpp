#include <gtest/gtest.h>

#include "editing/src/tools.h"
#include "geometry/tabletool.h"
#include "fixture.h"
#include "richtext/char_format.h"
#include "richtext/text_edit.h"
#include "platform/edit_input.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

struct CommandHost final : EditingHost {
    void OnCurrentCommand(int command) override { commands.push_back(command); }
    std::vector<int> commands;
};

// The table tools' hooks into the layer: the current command, the current table (event 1380), the
// hand-on of a cancel to the common handler, the caret of a new table's first cell and a colour given
// to the selected cells' texts.
TEST(TableTools, TheLayerServesTheToolsHooks) {
    Fixture f;
    CommandHost host;
    f.layer().SetHost(&host);
    // Drawn with the table-drawing tool: the table is selected, its first cell open, the caret at its start.
    f.layer().TableTools().SetNewTableGrid(2, 1, 0);
    f.Mode(kModeTableCreate);
    EXPECT_EQ(host.commands, std::vector<int>{28});
    f.Drag({100, 100}, {400, 250});
    ASSERT_EQ(f.layer().selectionCount(), 1);
    ObjectRecord* table = f.layer().GetSelectedAt(0);
    ASSERT_EQ(table->kind, docmodel::kTable);
    ASSERT_TRUE(f.layer().IsEditingText());
    EXPECT_EQ(f.layer().editCell, 0);
    EXPECT_EQ(f.layer().textHost()->editorWindow()->caret()->GetPosition().ch, 0);
    EXPECT_EQ(f.Send(kEvCurrentObject), reinterpret_cast<intptr_t>(table)) << "the edited table";
    f.layer().EndTextEdit(true);

    // The table tool: its eraser is the current command; it answers 1380 with its table.
    f.tools().SetToolSubType(2);
    f.Mode(kModeTable);
    EXPECT_EQ(host.commands.back(), 29);
    EXPECT_EQ(f.layer().toolCommand, 29);
    EXPECT_EQ(f.Send(kEvCurrentObject), reinterpret_cast<intptr_t>(table));

    // A colour reaches the selected cells' texts.
    auto* t = table->as<docmodel::TableData>();
    ASSERT_GE(t->cells.size(), 2u);
    for (auto& cell : t->cells) cell.flags &= static_cast<uint16_t>(~0x1000);
    t->cells[1].flags |= 0x1000;
    ASSERT_EQ(f.layer().TrackTextCursor(table, 1, false), 1);
    platform::SendEditText(*f.layer().textHost()->editorWindow()->window(), u"x");
    f.layer().EndTextEdit(true);
    richtext::ZTextColour green = richtext::ZTextColour::FromRgb(0, 160, 0);
    EXPECT_EQ(f.Send(kEvColour, 0, reinterpret_cast<POINT*>(&green)), 1);
    const ObjectRecord* text = t->cells[1].content.get();
    ASSERT_TRUE(text);
    const auto* solid = std::get_if<docmodel::SolidFill>(&text->as<docmodel::TextBoxData>()->fill.body);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->color.entry.green, 160);

    // A cancel goes on to the common handler, which clears the selection.
    f.tools().SetToolSubType(1);
    f.Mode(kModeTable);
    ASSERT_EQ(f.layer().selectionCount(), 1);
    f.Send(kEvCancel);
    EXPECT_EQ(f.layer().selectionCount(), 0);
    f.tools().SetToolSubType(0);
    f.layer().SetHost(&f.hooks);
}

}  // namespace
}  // namespace editing::test
