#pragma once
// Edit-point records: a path object's points as one record per anchor with its two Bezier handles,
// the form point editing works on, and their conversion from and back into the path.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace editing {

// Bits of EditPoint::kindIn and kindOut.
enum EditPointKind : uint16_t {
    kEditStart = 0x0001,         // kindIn: starts a subpath
    kEditLine = 0x0002,          // the segment on that side is straight
    kEditCurve = 0x0004,         // a Bezier handle on that side
    kEditEnd = 0x0008,           // kindOut: ends a subpath
    kEditLast = 0x0010,          // kindOut: the last record of the path
    kEditClosedStart = 0x0200,   // kindIn: first point of a closed subpath
    kEditSelected = 0x0400,      // kindIn
    kEditMoved = 0x1000,         // kindIn: moved by the drag in progress
    kEditClosedEnd = 0x2000,     // kindOut: the subpath closes back to its first point
    kEditSegmentBits = kEditLine | kEditCurve,
};

// 32 bytes where stored: two kind words, the path index, a spare word and three points.
struct EditPoint {
    uint16_t kindIn = 0, kindOut = 0;
    uint16_t index = 0, spare = 0;
    POINT anchor{}, handleIn{}, handleOut{};
    bool selected() const { return kindIn & kEditSelected; }
    bool startsSubpath() const { return kindIn & kEditStart; }
    bool endsSubpath() const { return kindOut & kEditEnd; }
    bool closesSubpath() const { return (kindOut & (kEditEnd | kEditClosedEnd)) == (kEditEnd | kEditClosedEnd); }
    bool hasHandleIn() const { return kindIn & kEditCurve; }
    bool hasHandleOut() const { return kindOut & kEditCurve; }
};

// The records of a path object (kind 6), its transform applied; at most `capacity` of them, the last
// one ending its subpath. 0 for other kinds and empty paths.
int GetPolylinePoints(const docmodel::ObjectRecord& object, std::vector<EditPoint>& out, size_t capacity);
// The path points the records need.
size_t CountPathPoints(std::span<const EditPoint> records);
// Writes the records back as the object's points (no records: an empty path), takes the object's
// transform out of them again when it has one, and recomputes its geometry.
void MapPolylinePoints(docmodel::ObjectRecord& object, std::span<const EditPoint> records);

// The object records' point record: reset (or dropped with its owner) and deep copy.
void FreePointRecord(std::optional<docmodel::ShadowRecord>& record, bool freeItself);
void CopyPointRecord(docmodel::ShadowRecord& destination, const docmodel::ShadowRecord& source);
// The union of the objects' rectangles; false for an empty list.
bool GetFirstItemOrigin(std::span<const docmodel::ObjectRecord* const> objects, RECT& out);

}  // namespace editing
