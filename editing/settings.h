#pragma once
// The program settings the editing layer follows. The engine fills them from the program's settings
// and hands them to the layers in their context; a layer without one (and a program without settings)
// follows what the block holds by default.
#include <cstdint>
#include <string>

namespace editing {

struct EditingSettings {
    // A band selects only the objects wholly inside it; 0: also those it touches.
    int32_t selectFullEnclosed = 1;
    // The step of constrained drags and turns: 1 90, 2 45, 3 30, 4 15 degrees; anything else 45.
    int32_t blockConstrain = 0;
    // The grid in document units (a step of 0: no grid), its origin, and the snap mode by its low 16
    // bits (bit 0 the grid, bit 1 the guides).
    int32_t gridIntervalX = 0, gridIntervalY = 0, gridOffsetX = 0, gridOffsetY = 0;
    int32_t gridSnapMode = 1;
    // Freehand strokes: the curve fit's error, line threshold and method, each by its low 16 bits.
    int32_t curveFitError = 0, curveFitLineThreshold = 0, curveFitBy = 0;
    // The program's default font face; a text state without texts starts from it at 240 tenths and
    // width 100.
    std::u16string defaultFontFace = u"굴림";
};

}  // namespace editing
