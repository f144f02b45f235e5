// One drag move of 1,000 selected points of a 10,000-point path in point editing, markers and
// feedback drawn on an offscreen view window (target: under 16 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "docmodel/object_create.h"
#include "docmodel/velmar_doc.h"
#include "editing/point_edit.h"
#include "geometry/objectgeometry.h"
#include "platform/font.h"
#include "platform/page_window.h"
#include "render/velmar_view.h"

namespace {

// A page with one long freeform path is set up in point editing, and single drag moves of its
// selected points are timed. The constructor makes the document, window, view and host, then
// selects every tenth point. The benchmark hits a selected point and starts the drag before its
// loop. Members are destroyed in reverse order, so the editor and host go before the view and
// window they were built on.
struct PathPage {
    docmodel::CVelmarDoc doc;
    std::unique_ptr<platform::PageWindow> window;
    render::CVelmarView view{true};
    std::unique_ptr<render::KPageWindowHost> host;
    editing::PointEditor editor{view};
    PathPage() {
        // The last argument 0 leaves a platform already set in the environment alone. Qt reads the
        // variable at its start, so it is set before the window is made.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::SetFixedScreenDpi(96);
        doc.Reset(0);
        doc.view().dpi = 96;
        window = platform::PageWindow::Create(1100, 900);
        view.SetDocument(&doc);
        host = std::make_unique<render::KPageWindowHost>(view, *window);
        // A zigzag of 10,000 points across the page.
        std::vector<docmodel::PathPoint> pts;
        // A hundred rows of a hundred points, odd ones 400 lower: i = 9999 lands at 158500,
        // 119300.
        for (int i = 0; i < 10000; ++i)
            pts.push_back({10000 + (i % 100) * 1500, 10000 + (i / 100) * 1100 + (i % 2) * 400,
                           static_cast<uint16_t>(i == 0 ? 3 : 2)});
        pts.back().flags = 0x1A;
        docmodel::ObjectRecord* path = docmodel::AddFreeformObject(doc, std::move(pts));
        geometry::UpdateObjectGeometry(*path, true, false);
        editor.BeginPointEdit(path, {});
        for (size_t k = 0; k < 10000; k += 10) editor.SelectEditPoint(k, 0);
    }
};

void BM_DragThousandSelectedPoints(benchmark::State& state) {
    PathPage page;
    POINT p{};
    // Index 500 is a multiple of ten, so this point is among the selected ones.
    const POINT anchor = page.editor.work()[500].anchor;
    p = anchor;
    // Converts p in place; the hit and the drags below work in device coordinates.
    page.view.DocToDevicePoints({&p, 1});
    page.editor.HitEditPoint(p);
    // Start the drag, then measure single moves.
    page.editor.DragEditPoints(editing::kHitSelectedPoint, 0, {p.x + 10, p.y + 10});
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The end alternates between 15 and 10 px from the start. The first timed move goes to 15,
        // while the drag was started at 10, so no move repeats the position before it.
        const POINT to{p.x + 10 + (step % 2) * 5, p.y + 10};
        benchmark::DoNotOptimize(page.editor.DragEditPoints(editing::kHitSelectedPoint, 0, to));
    }
}
BENCHMARK(BM_DragThousandSelectedPoints)->Unit(benchmark::kMillisecond);

}  // namespace
