#pragma once
// The six hatch styles as an 8 x 8 cell: 0 horizontal, 1 vertical, 2 falling diagonal, 3 rising
// diagonal, 4 cross, 5 (and any other) diagonal cross.
namespace platform::detail {

inline bool HatchOn(int style, int x, int y) {
    switch (style) {
        case 0:
            return y == 4;
        case 1:
            return x == 4;
        case 2:
            return x == y;
        case 3:
            return x == 7 - y;
        case 4:
            return x == 4 || y == 4;
        default:
            return x == y || x == 7 - y;
    }
}

}  // namespace platform::detail
