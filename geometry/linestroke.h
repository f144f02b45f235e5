#pragma once
// The filled outline of a thick line: its sides, caps or line-end shapes at both ends and one closed
// piece per dash; and the line-end and dash tables the painters draw from.
#include <cstdint>
#include <span>
#include <vector>

#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

inline constexpr int kMaxLineEndCode = 32;
inline constexpr int kLineEndVariants = 9;
// Size variant a line end takes where none is named (the stroke outline): the middle one, whose
// set-back (one line width) is the one every caller uses.
inline constexpr int kDefaultLineEndVariant = 4;
// Most points a stroke outline grows to; dashes beyond it are drawn as one piece.
inline constexpr int kMaxStrokePoints = 6550;

enum LineCap : uint8_t {
    kCapRound = 0x40,
    kCapSquare = 0x80,
};

// The dash pattern of a style 2..21 in line widths (dash, gap, ...); empty for other styles.
std::span<const int> GetDashPattern(int style);
// The shape's points in 1/2000 of the line width; a negative code mirrors it for the other end.
// Codes 9, 15, 22, 29 and 31 take their size-variant row (kDefaultLineEndVariant when the variant is
// out of range). Returns the point count (0 for code 0 and codes beyond 32).
int BuildLineEndShape(int code, std::vector<POINT>& out, int variant);
// The set-back of a line end in 1/20 of the line width: 20, or 0 beyond code 32.
int GetLineEndExtent(int code, int variant);
// Fills the oval variant rows; the tables fill themselves on first use, so calling it is optional.
void InitOvalLineEnds();

// The point d units from p1 toward p2; true while it lies short of p2.
bool PointAtDistance(POINT p1, POINT p2, POINT& out, int64_t d);

// Outline of a kind-1 object (0 points for other kinds); the vector grows to whatever it needs.
int BuildLineStrokeOutline(const docmodel::ObjectRecord& obj, std::vector<PathPoint>& out);
// Points to reserve for the outline, or 0 when it is not to be built (too many dashes).
int EstimateLineOutlinePoints(const docmodel::ObjectRecord* obj);

}  // namespace geometry
