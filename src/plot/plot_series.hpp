#pragma once
// One run's results as the plot file holds them: for every pumping step its
// date label, the pumping rate of the step and the streamflow depletion at
// the end of the step, both in cubic feet per second.
#include <cstddef>
#include <string>
#include <vector>

namespace rillmark::plot {

// A value as its ten-column field printed it. A rate or depletion that did
// not fit the field (100000 or more, -10000 or less), or that was not a
// number or infinite, cannot be placed on the chart: it is a gap.
struct PlotValue {
  enum class Kind { number, not_a_number, infinity, minus_infinity, overflow };
  Kind kind = Kind::number;
  double value = 0.0;  // meaningful only for Kind::number

  bool plotted() const { return kind == Kind::number; }
};

struct PlotStep {
  std::string label;  // the 10 characters of the date label, as written
  PlotValue qwell;    // pumping rate of the step
  PlotValue qs;       // streamflow depletion at the end of the step
};

struct PlotSeries {
  std::vector<PlotStep> steps;
};

}  // namespace rillmark::plot
