// Building every preset type into its parts: the work done each time a page of preset shapes is
// measured, drawn or hit.
#include <benchmark/benchmark.h>

#include <vector>

#include "docmodel/records.h"
#include "geometry/presetshape.h"

namespace {

using geometry::CVelmarBasicShape;
using geometry::PresetAdjusts;

// Preset shapes are turned into geometry and then into outline parts, one after another. The list
// of types with their default adjusts is made before the loop, so only the building is timed. The
// points are added up to give the work a result that is used.
struct Shape {
    int type;
    PresetAdjusts adjust;
};

std::vector<Shape> EveryType() {
    std::vector<Shape> shapes;
    for (int t = 0; t <= 200; ++t) {
        // Numbers without a preset class are passed over, so the list can be shorter than the
        // range tried.
        if (geometry::PresetShapeClass(t) == geometry::PresetClass::kNone) continue;
        Shape s{t, {}};
        geometry::GetPresetShapeDefaultAdjusts(t, s.adjust);
        shapes.push_back(s);
    }
    return shapes;
}

void BM_BuildEveryPresetType(benchmark::State& state) {
    const auto shapes = EveryType();
    size_t points = 0;
    for (auto _ : state) {
        for (const auto& s : shapes) {
            auto g = CVelmarBasicShape::CreateGeometry(s.type, {16384, 16384, 16384 + 98304, 16384 + 65536},
                                                       s.adjust.data());
            for (const auto& part : geometry::BuildPresetOutlines(*g)) points += part.points.size();
        }
    }
    benchmark::DoNotOptimize(points);
    // Counts shapes rather than passes, so the reported rate stays comparable if the list grows.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * shapes.size()));
}
BENCHMARK(BM_BuildEveryPresetType);

}  // namespace
