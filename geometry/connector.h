#pragma once
// Connectors: the connection sites of shapes, resolving a connector's ends to points and sides,
// its route (straight, elbow or curved) and the offsets of its middle segments.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

using docmodel::ConnectorEnd;
using docmodel::ObjectRecord;

enum SideCode : uint16_t {
    kSideLeft = 256,
    kSideRight = 512,
    kSideTop = 1024,
    kSideBottom = 2048,
    kSiteCentre = 4096,
};
inline constexpr uint16_t kSideBits = 0x1F00;
inline constexpr uint16_t kSegmentHorizontal = 0x4000;
inline constexpr int kMaxSegmentOffsets = 8;
inline constexpr int kMaxRoutePoints = 10;

// Site indexes count from 0: a valid index is below the shape's site count.
bool IsSiteIndex(uint16_t site);
bool SiteIndexValid(const ObjectRecord& obj, uint16_t site);

// The shape's own sites (flags: index) or its centre and four side midpoints (flags: side code),
// turned through its transform.
std::vector<PathPoint> GetShapeSites(const ObjectRecord& obj);
POINT SideMidpointSite(const RECT& rect, uint16_t side);
uint16_t GetSideOfPoint(const RECT& rect, POINT p);
PathPoint GetSideSite(const ObjectRecord& obj, uint16_t side);

void PrepareConnectorEnd(ConnectorEnd& end);
void ResolveConnectorEnd(ConnectorEnd& end);
// Packed start index | end index << 8 of the chosen candidates, 0 when none qualifies.
int ChooseConnectorSides(ConnectorEnd& start, ConnectorEnd& end);
void RerouteConnector(ObjectRecord& connector);
void UpdateConnectorGeometry(ObjectRecord& connector, bool reResolve);
int RouteConnector(const ConnectorEnd& start, const ConnectorEnd& end, int style,
                   std::vector<PathPoint>& out);
void UpdateConnectorSegmentCode(ObjectRecord& connector);
// Appends the connector's path; segment and point drag one middle segment to the point.
int BuildConnectorPath(ObjectRecord& connector, std::vector<PathPoint>& out, int segment, const POINT* point);
bool GetConnectorSegmentHandle(const ObjectRecord& connector, int n, POINT& out, bool withOffset);
bool SetConnectorSegmentOffset(ObjectRecord& connector, int handleCode, POINT p);
std::pair<int, int> FindNearestPointPair(std::span<const POINT> a, std::span<const POINT> b);

// Elbow routing.
int ClassifyEndPair(const PathPoint& a, const RECT& ra, const PathPoint& b, const RECT& rb, bool testRects);
void ChooseFreeEndSide(PathPoint& f, const PathPoint& o, const RECT& r);
RECT InflateRectByFifth(const RECT& r);
RECT ComputeEndClearance(const PathPoint& a, const RECT& ra, const PathPoint& b, const RECT& rb);
int RouteElbowPath(PathPoint p0, const RECT& r0, PathPoint p1, const RECT& r1, std::vector<PathPoint>& out);
int RouteElbowFromEnds(const ConnectorEnd& start, const ConnectorEnd& end, std::vector<PathPoint>& out);
bool SpansOverlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2);
bool RectsTouch(const RECT& a, const RECT& b);

}  // namespace geometry
