#pragma once
// Coordinates in an SVG document: short, locale-free and the same on every
// machine.
#include <string>

namespace rillmark::plot {

// The value rounded to two decimals (a hundredth of a pixel), with trailing
// zeros and a bare point dropped and no negative zero: 12.5, 3, -0.25.
std::string svg_number(double value);

}  // namespace rillmark::plot
