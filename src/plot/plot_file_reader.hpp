#pragma once
// Reads the whole text of a plot file into a series, refusing anything that
// the program would not have written.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "plot/plot_series.hpp"

namespace rillmark::plot {

// Where and why a text is not a plot file; `line` counts from 1.
struct PlotReadError {
  std::size_t line = 0;
  std::string message;
};

// The exact heading line, without its line end.
inline constexpr std::string_view plot_heading = "    DATE          QWELL         QS";

// A plot file is the heading and one 38-column row per pumping step
// (2 blanks, the 10-character date label, 3 blanks, the rate in F10.4,
// 3 blanks, the depletion in F10.4), every line ended by CR LF, no empty
// line. The date label is kept as written, whatever its characters.
std::variant<PlotSeries, PlotReadError> read_plot_text(std::string_view text);

}  // namespace rillmark::plot
