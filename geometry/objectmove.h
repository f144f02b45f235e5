#pragma once
// Moving drawing objects and giving them new sizes, kind by kind, honouring their locks.
#include <cstdint>
#include <span>

#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

using docmodel::ObjectRecord;

enum ProtectionBit : uint16_t {
    kLockWidth = 0x01,
    kLockHeight = 0x02,
    kLockMoveX = 0x04,
    kLockMoveY = 0x08,
};

enum ArrayResizeFlag : uint16_t {
    kKeepCellWidth = 0x01,
    kKeepCellHeight = 0x02,
    kKeepColumnGap = 0x10,
    kKeepRowGap = 0x20,
};

// Moves by the delta; an axis the object is locked on is cleared in the caller's delta. Each member
// of a group answers for its own lock. The geometry is left to the caller to update.
void OffsetObject(ObjectRecord& obj, POINT& delta);
void MoveObjectTo(ObjectRecord* obj, POINT p);
void MovePathPoints(std::span<PathPoint> points, POINT delta);
int FitObjectToRect(ObjectRecord& obj, RECT n, int options);
int ResizeObjectEdges(ObjectRecord& obj, RECT deltas);
int SetObjectFrame(ObjectRecord& obj, const RECT& n);
int ResizeObject(ObjectRecord& obj, RECT deltas, const RECT& old);
void ResizeArrayObject(ObjectRecord& array, const RECT& n);
int ScaleAttachedPoints(ObjectRecord& obj, const RECT& old);
uint16_t ArrayResizeFlags(const docmodel::ArrayGrid& grid);

}  // namespace geometry
