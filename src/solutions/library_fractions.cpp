#include "solutions/library_fractions.hpp"

#include <cmath>

#include "base/platform.hpp"
#include "numerics/fast_erfc.hpp"

namespace rillmark {

double open_stream_fraction_fast(double xsqdif, double t) {
  if (!(t > 0.0)) return 0.0;
  return fast::erfc_of_sqrt(xsqdif / (4.0 * t));
}

namespace {

// 0 where t <= 0: every lane forms its value and then picks (there the
// square root of a negative or of infinity gives NaN or 0, never a trap).
inline double open_stream_value(double xsqdif, double t) {
  const double f = fast::erfc_of_sqrt(xsqdif / (4.0 * t));
  return t > 0.0 ? f : 0.0;
}

// Values taken sixteen at a time, the loop over them unrolled, so that four
// vectors are in flight: one value is a single chain of dependent
// operations (the square root, the polynomial, the exponential), which one
// vector at a time leaves waiting on each step's latency. Measured 1.45
// times as fast on one core (AMD EPYC Zen 3, 10^6 times: 9.2 -> 6.4 ms);
// the slower solutions below are limited by throughput, not latency, and
// run slower so (16 values: 69 -> 75 us for 3650).
constexpr std::size_t kInFlight = 16;

}  // namespace

// Compiled for AVX2 and for the baseline (the same operations, each
// rounded once, so the same bits).
RILLMARK_CPU_CLONES RILLMARK_FLATTEN
void open_stream_fractions_fast(double xsqdif, std::span<const double> t, std::span<double> out) {
  const double* in = t.data();
  double* res = out.data();
  const std::size_t n = t.size();
  std::size_t i = 0;
  for (; i + kInFlight <= n; i += kInFlight) {
RILLMARK_UNROLL_16
    for (std::size_t j = 0; j < kInFlight; ++j) res[i + j] = open_stream_value(xsqdif, in[i + j]);
  }
  for (; i < n; ++i) res[i] = open_stream_value(xsqdif, in[i]);
}

namespace {

inline double streambank_value(const StreambankTerms& p, double t) {
  const double z = std::sqrt(p.xsqdif / (4.0 * t));
  const double h = std::sqrt(p.diffus * t) / p.sleak;
  return fast::erfc_shifted_difference(z, h);
}

inline double streambed_value(const StreambedTerms& p, double t) {
  const double u = std::sqrt(p.xwell * p.xwell * p.stor / (4.0 * p.trans * t));
  const double h = p.sleak * std::sqrt(t / (4.0 * p.stor * p.trans));
  return fast::erfc_shifted_difference(u, h);
}

}  // namespace

double streambank_fraction_fast(const StreambankTerms& p, double t) {
  return t > 0.0 ? streambank_value(p, t) : 0.0;
}

double streambed_fraction_fast(const StreambedTerms& p, double t) {
  return t > 0.0 ? streambed_value(p, t) : 0.0;
}

// One vector at a time, each lane picking 0 where t <= 0.
RILLMARK_CPU_CLONES RILLMARK_FLATTEN
void streambank_fractions_fast(const StreambankTerms& p, std::span<const double> t, std::span<double> out) {
  const double* in = t.data();
  double* res = out.data();
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double f = streambank_value(p, in[i]);
    res[i] = in[i] > 0.0 ? f : 0.0;
  }
}

RILLMARK_CPU_CLONES RILLMARK_FLATTEN
void streambed_fractions_fast(const StreambedTerms& p, std::span<const double> t, std::span<double> out) {
  const double* in = t.data();
  double* res = out.data();
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double f = streambed_value(p, in[i]);
    res[i] = in[i] > 0.0 ? f : 0.0;
  }
}

}  // namespace rillmark
