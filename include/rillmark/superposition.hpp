#pragma once
// Depletion over a pumping schedule, by superposition of the unit response.
//
// Time convention (every front end uses it): rate k holds over [t_k, t_k+1);
// result k is the depletion at t_k+1, the end of step k. The rate
// `initial_rate` has been pumped since `initial_time` before t_0 (the time
// since pumping began), and the depletion it causes is part of every result.
// For schedules whose steps are not uniform the last step ends at `end`.
//
// The depletion carries the unit of the rates.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "rillmark/solutions.hpp"

namespace rillmark {

namespace detail {
struct ResponseAccess;
}

// The response of a unit rate pumped from time 0: for the solutions their
// depletion fraction; drawdown_response()
// of drawdown.hpp gives a drawdown at a point; any callable that fills out[i] with the response at
// t[i] (for example a drawdown at a point) serves too. The sums ask for
// times <= 0 as well (lags of changes not yet made), where a response must
// be 0. A callable is called from several threads at once with disjoint
// spans.
class Response {
 public:
  using Fill = std::function<void(std::span<const double> t, std::span<double> out)>;

  Response(const Solution& s);  // NOLINT: a solution is a response
  template <typename S>
    requires requires(const S& s, std::span<const double> t, std::span<double> out) {
      s.fraction(t, out);
    }
  Response(const S& s)  // NOLINT
      : Response(Solution(s)) {}
  Response(Fill fill, bool clamps_initial_rate = false);

  void operator()(std::span<const double> t, std::span<double> out) const { fill_(t, out); }
  double operator()(double t) const;
  // True for the seven-point Hunt (2003) evaluation: the initial-rate term is
  // raised to 0 where the aquitard term makes it negative, as the console
  // program does.
  bool clamps_initial_rate() const { return clamps_; }

 private:
  friend struct detail::ResponseAccess;
  Fill fill_;
  bool clamps_ = false;
  bool cheap_ = false;  // a closed form: tabulated in large chunks per thread
};

// Steps of one length.
struct UniformSchedule {
  double step;                    // length of every step, T
  std::span<const double> rates;  // rate of step k, over [k step, (k+1) step)
  double initial_rate = 0.0;      // pumped before step 0 ...
  double initial_time = 0.0;      // ... since this long before t_0 = 0
};

// How the sums are formed.
enum class SumMethod {
  automatic,  // direct for short schedules or few rate changes, FFT otherwise
  direct,     // lag sums in the console program's order: exact to the bits it prints
  fft,        // FFT convolution of the rates with the one-step pulse response, O(N log N)
};

struct SuperpositionOptions {
  unsigned threads = 0;  // 0: every core the process may use; results never depend on it
  SumMethod method = SumMethod::automatic;
};

// Result k: the depletion at (k+1) step. The response is evaluated once per
// lag (n + n evaluations with an initial rate pumped since initial_time > 0);
// the direct sums cost n^2/2 multiply-adds (a step without a change of rate
// costs nothing), the FFT O(n log n), both spread over the threads. Throws std::invalid_argument for a step
// that is not finite and > 0, a negative initial_time, or an `out` whose
// size is not that of the rates.
std::vector<double> depletion(const Response& r, const UniformSchedule& s,
                              const SuperpositionOptions& o = {});
void depletion(const Response& r, const UniformSchedule& s, std::span<double> out,
               const SuperpositionOptions& o = {});

// A uniform schedule prepared for the depletion of several responses over
// it (a well's pumping against the response of each stream of a project):
// what depends on the rates alone (their finiteness, their count of
// changes, and the transforms of the FFT sums, about 45 complex values a
// step) is made on first need and kept for the next response, so that each
// further response costs its own terms only. depletion() over it gives the
// bits of depletion() over the schedule itself, on any thread count. The
// rates must outlive it; it is used by one call at a time. Throws as
// depletion() does for a bad step or initial time.
class PreparedSchedule {
 public:
  explicit PreparedSchedule(const UniformSchedule& s);
  ~PreparedSchedule();
  PreparedSchedule(PreparedSchedule&&) noexcept;
  PreparedSchedule& operator=(PreparedSchedule&&) noexcept;
  const UniformSchedule& schedule() const;

  struct State;

 private:
  friend void depletion(const Response&, PreparedSchedule&, std::span<double>, const struct SuperpositionOptions&);
  std::unique_ptr<State> state_;
};
void depletion(const Response& r, PreparedSchedule& s, std::span<double> out, const SuperpositionOptions& o = {});

// Rates changing at arbitrary times.
struct ChangeSchedule {
  std::span<const double> times;  // t_k, strictly increasing
  std::span<const double> rates;  // rate over [t_k, t_k+1); the last over [t_n-1, end)
  double end;                     // end of the last step
  double initial_rate = 0.0;      // pumped since initial_time before t_0
  double initial_time = 0.0;
};

// Result k: the depletion at t_k+1 (at `end` for the last step). Every lag
// is its own time: n (n + 1) / 2 evaluations of the response. Throws
// std::invalid_argument for times that are not finite and strictly
// increasing, an end not after the last time, or sizes that differ.
std::vector<double> depletion(const Response& r, const ChangeSchedule& s, unsigned threads = 0);

// Pulses of pumping (intermittent pumping): `rate` from `start` to `stop`.
struct Pulse {
  double start;
  double stop;
  double rate;
};

// The depletion at each of `times` (any order) of the sum of the pulses:
// sum of rate (r(t - start) - r(t - stop)), two evaluations per pulse and
// time. Throws std::invalid_argument for a pulse that stops before it
// starts or holds a value that is not finite.
std::vector<double> depletion_at(const Response& r, std::span<const Pulse> pulses,
                                 std::span<const double> times, unsigned threads = 0);

}  // namespace rillmark
