#pragma once
// The page view's connector operations: finding a connection site under the pointer, creating a
// connector between two ends, attaching and detaching its ends, and re-checking its ends after the
// objects they sit on moved.
#include <cstdint>

#include "docmodel/fwd.h"
#include "editing/fwd.h"
#include "render/fwd.h"
#include "types/wintypes.h"

namespace editing {

// Marks of a view end record's side word: the point is still in device pixels.
inline constexpr uint16_t kEndInDevicePixels = 0x8000;
inline constexpr uint16_t kEndMarks = 0xE000;
// Device pixels within which a site is near the pointer.
inline constexpr int kSiteTolerancePx = 8;

// Creates, links and lays out a connector of the given connector type and arrow code; null when both
// ends name one object or the page refuses it.
docmodel::ObjectRecord* CreateConnector(render::CVelmarView& view, docmodel::ConnectorEnd start,
                                        docmodel::ConnectorEnd end, int16_t type, uint16_t arrows);
// A connector between the nearest sites of two distinct objects.
docmodel::ObjectRecord* ConnectNearestSites(render::CVelmarView& view, docmodel::ObjectRecord& a,
                                            docmodel::ObjectRecord& b);
// 0 when the end already holds that object, point and side; else stores it, relinks, lays out: 1.
int AttachConnectorStart(render::CVelmarView& view, docmodel::ObjectRecord& connector,
                         const docmodel::ConnectorEnd& end);
int AttachConnectorEnd(render::CVelmarView& view, docmodel::ObjectRecord& connector,
                       const docmodel::ConnectorEnd& end);
// Bit 0 the start, bit 1 the end: unlinked from their objects, object and side cleared.
void DetachConnectorEnd(render::CVelmarView& view, docmodel::ObjectRecord& connector, int which);
// Whether the candidate is a connector attached to this one or lists it among its connections.
bool IsConnectedTo(const docmodel::ObjectRecord& candidate, const docmodel::ObjectRecord& connector);
// Keeps each attached end whose site is still near it, detaches the others, attaches free ends that
// lie on another object's site, and lays the connector out again.
// The layer is the view's (its hit tests find the sites).
void RevalidateConnector(EditingLayer& layer, docmodel::ObjectRecord& connector);

}  // namespace editing
