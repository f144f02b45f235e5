#pragma once
// Small point and rectangle helpers.
#include "types/wintypes.h"

namespace base {

// Direction from `from` to `to` in tenths of a degree, 0..3599: 0 points right, 900 up, 1800 left
// (counter-clockwise on the screen, y growing downward). Equal points give 0.
int GetLinePointAngle(const POINT& from, const POINT& to);
// Grows the rectangle so that it contains the point (left/top the smallest, right/bottom the largest
// coordinate).
void AddPointToArea(RECT& area, const POINT& point);
// Distance of `point` from the line through `a` and `b` (from `a` when the two are equal).
double GetDistanceFromLine(const POINT& a, const POINT& b, const POINT& point);

}  // namespace base
