// Depletion over steps of one length: the response tabulated once per lag
// (the lag of j steps is the same for every step), then the lag sums.
#include "superposition/uniform_steps.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <optional>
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

// Arrays of one thread's calls kept for its next call: a project computes
// tens of thousands of pairs of the same length on each thread, and fresh
// zeroed vectors cost as much as a pass of their own. A call made while the
// thread's arrays are in use (a response that computes a depletion itself)
// takes fresh ones; arrays over kKeptValues values are given back.
constexpr std::size_t kKeptValues = std::size_t{1} << 16;

struct StepArrays {
  std::vector<double> lag;
  std::vector<double> times;  // (i + 1) times_step, once filled
  double times_step = 0.0;
  bool in_use = false;
};

class Lease {
 public:
  Lease() {
    thread_local StepArrays kept;
    if (!kept.in_use) {
      kept_ = &kept;
      kept.in_use = true;
    }
  }
  ~Lease() {
    if (kept_ == nullptr) return;
    if (kept_->lag.capacity() > kKeptValues) std::vector<double>().swap(kept_->lag);
    if (kept_->times.capacity() > kKeptValues) std::vector<double>().swap(kept_->times);
    kept_->in_use = false;
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  std::vector<double>& lag() { return kept_ ? kept_->lag : own_.lag; }
  // The lag times (i + 1) step for i < n, kept from the call before when
  // it had the same.
  const std::vector<double>& lag_times(std::size_t n, double step) {
    StepArrays& a = kept_ ? *kept_ : own_;
    if (a.times.size() != n || std::bit_cast<std::uint64_t>(a.times_step) != std::bit_cast<std::uint64_t>(step)) {
      a.times.resize(n);
      for (std::size_t i = 0; i < n; ++i) a.times[i] = static_cast<double>(i + 1) * step;
      a.times_step = step;
    }
    return a.times;
  }

 private:
  StepArrays* kept_ = nullptr;
  StepArrays own_;
};

// out[i] = r(time(i)) for i in [0, n), in chunks spread over the threads; a
// chunk is one call of the response with a span of times. A single chunk
// takes its times from `times()`, the same values.
template <typename Time, typename Times>
void tabulate(const Response& r, std::vector<double>& out, std::size_t n, unsigned threads,
              const Time& time, const Times& times) {
  out.resize(n);
  const std::size_t chunk = detail::ResponseAccess::cheap(r) ? 4096 : 16;
  const std::size_t chunks = (n + chunk - 1) / chunk;
  if (chunks == 1) {
    r(times(), out);
    return;
  }
  parallel_for(chunks, threads, [&](std::size_t c) {
    const std::size_t begin = c * chunk;
    const std::size_t end = std::min(n, begin + chunk);
    std::vector<double> t(end - begin);
    for (std::size_t i = begin; i < end; ++i) t[i - begin] = time(i);
    r(t, std::span<double>(out).subspan(begin, end - begin));
  });
}

// The bits of v * 0: a zero of either sign for a finite v, a NaN (every
// exponent bit set) otherwise.
constexpr std::uint64_t kExponent = 0x7ff0000000000000;
inline std::uint64_t zero_bits(double v) { return std::bit_cast<std::uint64_t>(v * 0.0); }

// Whether no value is an infinity or a NaN, in one pass without an early
// exit, which the compiler vectorises.
bool all_finite(std::span<const double> values) {
  std::uint64_t bits = 0;
  for (const double v : values) bits |= zero_bits(v);
  return (bits & kExponent) == 0;
}

// The rates all finite (and the initial rate), and the count of changes of
// rate: a difference that is not 0, which between finite rates is a rate
// unlike the one before (the first against the initial rate); in one pass.
bool finite_rates(const UniformSchedule& s, std::size_t& changes) {
  const std::span<const double> q = s.rates;
  std::uint64_t bits = zero_bits(s.initial_rate) | zero_bits(q[0]);
  std::size_t count = q[0] != s.initial_rate ? 1 : 0;
  for (std::size_t k = 1; k < q.size(); ++k) {
    bits |= zero_bits(q[k]);
    count += q[k] != q[k - 1] ? 1 : 0;
  }
  changes = count;
  return (bits & kExponent) == 0;
}

// The initial rate's term of result i: initial_rate r(initial_time + (i + 1)
// step), raised to 0 where the response asks for it (the seven-point
// aquitard term can exceed the streambed fraction; the initial rate then
// contributes nothing rather than a negative depletion).
double initial_term(double initial_rate, double response, bool clamp) {
  const double term = initial_rate * response;
  return clamp && term < 0.0 ? 0.0 : term;
}

}  // namespace

// What depends on the rates alone, made on first need and kept by a
// PreparedSchedule for the next response.
struct PreparedSchedule::State {
  explicit State(const UniformSchedule& s) : schedule(s) {}
  UniformSchedule schedule;
  bool counted = false;
  bool finite = false;
  std::size_t changes = 0;
  std::vector<double> shifted;  // rates less a nonzero initial rate
  std::optional<superposition::RateSpectra> spectra;
  std::vector<double> dq;

  // The finiteness of the rates and the count of their changes.
  void count() {
    if (counted) return;
    finite = finite_rates(schedule, changes);
    counted = true;
  }
  // The rates the FFT convolves: the changes against the initial rate are
  // those of the rates less it, from 0 before the first step; less +0 they
  // are the rates themselves.
  std::span<const double> pulse_rates() {
    const UniformSchedule& s = schedule;
    if (s.initial_rate == 0.0 && !std::signbit(s.initial_rate)) return s.rates;
    if (shifted.empty()) {
      shifted.resize(s.rates.size());
      for (std::size_t k = 0; k < s.rates.size(); ++k) shifted[k] = s.rates[k] - s.initial_rate;
    }
    return shifted;
  }
  const superposition::RateSpectra& rate_spectra(unsigned threads) {
    if (!spectra) spectra.emplace(pulse_rates(), threads);
    return *spectra;
  }
  std::span<const double> changes_of_rate() {
    const UniformSchedule& s = schedule;
    if (dq.empty()) {
      const std::size_t n = s.rates.size();
      dq.resize(n);
      dq[0] = s.rates[0] - s.initial_rate;
      for (std::size_t k = 1; k < n; ++k) dq[k] = s.rates[k] - s.rates[k - 1];
    }
    return dq;
  }
};

namespace {

// The sums over a schedule's state: `keep` holds what a PreparedSchedule
// keeps for its next response (false: nothing outlives the call).
void superpose(const Response& r, PreparedSchedule::State& state, bool keep, std::span<double> out,
               unsigned threads, SumMethod method) {
  const UniformSchedule& s = state.schedule;
  const std::size_t n = s.rates.size();
  if (n == 0) return;
  Lease arrays;
  const double step = s.step;
  const double start = s.initial_time;
  // Response at a lag of j = i + 1 steps.
  std::vector<double>& lag = arrays.lag();
  tabulate(
      r, lag, n, threads, [&](std::size_t i) { return static_cast<double>(i + 1) * step; },
      [&]() -> const std::vector<double>& { return arrays.lag_times(n, step); });

  // The initial rate's response at the end of each step, initial_time + (i + 1) step;
  // from a start at time 0 those are the lag times themselves.
  std::vector<double> initial_times;
  if (start != 0.0) {
    std::vector<double> times;
    const auto time = [&](std::size_t i) { return start + static_cast<double>(i + 1) * step; };
    tabulate(r, initial_times, n, threads, time, [&]() -> const std::vector<double>& {
      times.resize(n);
      for (std::size_t i = 0; i < n; ++i) times[i] = time(i);
      return times;
    });
  }
  const std::vector<double>& initial = start != 0.0 ? initial_times : lag;
  const bool clamp = r.clamps_initial_rate();

  bool checked_finite = false;
  if (method == SumMethod::automatic) {
    // The count only decides when every value is finite.
    state.count();
    checked_finite = state.finite && all_finite(lag);
    method = checked_finite && superposition::choose_method(n, state.changes) == superposition::Method::fft
                 ? SumMethod::fft
                 : SumMethod::direct;
  } else if (method == SumMethod::fft && keep) {
    state.count();
    checked_finite = state.finite && all_finite(lag);
  }
  if (method == SumMethod::fft) {
    if (!checked_finite) {
      superposition::convolve_pulses(state.pulse_rates(), lag, out, threads);
    } else if (keep) {
      superposition::convolve_finite_pulses(state.rate_spectra(threads), lag, out, threads);
    } else {
      superposition::convolve_finite_pulses(state.pulse_rates(), lag, out, threads);
    }
  } else {
    lag_sums(state.changes_of_rate(), lag, out, threads);
  }
  // Result = lag sum + initial-rate term (the sum is the same in either order).
  const double q0 = s.initial_rate;
  if (clamp) {
    for (std::size_t i = 0; i < n; ++i) out[i] = out[i] + initial_term(q0, initial[i], true);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = out[i] + q0 * initial[i];
  }
}

void check_schedule(const UniformSchedule& s) {
  if (!(std::isfinite(s.step) && s.step > 0.0)) {
    throw std::invalid_argument("depletion: step must be finite and > 0, got " + std::to_string(s.step));
  }
  if (!std::isfinite(s.initial_time) || s.initial_time < 0.0) {
    throw std::invalid_argument("depletion: initial_time must be finite and >= 0, got " +
                                std::to_string(s.initial_time));
  }
}

void check_output(const UniformSchedule& s, std::span<double> out) {
  if (out.size() != s.rates.size()) {
    throw std::invalid_argument("depletion: the output span holds " + std::to_string(out.size()) +
                                " values for " + std::to_string(s.rates.size()) + " steps");
  }
}

}  // namespace

void superpose_uniform_steps(const Response& r, const UniformSchedule& s, std::span<double> out,
                             unsigned threads) {
  superpose_uniform_steps(r, s, out, threads, SumMethod::direct);
}

void superpose_uniform_steps(const Response& r, const UniformSchedule& s, std::span<double> out,
                             unsigned threads, SumMethod method) {
  PreparedSchedule::State state(s);
  superpose(r, state, false, out, threads, method);
}

PreparedSchedule::PreparedSchedule(const UniformSchedule& s) : state_(std::make_unique<State>(s)) {
  check_schedule(s);
}
PreparedSchedule::~PreparedSchedule() = default;
PreparedSchedule::PreparedSchedule(PreparedSchedule&&) noexcept = default;
PreparedSchedule& PreparedSchedule::operator=(PreparedSchedule&&) noexcept = default;
const UniformSchedule& PreparedSchedule::schedule() const { return state_->schedule; }

void depletion(const Response& r, PreparedSchedule& s, std::span<double> out, const SuperpositionOptions& o) {
  check_output(s.schedule(), out);
  superpose(r, *s.state_, true, out, o.threads, o.method);
}

void depletion(const Response& r, const UniformSchedule& s, std::span<double> out,
               const SuperpositionOptions& o) {
  check_output(s, out);
  check_schedule(s);
  superpose_uniform_steps(r, s, out, o.threads, o.method);
}

std::vector<double> depletion(const Response& r, const UniformSchedule& s,
                              const SuperpositionOptions& o) {
  std::vector<double> out(s.rates.size());
  depletion(r, s, out, o);
  return out;
}

}  // namespace rillmark
