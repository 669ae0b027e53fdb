#include "uncertainty/realization_percentiles.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "numerics/percentiles.hpp"
#include "rillmark/parallel.hpp"

namespace rillmark {
namespace {

// Steps per parallel task: enough to amortise the scratch copy.
constexpr std::size_t kStepsPerTask = 64;

}  // namespace

std::vector<double> percentiles_over_realizations(std::span<const double> values, std::size_t realizations,
                                                  std::span<const double> qs, unsigned threads) {
  if (realizations == 0) throw std::invalid_argument("percentiles over realizations: no realizations");
  if (values.size() % realizations != 0) {
    throw std::invalid_argument("percentiles over realizations: " + std::to_string(values.size()) +
                                " values are not a whole number of series of " + std::to_string(realizations) +
                                " realizations");
  }
  check_percentiles(qs);
  const std::size_t times = values.size() / realizations;
  for (std::size_t r = 0; r < realizations; ++r) {
    for (std::size_t t = 0; t < times; ++t) {
      if (std::isnan(values[r * times + t])) {
        throw std::invalid_argument("percentiles over realizations: realization " + std::to_string(r) +
                                    " is NaN at step " + std::to_string(t));
      }
    }
  }
  std::vector<double> out(qs.size() * times);
  const std::size_t tasks = (times + kStepsPerTask - 1) / kStepsPerTask;
  parallel_for(tasks, threads, [&](std::size_t task) {
    std::vector<double> column(realizations);
    const std::size_t end = std::min(times, (task + 1) * kStepsPerTask);
    for (std::size_t t = task * kStepsPerTask; t < end; ++t) {
      for (std::size_t r = 0; r < realizations; ++r) column[r] = values[r * times + t];
      sort_total(column);
      for (std::size_t k = 0; k < qs.size(); ++k) out[k * times + t] = interpolate_sorted(column, qs[k]);
    }
  });
  return out;
}

}  // namespace rillmark
