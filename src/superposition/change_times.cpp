// Depletion for rates changing at arbitrary times and for pulses of pumping:
// every lag is its own time, so the response is evaluated afresh for each
// pair of output time and change, O(n m) evaluations.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "rillmark/superposition.hpp"
#include "rillmark/parallel.hpp"

namespace rillmark {
namespace {

[[noreturn]] void refuse(const std::string& what) { throw std::invalid_argument("depletion: " + what); }

void check_change_schedule(const ChangeSchedule& s) {
  if (s.rates.size() != s.times.size()) {
    refuse(std::to_string(s.rates.size()) + " rates for " + std::to_string(s.times.size()) + " times");
  }
  for (std::size_t k = 0; k < s.times.size(); ++k) {
    if (!std::isfinite(s.times[k])) refuse("times[" + std::to_string(k) + "] is not finite");
    if (k > 0 && !(s.times[k] > s.times[k - 1])) {
      refuse("times must increase strictly, times[" + std::to_string(k) + "] = " +
             std::to_string(s.times[k]) + " follows " + std::to_string(s.times[k - 1]));
    }
  }
  if (!s.times.empty() && !(s.end > s.times.back())) {
    refuse("end = " + std::to_string(s.end) + " is not after the last time " +
           std::to_string(s.times.back()));
  }
  if (!std::isfinite(s.initial_time) || s.initial_time < 0.0) {
    refuse("initial_time must be finite and >= 0, got " + std::to_string(s.initial_time));
  }
}

}  // namespace

std::vector<double> depletion(const Response& r, const ChangeSchedule& s, unsigned threads) {
  check_change_schedule(s);
  const std::size_t n = s.times.size();
  std::vector<double> out(n);
  if (n == 0) return out;
  std::vector<double> dq(n);
  dq[0] = s.rates[0] - s.initial_rate;
  for (std::size_t k = 1; k < n; ++k) dq[k] = s.rates[k] - s.rates[k - 1];
  const bool clamp = r.clamps_initial_rate();
  parallel_for(n, threads, [&](std::size_t k) {
    const double end = k + 1 < n ? s.times[k + 1] : s.end;
    // Lags of the changes from the most recent one, then the initial rate's
    // time since pumping began.
    std::vector<double> t(k + 2), f(k + 2);
    for (std::size_t j = 0; j <= k; ++j) t[j] = end - s.times[k - j];
    t[k + 1] = s.initial_time + (end - s.times[0]);
    r(t, f);
    double sum = 0.0;
    for (std::size_t j = 0; j <= k; ++j) sum = sum + dq[k - j] * f[j];
    double initial = s.initial_rate * f[k + 1];
    if (clamp && initial < 0.0) initial = 0.0;
    out[k] = sum + initial;
  });
  return out;
}

std::vector<double> depletion_at(const Response& r, std::span<const Pulse> pulses,
                                 std::span<const double> times, unsigned threads) {
  for (std::size_t p = 0; p < pulses.size(); ++p) {
    const Pulse& q = pulses[p];
    if (!std::isfinite(q.start) || !std::isfinite(q.stop) || !std::isfinite(q.rate)) {
      refuse("pulse " + std::to_string(p) + " has a start, stop or rate that is not finite");
    }
    if (q.stop < q.start) {
      refuse("pulse " + std::to_string(p) + " stops at " + std::to_string(q.stop) +
             " before it starts at " + std::to_string(q.start));
    }
  }
  std::vector<double> out(times.size());
  const std::size_t m = pulses.size();
  parallel_for(times.size(), threads, [&](std::size_t i) {
    std::vector<double> t(2 * m), f(2 * m);
    for (std::size_t p = 0; p < m; ++p) {
      t[2 * p] = times[i] - pulses[p].start;
      t[2 * p + 1] = times[i] - pulses[p].stop;
    }
    r(t, f);
    double sum = 0.0;
    for (std::size_t p = 0; p < m; ++p) sum = sum + pulses[p].rate * (f[2 * p] - f[2 * p + 1]);
    out[i] = sum;
  });
  return out;
}

}  // namespace rillmark
