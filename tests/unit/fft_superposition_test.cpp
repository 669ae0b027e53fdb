// The FFT superposition of uniform steps against a compensated long-double
// direct sum of the same rates and pulses (code 0, EXPERF fractions), and
// its agreement with itself over thread counts.
//
// Measured at 10^6 steps (118 to 136 sampled outputs each, Release build,
// AMD EPYC Zen 3): the largest error over the peak depletion is 3.8e-16 for
// a change every step, 1.4e-16 for seasonal pumping with recovery, 6.7e-16
// for a well far from the stream (XWELL^2 / DIFFUS = 4e4 days); the largest
// relative error where a value exceeds 1e-6 of the peak is 4.8e-16, 2.1e-16
// and 6.1e-12 (the slow early rise). The bounds held below are the targets:
// 1e-12 of the peak everywhere, and 1e-9 of the value where it exceeds 1e-6
// of the peak and a direct sum's own rounding error ((i + 1) 2^-53 times the
// sum of |terms|) is below that.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "solutions/open_stream_response.hpp"
#include "superposition/fft_convolution.hpp"
#include "superposition/method_choice.hpp"
#include "superposition/uniform_superposition.hpp"

namespace rillmark::superposition {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kLongSchedule = 100000;
#else
constexpr std::size_t kLongSchedule = 1000000;
#endif

// XWELL 1500 ft, DIFFUS 0.8 ft2/s, in days.
constexpr double kNearWell = 1500.0 * 1500.0 / (0.8 * 86400.0);
// A well whose depletion takes about 10^4 days to rise.
constexpr double kFarWell = 4.0e4;

std::vector<double> unit_response(double xsqdif, std::size_t n) {
  std::vector<double> f(n);
  open_stream_unit_response(xsqdif, 1.0, 0, f);
  return f;
}

// A fixed pseudo-random walk between 0.5 and 2.5 cfs, a new rate every step.
std::vector<double> changing_every_step(std::size_t n) {
  std::vector<double> q(n);
  std::uint64_t x = 0x9e3779b97f4a7c15u;
  for (double& r : q) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    r = 0.5 + static_cast<double>(x % 2000 + 1) * 1e-3;
  }
  return q;
}

// 2 cfs for 120 days of every 365, then off: the depletion recovers.
std::vector<double> seasonal(std::size_t n) {
  std::vector<double> q(n);
  for (std::size_t i = 0; i < n; ++i) q[i] = i % 365 < 120 ? 2.0 : 0.0;
  return q;
}

struct Reference {
  double value;
  double rounding;  // a bound of a double direct sum's own rounding error
};

// sum over k <= i of rates[k] * (F[i-k] - F[i-k-1]) in long double with
// Neumaier's compensation.
Reference reference_at(const std::vector<double>& rates, const std::vector<double>& f, std::size_t i) {
  long double sum = 0.0L;
  long double carry = 0.0L;
  long double magnitude = 0.0L;
  for (std::size_t k = 0; k <= i; ++k) {
    const std::size_t j = i - k;
    const long double pulse = static_cast<long double>(f[j]) - (j == 0 ? 0.0L : static_cast<long double>(f[j - 1]));
    const long double term = static_cast<long double>(rates[k]) * pulse;
    const long double next = sum + term;
    carry += std::fabs(sum) >= std::fabs(term) ? (sum - next) + term : (term - next) + sum;
    sum = next;
    magnitude += std::fabs(term);
  }
  return {static_cast<double>(sum + carry),
          static_cast<double>(magnitude) * static_cast<double>(i + 1) * 0x1p-53};
}

// Outputs to check: both sides of every power of two (the block edges),
// 40 spread evenly on a log scale, 30 at fixed pseudo-random places, and
// the first and last.
std::vector<std::size_t> sample(std::size_t n) {
  std::vector<std::size_t> at = {0, n - 1};
  for (std::size_t p = 1; p < n; p *= 2) {
    for (std::size_t d : {p - 1, p, p + 1}) at.push_back(d);
  }
  for (int k = 0; k <= 40; ++k) at.push_back(static_cast<std::size_t>(std::pow(static_cast<double>(n - 1), k / 40.0)));
  std::uint64_t x = 12345;
  for (int k = 0; k < 30; ++k) {
    x = x * 6364136223846793005u + 1442695040888963407u;
    at.push_back(static_cast<std::size_t>(x >> 33) % n);
  }
  std::erase_if(at, [n](std::size_t i) { return i >= n; });
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

void expect_accurate(const std::vector<double>& rates, const std::vector<double>& f,
                     const std::vector<double>& out, const std::vector<std::size_t>& at, const std::string& what) {
  double peak = 0.0;
  for (double v : out) peak = std::max(peak, std::fabs(v));
  ASSERT_GT(peak, 0.0) << what;
  for (std::size_t i : at) {
    const Reference ref = reference_at(rates, f, i);
    const double error = std::fabs(out[i] - ref.value);
    EXPECT_LE(error, 1e-12 * peak) << what << ", step " << i << ": " << out[i] << " vs " << ref.value;
    const double relative = 1e-9 * std::fabs(ref.value);
    if (std::fabs(ref.value) > 1e-6 * peak && ref.rounding < relative) {
      EXPECT_LE(error, relative) << what << ", step " << i << ": " << out[i] << " vs " << ref.value;
    }
  }
}

TEST(FftSuperposition, LongSchedulesMatchACompensatedDirectSum) {
  const std::size_t n = kLongSchedule;
  const std::vector<double> near = unit_response(kNearWell, n);
  const std::vector<double> far = unit_response(kFarWell, n);
  struct Case {
    const char* what;
    std::vector<double> rates;
    const std::vector<double>* response;
  };
  const Case cases[] = {{"a change every step", changing_every_step(n), &near},
                        {"seasonal pumping with recovery", seasonal(n), &near},
                        {"a well far from the stream", changing_every_step(n), &far}};
  for (const Case& c : cases) {
    std::vector<double> out(n);
    convolve_pulses(c.rates, *c.response, out, 0);
    std::vector<std::size_t> at = sample(n);
    if (c.rates[0] == 2.0) {
      // Around the shut-offs and the restarts of the first and last seasons.
      for (std::size_t d : {118, 119, 120, 121, 125, 200, 364, 365, 366}) {
        at.push_back(d);
        at.push_back((n / 365 - 1) * 365 + d);
      }
    }
    expect_accurate(c.rates, *c.response, out, at, c.what);
  }
}

// Every output of short schedules whose lengths sit at and beside the edges
// of the blocks (64, 256, 1024 lags and beyond), where an index slip shows.
TEST(FftSuperposition, ShortSchedulesMatchEveryValue) {
  for (std::size_t n : {1, 2, 3, 63, 64, 65, 200, 1023, 1024, 1025, 2047, 2049, 3100, 5000}) {
    const std::vector<double> rates = changing_every_step(n);
    const std::vector<double> f = unit_response(kNearWell, n);
    std::vector<double> out(n);
    convolve_pulses(rates, f, out, 3);
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    expect_accurate(rates, f, out, all, std::to_string(n) + " steps");
  }
}

// The far lags (from 1024 on) summed as products across blocks up to 16
// rows of 1024 and by transforms over the block index beyond: both sides
// of the switch (17408 and 17409 steps), and a second group of eight rows
// (9217 steps), for a near and a far well.
TEST(FftSuperposition, FarLagsMatchOnBothSidesOfTheSwitchToColumns) {
  for (std::size_t n : {9217, 17408, 17409}) {
    for (const double xsqdif : {kNearWell, kFarWell}) {
      const std::vector<double> rates = changing_every_step(n);
      const std::vector<double> f = unit_response(xsqdif, n);
      std::vector<double> out(n);
      convolve_pulses(rates, f, out, 1);
      std::vector<std::size_t> at = sample(n);
      // Both sides of every row's start.
      for (std::size_t start = 2048; start < n; start += 1024) {
        for (std::size_t i : {start - 1, start, start + 1}) {
          if (i < n) at.push_back(i);
        }
      }
      expect_accurate(rates, f, out, at, std::to_string(n) + " steps, XSQDIF " + std::to_string(xsqdif));
    }
  }
}

TEST(FftSuperposition, SameBitsOnAnyNumberOfThreads) {
  const std::size_t n = 300007;
  const std::vector<double> rates = changing_every_step(n);
  const std::vector<double> f = unit_response(kNearWell, n);
  std::vector<double> one(n);
  convolve_pulses(rates, f, one, 1);
  for (unsigned threads : {2u, 7u, 15u}) {
    std::vector<double> many(n);
    convolve_pulses(rates, f, many, threads);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(one[i]), std::bit_cast<std::uint64_t>(many[i]))
          << threads << " threads, step " << i;
    }
  }
}

TEST(FftSuperposition, RefusesMismatchedSpansAndValuesThatAreNotFinite) {
  std::vector<double> rates(10, 1.0);
  std::vector<double> f = unit_response(kNearWell, 10);
  std::vector<double> out(10);
  std::vector<double> short_out(9);
  std::vector<double> short_f(9);
  EXPECT_THROW(convolve_pulses(rates, f, short_out, 1), std::invalid_argument);
  EXPECT_THROW(convolve_pulses(rates, short_f, out, 1), std::invalid_argument);
  EXPECT_THROW(superpose(rates, short_f, out, Method::direct, 1), std::invalid_argument);
  rates[3] = std::numeric_limits<double>::quiet_NaN();
  try {
    convolve_pulses(rates, f, out, 1);
    FAIL() << "a NaN rate was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("rates[3]"), std::string::npos) << e.what();
  }
  rates[3] = 1.0;
  f[7] = std::numeric_limits<double>::infinity();
  try {
    convolve_pulses(rates, f, out, 1);
    FAIL() << "an infinite response was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("unit_response[7]"), std::string::npos) << e.what();
  }
}

// The automatic choice takes the direct sums for few changes and for values
// that are not finite (which then reach only the later steps), the FFT for
// many; both give the same values to the rounding.
TEST(UniformSuperposition, MethodsAgreeAndTheChoiceFollowsTheChanges) {
  EXPECT_EQ(choose_method(0, 0), Method::direct);
  EXPECT_EQ(choose_method(1000000, 100), Method::direct);
  EXPECT_EQ(choose_method(1000000, 2199), Method::direct);
  EXPECT_EQ(choose_method(1000000, 2200), Method::fft);
  EXPECT_EQ(choose_method(3000, 3000), Method::fft);
  EXPECT_EQ(count_rate_changes(std::vector<double>{0.0, 0.0, 1.0, 1.0, 2.0, 0.0}), 3u);

  const std::size_t n = 6000;
  const std::vector<double> rates = changing_every_step(n);
  const std::vector<double> f = unit_response(kNearWell, n);
  std::vector<double> direct(n), fft(n), automatic(n);
  superpose(rates, f, direct, Method::direct, 2);
  superpose(rates, f, fft, Method::fft, 2);
  superpose(rates, f, automatic, Method::automatic, 2);
  double peak = 0.0;
  for (double v : direct) peak = std::max(peak, v);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_NEAR(direct[i], fft[i], 1e-13 * peak) << "step " << i;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fft[i]), std::bit_cast<std::uint64_t>(automatic[i])) << "step " << i;
  }

  std::vector<double> with_nan = rates;
  with_nan[4000] = std::numeric_limits<double>::quiet_NaN();
  superpose(with_nan, f, automatic, Method::automatic, 2);
  EXPECT_TRUE(std::isfinite(automatic[3999]));
  EXPECT_TRUE(std::isnan(automatic[4000]));
}

}  // namespace
}  // namespace rillmark::superposition
