// Builds one drawing object of any kind from the input and computes its geometry, outline, stroke,
// region, connector route and moves: nothing may trap, hang, read out of bounds or leak.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "docmodel/records.h"
#include "geometry/connector.h"
#include "geometry/hitregion.h"
#include "geometry/linestroke.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/objectoutline.h"
#include "geometry/velmardraw.h"

namespace {

struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t Raw() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | (at < size ? data[at++] : 0);
        return v;
    }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // Coordinates within about a million units, so that regions stay a few thousand pixels tall.
    int32_t Coord() { return static_cast<int32_t>(Raw() % 2000001) - 1000000; }
    int16_t Short() { return static_cast<int16_t>(Raw()); }
    RECT Rect() { return {Coord(), Coord(), Coord(), Coord()}; }
};

docmodel::ObjectPtr MakeObject(Cursor& in, int depth) {
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    obj->setKind(static_cast<uint16_t>(in.Byte() % 28));
    obj->rect = in.Rect();
    obj->protection = in.Byte();
    if (in.Byte() & 1) {
        auto& t = obj->transform.emplace();
        t.flags = in.Byte() & 0x30;
        t.rotation = in.Short();
        t.skewX = in.Short();
        if (in.Byte() & 1) t.shadow.emplace().xOffset = in.Coord();
    }
    if (in.Byte() & 1) {
        auto& link = obj->link.emplace();
        link.siteCount = in.Short();
        for (int i = in.Byte() % 4; i > 0; --i) link.sites.push_back({in.Coord(), in.Coord()});
    }
    if (auto* line = docmodel::ObjectLine(*obj)) {
        line->style = in.Byte();
        line->width = static_cast<int32_t>(in.Raw() % 20000);
        line->startEnd = in.Byte();
        line->endEnd = in.Byte();
        line->cap = in.Byte();
    }
    if (auto* r = obj->as<docmodel::RectData>()) {
        r->roundV = in.Short();
        r->roundH = in.Short();
    } else if (auto* e = obj->as<docmodel::EllipseData>()) {
        e->startAngle = in.Short();
        e->endAngle = in.Short();
        e->arcStyle = in.Byte() % 3;
    } else if (auto* p = obj->as<docmodel::PathData>()) {
        p->fillMode = in.Byte() % 3;
        for (int i = in.Byte() % 40; i > 0; --i)
            p->points.push_back({in.Coord(), in.Coord(), static_cast<uint16_t>(in.Raw())});
    } else if (auto* poly = obj->as<docmodel::PolygonData>()) {
        poly->corners = in.Short();
        poly->mode = in.Byte() % 3;
    } else if (auto* g = obj->as<docmodel::GroupData>(); g && depth < 3) {
        for (int i = in.Byte() % 3; i > 0; --i) g->members.push_back(MakeObject(in, depth + 1));
    } else if (auto* a = obj->as<docmodel::ArrayData>(); a && depth < 3) {
        a->templ = MakeObject(in, depth + 1);
        a->grid.columns = in.Short();
        a->grid.rows = in.Short();
        a->grid.columnStep = in.Coord();
        a->grid.rowStep = in.Coord();
        a->grid.stepIsGap = in.Byte() & 1;
        a->grid.rest[0] = in.Byte();
    } else if (auto* d = obj->as<docmodel::DimensionData>()) {
        d->start = {in.Coord(), in.Coord()};
        d->end = {in.Coord(), in.Coord()};
        for (auto& e : d->extensions) e = in.Coord();
    } else if (auto* c = obj->as<docmodel::ConnectorData>()) {
        c->style = in.Byte() % 4;
        c->start = {
            {}, in.Coord(), in.Coord(), static_cast<uint16_t>(in.Raw()), static_cast<uint16_t>(in.Raw())};
        c->end = {
            {}, in.Coord(), in.Coord(), static_cast<uint16_t>(in.Raw()), static_cast<uint16_t>(in.Raw())};
        c->segmentCode = static_cast<uint16_t>(in.Raw());
    } else if (auto* t = obj->as<docmodel::TableData>()) {
        t->columns = in.Short();
        t->rows = in.Short();
        t->cells.resize(in.Byte() % 4);
    }
    return obj;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace geometry;
    Cursor in{data, size};
    auto obj = MakeObject(in, 0);
    UpdateObjectGeometry(*obj, true, true);
    CVelmarDraw draw;
    draw.SetResolution(96);
    platform::Region region;
    GetObjectRegion(*obj, region, in.Coord() % 1000, 0, draw);
    std::vector<PathPoint> pts;
    BuildLineStrokeOutline(*obj, pts);
    auto path = ConvertObjectToPath(*obj, in.Byte() & 1, false);
    POINT d{in.Coord(), in.Coord()};
    OffsetObject(*obj, d);
    ResizeObject(*obj, in.Rect(), obj->frame);
    FitObjectToRect(*obj, in.Rect(), in.Byte());
    FindTableCellAt(*obj, {in.Coord(), in.Coord()});
    POINT handle;
    GetConnectorSegmentHandle(*obj, in.Byte() % 10, handle, true);
    return 0;
}
