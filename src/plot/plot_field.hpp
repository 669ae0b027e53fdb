#pragma once
// The reading side of a ten-column, four-decimal real field of the plot file.
#include <optional>
#include <string_view>

#include "plot/plot_series.hpp"

namespace rillmark::plot {

// Reads one F10.4 field exactly as the program prints it: a right-justified
// number with an optional minus sign, one to five integer digits (a single
// 0 when the integer part is zero, no other leading zeros) and four
// decimals; ten asterisks for a value too large for the field; " NaN"
// padded with blanks to ten columns; " Infinity " and " -Infinity".
// Anything else, a field of another width included, gives no value.
std::optional<PlotValue> parse_f10_4(std::string_view field);

}  // namespace rillmark::plot
