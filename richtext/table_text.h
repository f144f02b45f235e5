#pragma once
// The texts of table cells: drawn in the table drawing's mapping, and the rows grown to them.
#include <cstdint>

#include "docmodel/fwd.h"

namespace render {
class KPainter;
struct TableDrawContext;
}  // namespace render

namespace richtext {

// A cell's text box drawn by the table drawing (document units moved by dx, dy), in its colours or the
// shadow pass's one colour.
void DrawCellTextBox(render::KPainter& p, docmodel::ObjectRecord& box, render::TableDrawContext& table, int32_t dx, int32_t dy);
// Every table row of the document's slides and masters grows to the laid-out texts of its cells.
void GrowTableRowsToTheirTexts(docmodel::CVelmarDoc& doc);

}  // namespace richtext
