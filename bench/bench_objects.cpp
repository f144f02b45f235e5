// A slide of 50 mixed objects drawn at 1920 x 1080: solid, gradient and motif-pattern fills, dashed
// lines with arrowheads, a group and a picture. Goal: the anti-aliased painter within 8 ms a slide;
// the GDI painter is reported.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/velmardraw.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/metafile.h"
#include "render/gdipluspainter.h"
#include "render/object_drawing.h"
#include "render/pattern_fill.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

constexpr int kW = 1920, kH = 1080;

docmodel::ColorRecord Rgb(uint8_t r, uint8_t g, uint8_t b) {
    docmodel::ColorRecord c;
    c.entry = {r, g, b, 0, 1};
    return c;
}

ObjectPtr Shape(uint16_t kind, int i) {
    auto obj = std::make_unique<ObjectRecord>();
    obj->setKind(kind);
    const int32_t x = (i % 10) * 180 + 10, y = (i / 10) * 200 + 10;
    obj->rect = obj->bounds = obj->frame = {x, y, x + 160, y + 150};
    if (docmodel::LineRecord* line = docmodel::ObjectLine(*obj)) {
        line->style = 1;
        line->width = 3;
        line->color = Rgb(0, 0, 0);
    }
    if (docmodel::FillRecord* fill = docmodel::ObjectFill(*obj)) {
        switch (i % 3) {
            case 0: docmodel::InitSolidFill(*fill, RGB(200, 60, 40), 0); break;
            case 1: {
                *fill = docmodel::FillRecord::OfType(3);
                auto& g = std::get<docmodel::GradientFill>(fill->body);
                g.first = Rgb(255, 0, 0);
                g.second = Rgb(0, 0, 255);
                break;
            }
            default: {
                // Motif pattern: round dots on a light background, an eighth of an inch apart.
                *fill = docmodel::FillRecord::OfType(5);
                render::MotifPattern m;
                m.motif = Rgb(0, 90, 0);
                m.background = Rgb(240, 240, 220);
                m.kind = 1;
                m.tileWidth = m.tileHeight = 24;  // an eighth of an inch at show size
                m.motifWidth = m.motifHeight = 5000;
                render::WriteMotif(std::get<docmodel::PictureFill>(fill->body), m);
                break;
            }
        }
    }
    return obj;
}

ObjectPtr DashedArrow(int i) {
    auto obj = Shape(docmodel::kLine, i);
    auto& line = obj->as<docmodel::LineData>()->line;
    line.style = 3;
    line.width = 4;
    line.endEnd = 1;
    return obj;
}

struct Slide {
    docmodel::CVelmarDoc doc;
    std::vector<ObjectPtr> objects;
    Slide() {
        const uint16_t kinds[] = {docmodel::kRectangle, docmodel::kEllipse, docmodel::kPolygon};
        for (int i = 0; i < 40; ++i) {
            auto obj = Shape(kinds[i % 3], i);
            if (auto* p = obj->as<docmodel::PolygonData>()) p->corners = 6;
            objects.push_back(std::move(obj));
        }
        for (int i = 40; i < 48; ++i) objects.push_back(DashedArrow(i));
        auto group = Shape(docmodel::kGroup, 48);
        docmodel::AppendGroupChild(*group, Shape(docmodel::kRectangle, 48));
        docmodel::AppendGroupChild(*group, Shape(docmodel::kEllipse, 48));
        objects.push_back(std::move(group));
        // A 64 x 64 PNG stretched over its rectangle.
        platform::Bitmap tile(64, 64);
        tile.Fill(0xFF3070C0);
        const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                 "/bench_objects_picture.png";
        platform::SavePng(tile, path);
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        auto picture = Shape(docmodel::kPicture, 49);
        picture->as<docmodel::PictureData>()->itemNumber = doc.GetBinCache().AddItem(bytes, 12, 1, docmodel::KWString(), 0);
        objects.push_back(std::move(picture));
    }
};

void Run(benchmark::State& state, bool antiAliased) {
    platform::SetFixedScreenDpi(96);
    Slide slide;
    platform::Bitmap frame(kW, kH);
    platform::DeviceContext dc(frame);
    std::unique_ptr<KPainter> painter;
    if (antiAliased)
        painter = std::make_unique<KGdiPlusPainter>(&dc, TRUE);
    else
        painter = std::make_unique<KPainter>(&dc, FALSE);
    geometry::CVelmarDraw draw;
    draw.SetResolution(16384);  // one document unit a pixel
    draw.SetClipRect(0, 0, kW, kH);
    for (auto _ : state) {
        render::DrawContext ctx;
        ctx.draw = &draw;
        ctx.document = &slide.doc;
        for (auto& obj : slide.objects) render::DrawObject(*painter, obj.get(), ctx, 0, 0);
        benchmark::DoNotOptimize(frame.GetPixel(5, 5));
    }
    state.SetLabel(antiAliased ? "goal 8 ms" : "reported");
}

void BM_MixedSlideAntiAliased(benchmark::State& state) {
    Run(state, true);
}
void BM_MixedSlideGdi(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_MixedSlideAntiAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedSlideGdi)->Unit(benchmark::kMillisecond);

}  // namespace
