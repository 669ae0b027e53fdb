// What a loaded project derives from its parts: the axis in the project's
// time unit, each well's rates on the axis and each pair's solution.
#include <algorithm>

#include "project/pair_solution.hpp"
#include "rillmark/project.hpp"

namespace rillmark {

double Project::step_in_time_unit() const {
  return static_cast<double>(step) / seconds_per(units.time);
}

std::vector<double> Project::rates_on_axis(std::size_t well) const {
  const PumpingRecord& r = wells[well].record;
  std::vector<double> rates(steps, 0.0);
  const std::int64_t repeat = r.step / step;
  const std::int64_t first = (r.start - start) / step;
  for (std::size_t k = 0; k < r.rates.size(); ++k) {
    for (std::int64_t j = 0; j < repeat; ++j) {
      const std::int64_t at = first + static_cast<std::int64_t>(k) * repeat + j;
      if (at >= 0 && at < static_cast<std::int64_t>(steps)) rates[static_cast<std::size_t>(at)] = r.rates[k];
    }
  }
  return rates;
}

std::span<const double> Project::rates_on_axis(std::size_t well, std::vector<double>& scratch) const {
  const PumpingRecord& r = wells[well].record;
  // One rate a step from the axis' start: rates_on_axis places rate k at k.
  if (r.step / step == 1 && (r.start - start) / step == 0 && r.rates.size() >= steps) {
    return std::span<const double>(r.rates.data(), steps);
  }
  scratch = rates_on_axis(well);
  return scratch;
}

Solution Project::solution(const ProjectPair& pair) const {
  const ProjectStream& s = streams[pair.stream];
  return pair_solution(s, pair.distance, wells[pair.well].aquifer, s.streambank_leakance, s.streambed_conductance);
}

}  // namespace rillmark
