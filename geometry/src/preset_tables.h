#pragma once
// Fixed outline templates of the preset shapes, in 1/10000 of the box (flags as path-point flags).
#include <span>

#include "preset_impl.h"

namespace geometry::preset {

std::span<const TemplatePoint> Star5();
std::span<const TemplatePoint> Pentagon();
std::span<const TemplatePoint> Explosion1();
std::span<const TemplatePoint> Explosion2();
std::span<const TemplateFlagged> Heart();
std::span<const TemplateFlagged> Lightning();
std::span<const TemplateFlagged> UTurn();
std::span<const TemplateFlagged> Document();
std::span<const TemplateFlagged> Sheet();
std::span<const TemplateFlagged> Tape();
std::span<const TemplateFlagged> Wave();
std::span<const TemplateFlagged> DoubleWave();
std::span<const TemplateFlagged> Cloud();
std::span<const TemplateFlagged> RollEnd();

}  // namespace geometry::preset
