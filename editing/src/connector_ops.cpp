/*
 * Creates connectors, puts their ends on objects or takes them off, and checks stored ends against
 * the sites they sit on. A new connector goes through CreateConnector, which brings both ends into
 * document units before the document stores them, then lays it out and selects it;
 * ConnectNearestSites only chooses two ends and hands them on. Moving one end of an existing
 * connector goes through Attach. The functions that change a connector do nothing when the view
 * has no document.
 */
#include "editing/src/connector_ops.h"

#include "editing/editing_layer.h"

#include <cstdlib>
#include <vector>

#include "docmodel/object_create.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/connector.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "render/velmar_view.h"

namespace editing {

namespace {

using docmodel::ConnectorData;
using docmodel::ConnectorEnd;
using docmodel::ObjectRecord;

// The differences are taken in 64 bits, so points far apart cannot overflow. The comparison is
// strict: a tolerance of 1 accepts only equal points.
bool Near(POINT a, POINT b, int64_t tolerance) {
    return std::llabs(int64_t{a.x} - b.x) < tolerance && std::llabs(int64_t{a.y} - b.y) < tolerance;
}

// The site word is not compared, so an end that differs only in its site counts as the same and
// Attach leaves the connector alone.
bool SameEnd(const ConnectorEnd& a, const ConnectorEnd& b) {
    return a.object.object == b.object.object && a.x == b.x && a.y == b.y && a.side == b.side;
}

int Attach(render::CVelmarView& view, ObjectRecord& connector, const ConnectorEnd& end, bool start) {
    auto* c = connector.as<ConnectorData>();
    docmodel::CVelmarDoc* doc = view.document();
    if (!c || !doc) return 0;
    if (SameEnd(start ? c->start : c->end, end)) return 0;
    // The rectangle is copied before the setter runs, because ScaleAttachedPoints needs the extent
    // from before the change.
    const RECT old = connector.rect;
    // This repaints the place the connector leaves; the call after layout repaints the place it
    // arrives at.
    view.InvalidateObject(connector, true);
    if (start)
        doc->SetConnectorStart(connector, end);
    else
        doc->SetConnectorEnd(connector, end);
    geometry::ScaleAttachedPoints(connector, old);
    geometry::UpdateObjectGeometry(connector, true, true);
    view.InvalidateObject(connector, true);
    return 1;
}

// The end brought into document units, marks cleared.
ConnectorEnd ToDocument(render::CVelmarView& view, ConnectorEnd end) {
    if (end.side & kEndInDevicePixels) {
        POINT p{end.x, end.y};
        view.DeviceToDocPoints(std::span(&p, 1));
        end.x = p.x;
        end.y = p.y;
    }
    // The mark is tested before it is cleared, so a point is converted once. A side of 0x8003
    // leaves here as 3.
    end.side &= ~kEndMarks;
    return end;
}

docmodel::ConnectorEndPlace EndPlaceOf(const ConnectorEnd& e) {
    return {e.object.object, e.x, e.y, e.site};
}

}  // namespace

ObjectRecord* CreateConnector(render::CVelmarView& view, ConnectorEnd start, ConnectorEnd end, int16_t type,
                              uint16_t arrows) {
    docmodel::CVelmarDoc* doc = view.document();
    if (!doc) return nullptr;
    // Only a shared object is refused; two free ends, both with a null object, pass.
    if (start.object.object && start.object.object == end.object.object) return nullptr;
    start = ToDocument(view, start);
    end = ToDocument(view, end);
    ObjectRecord* connector = docmodel::AddConnectorObject(*doc, EndPlaceOf(start), EndPlaceOf(end), type, arrows);
    if (!connector) return nullptr;
    geometry::UpdateObjectGeometry(*connector, true, true);
    view.InvalidateObject(*connector, true);
    // Without an editing layer the connector is still created and returned, but it is neither
    // selected nor recorded for undo here.
    if (EditingLayer* layer = FindLayer(view)) {
        layer->SetSelection(&connector, 1);
        layer->RecordUndoObjectList(1, &connector);
    }
    view.OnObjectsChanged(true, -1, true, true);
    return connector;
}

// Each object offers its connection sites, or its centre when it has none, and the closest pair of
// points becomes the two ends. If neither has sites, the connector runs from centre to centre.
ObjectRecord* ConnectNearestSites(render::CVelmarView& view, ObjectRecord& a, ObjectRecord& b) {
    if (&a == &b) return nullptr;
    const auto centreEnd = [](ObjectRecord& o) {
        ConnectorEnd e;
        e.object.object = &o;
        const POINT c = geometry::GetObjectCenter(o);
        e.x = c.x;
        e.y = c.y;
        e.side = e.site = geometry::kSiteCentre;
        return e;
    };
    const auto ownSites = [](ObjectRecord& o) {
        std::vector<POINT> sites;
        if (!o.link) return sites;
        const POINT c = geometry::GetObjectCenter(o);
        // A negative count is raised to 0 before the cast, which would otherwise make it huge, and
        // the count is capped by the sites stored: -1 gives 0, and 6 with 4 stored gives 4.
        const auto n = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(o.link->siteCount, 0)), o.link->sites.size());
        // Sites are stored as offsets from the object's centre.
        for (size_t i = 0; i < n; ++i) sites.push_back({c.x + o.link->sites[i].x, c.y + o.link->sites[i].y});
        return sites;
    };
    ConnectorEnd ea = centreEnd(a), eb = centreEnd(b);
    const std::vector<POINT> sa = ownSites(a), sb = ownSites(b);
    if (!sa.empty() || !sb.empty()) {
        const std::vector<POINT> ca = sa.empty() ? std::vector<POINT>{{ea.x, ea.y}} : sa;
        const std::vector<POINT> cb = sb.empty() ? std::vector<POINT>{{eb.x, eb.y}} : sb;
        const auto [i, j] = geometry::FindNearestPointPair(ca, cb);
        if (!sa.empty()) {
            ea.x = ca[static_cast<size_t>(i)].x;
            ea.y = ca[static_cast<size_t>(i)].y;
            // The index in the site list serves as both side and site number. An object without
            // sites skips this and keeps kSiteCentre.
            ea.side = ea.site = static_cast<uint16_t>(i);
        }
        if (!sb.empty()) {
            eb.x = cb[static_cast<size_t>(j)].x;
            eb.y = cb[static_cast<size_t>(j)].y;
            eb.side = eb.site = static_cast<uint16_t>(j);
        }
    }
    return CreateConnector(view, ea, eb, 0, 0);
}

int AttachConnectorStart(render::CVelmarView& view, ObjectRecord& connector, const ConnectorEnd& end) {
    return Attach(view, connector, end, true);
}

int AttachConnectorEnd(render::CVelmarView& view, ObjectRecord& connector, const ConnectorEnd& end) {
    return Attach(view, connector, end, false);
}

void DetachConnectorEnd(render::CVelmarView& view, ObjectRecord& connector, int which) {
    auto* c = connector.as<ConnectorData>();
    if (!c || !view.document()) return;
    view.document()->DetachConnectorEnds(connector, which);
    if (which & 1) c->start.side = 0;
    if (which & 2) c->end.side = 0;
}

bool IsConnectedTo(const ObjectRecord& candidate, const ObjectRecord& connector) {
    if (const auto* c = candidate.as<ConnectorData>())
        if (c->start.object.object == &connector || c->end.object.object == &connector) return true;
    if (!candidate.link) return false;
    const auto& l = *candidate.link;
    const auto n = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(l.connectionCount, 0)), l.connections.size());
    for (size_t i = 0; i < n; ++i)
        if (l.connections[i].connector.object == &connector) return true;
    return false;
}

void RevalidateConnector(EditingLayer& layer, ObjectRecord& connector) {
    render::CVelmarView& view = layer.view();
    auto* c = connector.as<ConnectorData>();
    docmodel::CVelmarDoc* doc = view.document();
    if (connector.kind != docmodel::kConnector || !c || !doc) return;
    // If 8 device pixels are 80 document units, the tolerance is 160, and the 1 added below lets a
    // difference of exactly 160 pass.
    const int64_t tolerance = 2 * int64_t{view.DeviceToDoc(kSiteTolerancePx)};
    for (int which : {1, 2}) {
        ConnectorEnd& e = which == 1 ? c->start : c->end;
        if (ObjectRecord* o = e.object.object) {
            // A resolved end carries its computed side; its site word still names the site it took.
            bool keep = false;
            for (const docmodel::PathPoint& site : geometry::GetShapeSites(*o)) {
                const uint16_t code = site.flags & 0x1FFF;
                if ((code == e.side || code == e.site) && Near({site.x, site.y}, {e.x, e.y}, tolerance + 1)) keep = true;
            }
            if (keep) continue;
            // After detaching, control goes on to the hit test, so the end can find a new site in
            // the same pass.
            DetachConnectorEnd(view, connector, which);
        }
        SiteHit hit;
        // Refusing an object already tied to this connector keeps two connectors from hanging on
        // each other.
        if (!layer.HitTestObject({e.x, e.y}, hit, &connector, 0) || !hit.object ||
            IsConnectedTo(*hit.object, connector))
            continue;
        // Read inside the loop, so the pass for the end sees what the pass for the start has just
        // changed.
        ObjectRecord* other = (which == 1 ? c->end : c->start).object.object;
        doc->LinkConnector(*hit.object, hit.site, other, &connector);
        e.object.object = hit.object;
        e.x = hit.x;
        e.y = hit.y;
        e.side = hit.site;
        e.site = hit.site2;
    }
    geometry::UpdateObjectGeometry(connector, true, true);
}

}  // namespace editing
