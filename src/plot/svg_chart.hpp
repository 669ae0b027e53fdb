#pragma once
// The chart of one run: pumping rate and streamflow depletion against the
// pumping steps, as a standalone SVG document.
#include <string>

#include "plot/plot_series.hpp"

namespace rillmark::plot {

struct ChartOptions {
  std::string title;  // shown above the chart; none when empty
};

// The whole document. It depends on nothing but its arguments (no dates,
// no generated ids), references no font, script or image, and stays small
// for any number of steps: long series are decimated per pixel column.
std::string render_chart(const PlotSeries& series, const ChartOptions& options);

}  // namespace rillmark::plot
