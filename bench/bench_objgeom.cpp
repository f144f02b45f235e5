// Bounds and hit regions for a page of 500 mixed drawing objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "docmodel/records.h"
#include "geometry/hitregion.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"

namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

ObjectPtr Make(uint16_t kind, RECT r) {
    auto obj = std::make_unique<ObjectRecord>();
    obj->setKind(kind);
    obj->rect = r;
    if (auto* line = docmodel::ObjectLine(*obj)) {
        line->style = 1;
        line->width = 200;
    }
    return obj;
}

std::vector<ObjectPtr> MixedPage() {
    std::vector<ObjectPtr> page;
    for (int i = 0; i < 500; ++i) {
        const int32_t x = (i % 25) * 6000, y = (i / 25) * 5000;
        const RECT r{x, y, x + 5000, y + 4000};
        ObjectPtr obj;
        switch (i % 7) {
            case 0:
                obj = Make(1, r);
                break;
            case 1:
                obj = Make(2, r);
                obj->as<docmodel::RectData>()->roundV = 200;
                obj->as<docmodel::RectData>()->roundH = 200;
                break;
            case 2:
                obj = Make(3, r);
                obj->transform.emplace();
                obj->transform->rotation = 300;
                break;
            case 3:
                obj = Make(7, r);
                obj->as<docmodel::PolygonData>()->corners = 7;
                obj->as<docmodel::PolygonData>()->mode = 2;
                break;
            case 4: {
                obj = Make(6, r);
                auto& pts = obj->as<docmodel::PathData>()->points;
                pts = {{x, y, 3},
                       {x + 2000, y - 1000, 4},
                       {x + 3000, y + 5000, 4},
                       {x + 5000, y + 4000, 2},
                       {x, y + 4000, 2},
                       {x, y, 8218}};
                break;
            }
            case 5: {
                obj = Make(10, {});
                auto& members = obj->as<docmodel::GroupData>()->members;
                members.push_back(Make(2, {x, y, x + 2000, y + 2000}));
                members.push_back(Make(3, {x + 2500, y + 2000, x + 5000, y + 4000}));
                break;
            }
            default:
                obj = Make(8, r);
                break;
        }
        page.push_back(std::move(obj));
    }
    return page;
}

void BM_PageBounds(benchmark::State& state) {
    auto page = MixedPage();
    for (auto _ : state)
        for (auto& obj : page) benchmark::DoNotOptimize(geometry::UpdateObjectGeometry(*obj, true, true));
}
BENCHMARK(BM_PageBounds);

void BM_PageHitRegions(benchmark::State& state) {
    auto page = MixedPage();
    for (auto& obj : page) geometry::UpdateObjectGeometry(*obj, true, true);
    geometry::CVelmarDraw draw;
    draw.SetResolution(96);
    for (auto _ : state)
        for (auto& obj : page) {
            platform::Region region;
            geometry::GetObjectRegion(*obj, region, 0, 0, draw);
            benchmark::DoNotOptimize(region.IsEmpty());
        }
}
BENCHMARK(BM_PageHitRegions);

}  // namespace
