// Tables: the object-geometry update places cell texts, rescales cells after a resize and takes the
// widest edge line for the bounds.
#include "composition/src/binders.h"
#include "geometry/objectgeometry.h"
#include "geometry/table.h"

namespace composition::detail {

void BindTables(const RootOptions&) {
    auto& seams = geometry::GeometrySeams();
    seams.placeTableCellTexts = [](geometry::ObjectRecord& table) { geometry::PlaceTableCellTexts(table); };
    seams.scaleTableCells = [](geometry::ObjectRecord& table) { geometry::ScaleTableCells(table); };
    seams.tableMaxLineWidth = [](const geometry::ObjectRecord& table) {
        return geometry::GetTableMaxLineWidth(table, false);
    };
}

void UnbindTables() {
    auto& seams = geometry::GeometrySeams();
    seams.placeTableCellTexts = nullptr;
    seams.scaleTableCells = nullptr;
    seams.tableMaxLineWidth = nullptr;
}

void ReportTables(std::vector<SeamState>& out) {
    const auto& seams = geometry::GeometrySeams();
    out.push_back({"geometry.placeTableCellTexts", static_cast<bool>(seams.placeTableCellTexts)});
    out.push_back({"geometry.scaleTableCells", static_cast<bool>(seams.scaleTableCells)});
    out.push_back({"geometry.tableMaxLineWidth", static_cast<bool>(seams.tableMaxLineWidth)});
}

}  // namespace composition::detail
