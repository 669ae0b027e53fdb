// Depletion over steps of one length: the response tabulated once per lag
// (the lag of j steps is the same for every step), then the lag sums.
#include "superposition/uniform_steps.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "rillmark/superposition.hpp"
#include "superposition/fft_convolution.hpp"
#include "superposition/lag_sums.hpp"
#include "superposition/method_choice.hpp"
#include "rillmark/parallel.hpp"
#include "superposition/response_access.hpp"

namespace rillmark {
namespace {

// out[i] = r(time(i)) for i in [0, n), in chunks spread over the threads; a
// chunk is one call of the response with a span of times.
template <typename Time>
void tabulate(const Response& r, std::vector<double>& out, std::size_t n, unsigned threads,
              const Time& time) {
  out.resize(n);
  const std::size_t chunk = detail::ResponseAccess::cheap(r) ? 4096 : 16;
  const std::size_t chunks = (n + chunk - 1) / chunk;
  parallel_for(chunks, threads, [&](std::size_t c) {
    const std::size_t begin = c * chunk;
    const std::size_t end = std::min(n, begin + chunk);
    std::vector<double> t(end - begin);
    for (std::size_t i = begin; i < end; ++i) t[i - begin] = time(i);
    r(t, std::span<double>(out).subspan(begin, end - begin));
  });
}

}  // namespace

void superpose_uniform_steps(const Response& r, const UniformSchedule& s, std::span<double> out,
                             unsigned threads) {
  superpose_uniform_steps(r, s, out, threads, SumMethod::direct);
}

void superpose_uniform_steps(const Response& r, const UniformSchedule& s, std::span<double> out,
                             unsigned threads, SumMethod method) {
  const std::size_t n = s.rates.size();
  if (n == 0) return;
  std::vector<double> dq(n);
  dq[0] = s.rates[0] - s.initial_rate;
  for (std::size_t k = 1; k < n; ++k) dq[k] = s.rates[k] - s.rates[k - 1];

  const double step = s.step;
  const double start = s.initial_time;
  // Response at a lag of j = i + 1 steps.
  std::vector<double> lag;
  tabulate(r, lag, n, threads, [&](std::size_t i) { return static_cast<double>(i + 1) * step; });

  // The initial rate's response at the end of each step, initial_time + (i + 1) step;
  // from a start at time 0 those are the lag times themselves, and the lag
  // table serves (no copy of it).
  std::vector<double> initial_times;
  if (start != 0.0) {
    tabulate(r, initial_times, n, threads,
             [&](std::size_t i) { return start + static_cast<double>(i + 1) * step; });
  }
  const std::vector<double>& initial = start == 0.0 ? lag : initial_times;
  const bool clamp = r.clamps_initial_rate();
  const auto initial_term = [&](std::size_t i) {
    double term = s.initial_rate * initial[i];
    // The seven-point aquitard term can exceed the streambed fraction; the
    // initial rate then contributes nothing rather than a negative depletion.
    if (clamp && term < 0.0) term = 0.0;
    return term;
  };

  if (method == SumMethod::automatic) {
    const std::size_t changes = static_cast<std::size_t>(
        std::count_if(dq.begin(), dq.end(), [](double d) { return d != 0.0; }));
    const auto finite = [](double v) { return std::isfinite(v); };
    const bool all_finite = std::all_of(s.rates.begin(), s.rates.end(), finite) &&
                            std::isfinite(s.initial_rate) && std::all_of(lag.begin(), lag.end(), finite);
    method = all_finite && superposition::choose_method(n, changes) == superposition::Method::fft
                 ? SumMethod::fft
                 : SumMethod::direct;
  }
  if (method == SumMethod::fft) {
    // The changes against the initial rate are those of the rates less it,
    // from 0 before the first step.
    std::vector<double> shifted(n);
    for (std::size_t k = 0; k < n; ++k) shifted[k] = s.rates[k] - s.initial_rate;
    superposition::convolve_pulses(shifted, lag, out, threads);
  } else {
    lag_sums(dq, lag, out, threads);
  }
  // Result = lag sum + initial-rate term (the sum is the same in either order).
  for (std::size_t i = 0; i < n; ++i) out[i] = out[i] + initial_term(i);
}

void depletion(const Response& r, const UniformSchedule& s, std::span<double> out,
               const SuperpositionOptions& o) {
  if (out.size() != s.rates.size()) {
    throw std::invalid_argument("depletion: the output span holds " + std::to_string(out.size()) +
                                " values for " + std::to_string(s.rates.size()) + " steps");
  }
  if (!(std::isfinite(s.step) && s.step > 0.0)) {
    throw std::invalid_argument("depletion: step must be finite and > 0, got " + std::to_string(s.step));
  }
  if (!std::isfinite(s.initial_time) || s.initial_time < 0.0) {
    throw std::invalid_argument("depletion: initial_time must be finite and >= 0, got " +
                                std::to_string(s.initial_time));
  }
  superpose_uniform_steps(r, s, out, o.threads, o.method);
}

std::vector<double> depletion(const Response& r, const UniformSchedule& s,
                              const SuperpositionOptions& o) {
  std::vector<double> out(s.rates.size());
  depletion(r, s, out, o);
  return out;
}

}  // namespace rillmark
