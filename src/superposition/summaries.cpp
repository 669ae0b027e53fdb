#include "rillmark/summaries.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace rillmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Step k runs from start(k) to start(k + 1), the last to `end`.
template <typename Start>
DepletionSummary summarize_steps(std::size_t n, const Start& start, double end,
                                 std::span<const double> rates, std::span<const double> depletion) {
  if (rates.size() != n || depletion.size() != n) {
    throw std::invalid_argument("summarize: " + std::to_string(n) + " steps, " +
                                std::to_string(rates.size()) + " rates and " +
                                std::to_string(depletion.size()) + " depletion values");
  }
  DepletionSummary s{kNaN, kNaN, kNaN, 0.0, 0.0, kNaN};
  if (n == 0) return s;
  // The volumes in locals (the summary returned may live where the
  // compiler cannot tell from the inputs, and would be stored and read back
  // at every step). One pass: the sum of the depleted volume is a chain of
  // additions that waits on each one, and the peak's comparisons fill the
  // time it leaves. The peak is the first step of the largest finite value
  // (a later value must exceed it); none when no value is finite.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double depleted = 0.0, pumped = 0.0;
  double before = 0.0;  // depletion at the start of the step: 0 at t_0
  double t0 = start(0);
  double largest = -kInf;
  std::size_t peak = n;
  const auto add_step = [&](std::size_t k, double t1) {
    const double length = t1 - t0;
    const double d = depletion[k];
    depleted = depleted + 0.5 * (before + d) * length;
    pumped = pumped + rates[k] * length;
    before = d;
    t0 = t1;
    if (d > largest && d < kInf) {
      largest = d;
      peak = k;
    }
  };
  for (std::size_t k = 0; k + 1 < n; ++k) add_step(k, start(k + 1));
  add_step(n - 1, end);
  if (peak < n) {
    s.peak_depletion = depletion[peak];
    s.peak_time = peak + 1 < n ? start(peak + 1) : end;
  }
  s.depleted_volume = depleted;
  s.pumped_volume = pumped;
  s.final_depletion = depletion[n - 1];
  if (s.pumped_volume != 0.0) s.depleted_share = s.depleted_volume / s.pumped_volume;
  return s;
}

}  // namespace

DepletionSummary summarize(std::span<const double> times, double end,
                           std::span<const double> rates, std::span<const double> depletion) {
  return summarize_steps(
      times.size(), [&](std::size_t k) { return times[k]; }, end, rates, depletion);
}

DepletionSummary summarize(const UniformSchedule& s, std::span<const double> depletion) {
  const std::size_t n = s.rates.size();
  const double step = s.step;
  return summarize_steps(
      n, [&](std::size_t k) { return static_cast<double>(k) * step; },
      static_cast<double>(n) * step, s.rates, depletion);
}

}  // namespace rillmark
