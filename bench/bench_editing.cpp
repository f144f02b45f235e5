// Hit tests and band selection of the editing layer on a page of 5,000 objects (target: a hit test
// well under 1 ms).
#include <benchmark/benchmark.h>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "geometry/objectgeometry.h"
#include "platform/font.h"
#include "platform/services.h"

namespace {

struct Page {
    docmodel::CVelmarDoc doc;
    render::CVelmarView view{true};
    Page() {
        platform::SetFixedScreenDpi(96);
        doc.Reset(0);
        const SIZE size{163840, 122880};
        docmodel::CVelmarDoc::UpdatePageMetrics(*doc.slides().at(0), &size);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        doc.view().dpi = 96;
        doc.view().zoomPercent = 100;
        doc.view().halfZoom = 50;
        view.SetDocument(&doc);
        for (int i = 0; i < 5000; ++i) {
            docmodel::ObjectPtr o = docmodel::CreateDrawObject(0);
            o->setKind(docmodel::kRectangle);
            const int32_t x = (i % 100) * 1600, y = (i / 100) * 2400;
            o->rect = o->frame = o->bounds = {x, y, x + 1500, y + 2000};
            docmodel::FillRecord* fill = docmodel::ObjectFill(*o);
            fill->body = docmodel::SolidFill{};
            docmodel::ObjectRecord* raw = o.get();
            doc.AppendObject(*doc.currentPage(), std::move(o));
            geometry::UpdateObjectGeometry(*raw, true, true);
        }
    }
};

void BM_ClickSelection(benchmark::State& state) {
    Page page;
    editing::EditingLayer& layer = editing::Layer(page.view, platform::Services::Current());
    POINT p{400, 300};
    for (auto _ : state) {
        // A click off the selection searches the page.
        layer.ClearSelection();
        benchmark::DoNotOptimize(layer.TrackSelection(p, 0));
    }
}
BENCHMARK(BM_ClickSelection)->Unit(benchmark::kMicrosecond);

void BM_SiteHit(benchmark::State& state) {
    Page page;
    editing::EditingLayer& layer = editing::Layer(page.view, platform::Services::Current());
    editing::SiteHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(layer.HitTestObject({80000, 60000}, hit, nullptr, 0));
}
BENCHMARK(BM_SiteHit)->Unit(benchmark::kMicrosecond);

void BM_BandSelection(benchmark::State& state) {
    Page page;
    editing::EditingLayer& layer = editing::Layer(page.view, platform::Services::Current());
    RECT band{0, 0, 900, 700};
    for (auto _ : state) benchmark::DoNotOptimize(layer.SelectInRect(band, 0));
}
BENCHMARK(BM_BandSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
