// The public API as a user meets it: each solution from physical parameters
// against the reference values, the documented exceptions of the checked
// constructors, the two forms of superposition against each other, the
// summaries and the derived groups.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rillmark/rillmark.hpp"

namespace rillmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A well 500 ft from the stream, transmissivity 8640 ft2/d, storativity
// 0.001, an upper layer of specific yield 0.2, conductivity 0.0864 ft/d and
// thickness 10 ft, streambed conductance 0.3456 ft/d (eps 0.005, lambda 0.02,
// kappa 0.25).
Hunt2003Parameters upper_layer(Hunt2003Method m) { return {500.0, 8640.0, 0.001, 0.3456, 0.2, 10.0, 0.0864, m}; }

TEST(LibrarySolutions, FromPhysicalParametersAgainstTheReferenceValues) {
  // XWELL 1000 ft, T 8640 ft2/d and S 0.2 (D = 43200 ft2/d) for Glover and Hantush.
  const struct {
    const char* name;
    Solution s;
    double t, value, rel;
  } cases[] = {
      {"Glover", Glover({1000.0, 8640.0, 0.2}), 1, 0.000668777, 6e-6},
      {"Glover", Glover({1000.0, 8640.0, 0.2}), 100, 0.733701, 6e-6},
      {"Hantush", Hantush({1000.0, 8640.0, 0.2, 50.0}), 3, 0.0400280, 6e-6},
      {"Hunt1999", Hunt1999({1000.0, 8640.0, 0.2, 8.64}), 10, 0.0553164, 6e-6},
      // The seven-point aquitard term subtracted from the Hunt (1999) value.
      {"Hunt2003", Hunt2003(upper_layer(Hunt2003Method::seven_point)), 10,
       Hunt1999({500.0, 8640.0, 0.001, 0.3456}).fraction(10) - 0.155855, 2e-5},
  };
  for (const auto& c : cases) EXPECT_NEAR(fraction(c.s, c.t), c.value, c.rel * c.value) << c.name << " " << c.t;

  const Hunt2003 seven(upper_layer(Hunt2003Method::seven_point));
  const Hunt2003 exact(upper_layer(Hunt2003Method::exact));
  const struct {
    double t, seven, exact;
  } terms[] = {{1.0, 0.0418941, kNaN}, {100.0, 0.387952, 0.382310}, {1000.0, 0.609551, 0.601600}};
  for (const auto& c : terms) {
    EXPECT_NEAR(seven.aquitard_term(c.t), c.seven, 5e-7) << c.t;
    if (!std::isnan(c.exact)) {
      EXPECT_NEAR(exact.aquitard_term(c.t), c.exact, 5e-7) << c.t;
    }
  }
  EXPECT_TRUE(seven.clamps_initial_rate());
  EXPECT_FALSE(exact.clamps_initial_rate());
}

// The exact aquitard solution from physical parameters against the whole
// reference table: with distance 1, transmissivity 1, specific yield 1 and
// aquitard thickness 1 the groups are eps = storativity, lambda = streambed
// conductance, kappa = aquitard conductivity, and TDIM = t / storativity.
TEST(LibrarySolutions, ExactAquitardAgainstTheReferenceTable) {
  std::ifstream f(std::string(RILLMARK_TEST_DIR) + "/accuracy/exact_f3.tsv");
  std::string heading;
  std::getline(f, heading);
  int rows = 0;
  for (double eps, rkap, rlam, tdim, f2, a, f3; f >> eps >> rkap >> rlam >> tdim >> f2 >> a >> f3;) {
    const Hunt2003 s({1.0, 1.0, eps, rlam, 1.0, 1.0, rkap, Hunt2003Method::exact});
    const double got = s.fraction(tdim * eps);
    EXPECT_TRUE(std::fabs(got - f3) <= 1e-8 * std::fabs(f3) || std::fabs(got - f3) <= 1e-12)
        << eps << " " << rkap << " " << rlam << " " << tdim << ": " << got << " against " << f3;
    ++rows;
  }
  EXPECT_GE(rows, 900);
}

TEST(LibrarySolutions, PhysicalAndDiffusivityFormsHaveTheSameBits) {
  const double t[] = {0.3, 7.0, 365.0};
  for (double x : t) {
    EXPECT_EQ(Glover({1000.0, 8640.0, 0.2}).fraction(x), Glover::from_diffusivity(1000.0, 43200.0).fraction(x));
    EXPECT_EQ(Hantush({1000.0, 8640.0, 0.2, 50.0}).fraction(x),
              Hantush::from_diffusivity(1000.0, 43200.0, 50.0).fraction(x));
  }
}

// The array form runs vectorised (and for AVX2 where the processor has it):
// the same operations, each rounded once, so the same bits as one time at a
// time, including the times <= 0 and NaN that give 0 and the tail where
// erfc falls below the normal range.
TEST(LibrarySolutions, ArrayFormHasTheBitsOfTheOneTimeForm) {
  std::vector<double> t = {0.0, -1.0, kNaN, kInf, 1e-300, 4.9e-324};
  for (double x = 1e-6; x < 1e7; x *= 1.013) t.push_back(x);
  const Solution solutions[] = {Glover({1000.0, 8640.0, 0.2}), Glover({0.0, 8640.0, 0.2}),
                                Hantush({1000.0, 8640.0, 0.2, 50.0}),
                                Hunt1999({1000.0, 8640.0, 0.2, 8.64})};
  for (const Solution& s : solutions) {
    std::vector<double> out(t.size());
    fraction(s, t, out);
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(fraction(s, t[i])))
          << s.index() << " t " << t[i] << ": " << out[i] << " against " << fraction(s, t[i]);
    }
  }
}

TEST(LibrarySolutions, ExactAquitardFractionIsNeverNegative) {
  // A leaky upper layer and a poor streambed: f2 and A agree to their
  // accuracy, and their difference rounds to -1e-16 at 0.0729 days.
  for (double sy : {0.2, 1.0}) {
    const Hunt2003 s({500, 8640, 0.001, 0.01, sy, 10, 1000, Hunt2003Method::exact});
    for (double t = 1e-4; t < 1e5; t *= 3) EXPECT_GE(s.fraction(t), 0.0) << sy << " " << t;
  }
}

struct BadParameter {
  const char* text;  // the start of the message
  std::function<void()> make;
};

TEST(LibrarySolutions, BadParametersThrowInvalidArgumentNamingParameterAndValue) {
  using M = Hunt2003Method;
  const BadParameter cases[] = {
      {"Glover: transmissivity must be finite and > 0, got -1", [] { Glover({100, -1, 0.1}); }},
      {"Glover: storativity must be in (0, 1], got 1.5", [] { Glover({100, 10, 1.5}); }},
      {"Glover: storativity must be in (0, 1], got 0", [] { Glover({100, 10, 0}); }},
      {"Glover: distance must be finite and >= 0, got nan", [] { Glover({kNaN, 10, 0.1}); }},
      {"Glover: distance must be finite and >= 0, got -5", [] { Glover({-5, 10, 0.1}); }},
      {"Glover: diffusivity must be finite and > 0, got inf", [] { Glover::from_diffusivity(1, kInf); }},
      {"Hantush: streambank_leakance must be finite and > 0, got 0", [] { Hantush({100, 10, 0.1, 0}); }},
      {"Hantush: transmissivity must be finite and > 0, got 0", [] { Hantush({100, 0, 0.1, 5}); }},
      {"Hunt1999: streambed_conductance must be finite and >= 0, got -0.1", [] { Hunt1999({100, 10, 0.1, -0.1}); }},
      {"Hunt1999: storativity must be in (0, 1], got nan", [] { Hunt1999({100, 10, kNaN, 1}); }},
      {"Hunt2003: specific_yield must be in (0, 1], got 2", [] { Hunt2003({100, 10, 0.1, 1, 2, 1, 1, M::exact}); }},
      {"Hunt2003: aquitard_thickness must be finite and > 0, got 0", [] { Hunt2003({100, 10, 0.1, 1, 0.2, 0, 1, M::exact}); }},
      {"Hunt2003: aquitard_conductivity must be finite and >= 0, got -1", [] { Hunt2003({100, 10, 0.1, 1, 0.2, 1, -1, M::exact}); }},
      {"Hunt2003: distance must be finite and > 0, got 0", [] { Hunt2003({0, 10, 0.1, 1, 0.2, 1, 1, M::exact}); }},
  };
  for (const BadParameter& c : cases) {
    try {
      c.make();
      ADD_FAILURE() << "no exception for: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
}

// ---------------------------------------------------------------- superposition

std::vector<double> times_of(double step, std::size_t n) {
  std::vector<double> t(n);
  for (std::size_t k = 0; k < n; ++k) t[k] = static_cast<double>(k) * step;
  return t;
}

double rel_diff(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

TEST(LibrarySuperposition, UniformAndChangeTimeFormsAgreeOnUniformSteps) {
  const std::vector<double> rates = {1.0, 1.0, 2.5, 0.0, 0.0, 3.0, 1.2, 1.2, 0.7, 0.0, 4.0, 2.0};
  const Solution solutions[] = {Glover({300, 5000, 0.05}), Hantush({300, 5000, 0.05, 40}),
                                Hunt1999({300, 5000, 0.05, 3.0}),
                                Hunt2003(upper_layer(Hunt2003Method::seven_point)),
                                Hunt2003(upper_layer(Hunt2003Method::exact))};
  for (const Solution& s : solutions) {
    for (double initial_rate : {0.0, 0.8}) {
      const UniformSchedule u{2.5, rates, initial_rate, initial_rate > 0 ? 40.0 : 0.0};
      const std::vector<double> uniform = depletion(s, u, {1, SumMethod::direct});
      const std::vector<double> t = times_of(2.5, rates.size());
      const ChangeSchedule c{t, rates, 2.5 * static_cast<double>(rates.size()), u.initial_rate, u.initial_time};
      const std::vector<double> changes = depletion(s, c, 2);
      ASSERT_EQ(uniform.size(), changes.size());
      for (std::size_t k = 0; k < rates.size(); ++k) {
        EXPECT_LT(std::fabs(uniform[k] - changes[k]), 1e-12 * (1.0 + std::fabs(uniform[k])))
            << s.index() << " step " << k;
      }
    }
  }
}

TEST(LibrarySuperposition, PulsesAgreeWithTheScheduleThatHoldsThem) {
  // 2 cfs from day 3 to day 10 and 1 cfs from day 15 to day 16.5, as rate
  // changes at 0, 3, 10, 15 and 16.5 with the results at the following times.
  const Hunt1999 s({800, 2000, 0.1, 1.0});
  const Pulse pulses[] = {{3, 10, 2.0}, {15, 16.5, 1.0}};
  const double t[] = {0, 3, 10, 15, 16.5};
  const double rates[] = {0, 2, 0, 1, 0};
  const std::vector<double> changes = depletion(s, ChangeSchedule{t, rates, 30.0});
  const double at[] = {3, 10, 15, 16.5, 30};
  const std::vector<double> from_pulses = depletion_at(s, pulses, at);
  for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(from_pulses[k], changes[k]), 1e-13) << k;
  // Before any pumping, and at the start of a pulse, nothing yet.
  const double early[] = {-1.0, 3.0};
  for (double d : depletion_at(s, pulses, early)) EXPECT_EQ(d, 0.0);
}

TEST(LibrarySuperposition, ResultsDoNotDependOnTheThreadCount) {
  std::vector<double> rates(3000);
  for (std::size_t k = 0; k < rates.size(); ++k) rates[k] = 1.0 + std::sin(0.01 * static_cast<double>(k));
  const Response r(Hunt1999({600, 4320, 0.15, 1.728}));
  const UniformSchedule u{1.0, rates, 0.5, 12.0};
  const std::vector<double> one = depletion(r, u, {1});
  for (unsigned threads : {2u, 7u, 0u}) {
    const std::vector<double> many = depletion(r, u, {threads});
    for (std::size_t k = 0; k < one.size(); ++k) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(one[k]), std::bit_cast<std::uint64_t>(many[k])) << threads << " " << k;
    }
  }
}

// Every method gives the same depletion to near the rounding of the sums:
// the FFT against the direct sums, with an initial rate pumped since before
// the schedule; automatic is the direct sums below the crossover and the FFT
// above it, on any thread count with the same bits.
TEST(LibrarySuperposition, MethodsAgreeAndAutomaticFollowsTheChanges) {
  const Response r(Hunt1999({600, 4320, 0.15, 1.728}));
  for (std::size_t n : {100u, 5000u}) {
    std::vector<double> rates(n);
    for (std::size_t k = 0; k < n; ++k) rates[k] = 1.0 + std::sin(0.01 * static_cast<double>(k));
    const UniformSchedule u{1.0, rates, 0.5, 12.0};
    const std::vector<double> direct = depletion(r, u, {0, SumMethod::direct});
    const std::vector<double> fft = depletion(r, u, {0, SumMethod::fft});
    const std::vector<double> automatic = depletion(r, u, {1, SumMethod::automatic});
    double peak = 0.0;
    for (double d : direct) peak = std::max(peak, std::fabs(d));
    for (std::size_t k = 0; k < n; ++k) {
      ASSERT_NEAR(fft[k], direct[k], 1e-13 * peak) << n << " steps, step " << k;
      // 5000 changes are past the crossover: automatic is the FFT.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(automatic[k]),
                std::bit_cast<std::uint64_t>(n > 2200 ? fft[k] : direct[k])) << n << " " << k;
    }
    EXPECT_EQ(depletion(r, u, {7, SumMethod::automatic}), automatic);
  }
  // A rate that is not finite cannot pass through a transform.
  std::vector<double> bad(3000, 1.0);
  bad[10] = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t k = 0; k < bad.size(); k += 2) bad[k] = 2.0;
  bad[10] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(depletion(r, UniformSchedule{1.0, bad}, {0, SumMethod::fft}), std::invalid_argument);
  EXPECT_TRUE(std::isnan(depletion(r, UniformSchedule{1.0, bad}, {0, SumMethod::automatic})[20]));
}

// A schedule prepared once gives each of several responses the bits of the
// schedule itself: the FFT sums with the rates' transforms kept (3650 steps
// sum the far lags as block products, 20000 by columns), the direct sums,
// automatic, an initial rate or none, one thread or many.
TEST(LibrarySuperposition, PreparedScheduleHasTheBitsOfTheScheduleForEveryResponse) {
  const Response responses[] = {Hunt1999({600, 4320, 0.15, 1.728}), Glover({300, 8640, 0.2}),
                                Hunt1999({2500, 1000, 0.01, 30.0})};
  struct Case {
    std::size_t steps;
    double initial_rate, initial_time;
    SumMethod method;
    unsigned threads;
  };
  const Case cases[] = {{3650, 0.0, 0.0, SumMethod::automatic, 1},  {3650, 0.5, 12.0, SumMethod::fft, 1},
                        {20000, 0.0, 0.0, SumMethod::fft, 0},       {20000, -0.25, 3.0, SumMethod::automatic, 3},
                        {700, 0.5, 0.0, SumMethod::direct, 1},      {50, 0.0, 0.0, SumMethod::automatic, 1}};
  for (const Case& c : cases) {
    std::vector<double> rates(c.steps);
    for (std::size_t k = 0; k < c.steps; ++k) rates[k] = 1.0 + std::sin(0.37 * static_cast<double>(k));
    const UniformSchedule u{1.0, rates, c.initial_rate, c.initial_time};
    PreparedSchedule prepared(u);
    for (const Response& r : responses) {
      const std::vector<double> expected = depletion(r, u, {c.threads, c.method});
      std::vector<double> got(c.steps);
      depletion(r, prepared, got, {c.threads, c.method});
      for (std::size_t k = 0; k < c.steps; ++k) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(expected[k]))
            << c.steps << " steps, step " << k;
      }
    }
  }
  // What the schedule refuses, it refuses prepared: a bad step at once, a
  // rate that is not finite when an FFT sum is asked for.
  const double rates[] = {1.0, 2.0};
  EXPECT_THROW(PreparedSchedule(UniformSchedule{0.0, rates}), std::invalid_argument);
  std::vector<double> bad(3000, 1.0);
  bad[10] = kNaN;
  PreparedSchedule prepared_bad(UniformSchedule{1.0, bad});
  std::vector<double> out(bad.size());
  EXPECT_THROW(depletion(responses[0], prepared_bad, out, {1, SumMethod::fft}), std::invalid_argument);
  depletion(responses[0], prepared_bad, out, {1, SumMethod::automatic});
  EXPECT_TRUE(std::isnan(out[20]));
  double short_out[1];
  EXPECT_THROW(depletion(responses[0], prepared_bad, short_out), std::invalid_argument);
}

TEST(LibrarySuperposition, AnyCallableServesAsAResponse) {
  // A unit step response: the depletion is the rate pumped so far.
  const Response step([](std::span<const double> t, std::span<double> out) {
    for (std::size_t i = 0; i < t.size(); ++i) out[i] = t[i] > 0.0 ? 1.0 : 0.0;
  });
  const double rates[] = {1.0, 3.0, 0.5};
  EXPECT_EQ(depletion(step, UniformSchedule{1.0, rates}), (std::vector<double>{1.0, 3.0, 0.5}));
  EXPECT_EQ(step(2.0), 1.0);
}

TEST(LibrarySuperposition, BadSchedulesThrowInvalidArgument) {
  const Glover s({100, 1000, 0.1});
  const double rates[] = {1.0, 2.0};
  const double t_bad[] = {0.0, 0.0};
  const double t_ok[] = {0.0, 1.0};
  double out1[1];
  EXPECT_THROW(depletion(s, UniformSchedule{0.0, rates}), std::invalid_argument);
  EXPECT_THROW(depletion(s, UniformSchedule{kNaN, rates}), std::invalid_argument);
  EXPECT_THROW(depletion(s, UniformSchedule{1.0, rates}, out1), std::invalid_argument);
  EXPECT_THROW(depletion(s, ChangeSchedule{t_bad, rates, 5.0}), std::invalid_argument);
  EXPECT_THROW(depletion(s, ChangeSchedule{t_ok, rates, 1.0}), std::invalid_argument);
  const Pulse backwards[] = {{5.0, 2.0, 1.0}};
  EXPECT_THROW(depletion_at(s, backwards, t_ok), std::invalid_argument);
}

// ---------------------------------------------------------------- summaries and groups

TEST(LibrarySummaries, PeakFinalVolumesAndShare) {
  // Steps [0,2), [2,3), [3,7) at rates 1, 2, 0 with depletion 0.5, 1.5, 1.5
  // at their ends: volume = 2 (0 + 0.5)/2 + 1 (0.5 + 1.5)/2 + 4 (1.5 + 1.5)/2.
  const double times[] = {0, 2, 3};
  const double rates[] = {1, 2, 0};
  const double d[] = {0.5, 1.5, 1.5};
  const DepletionSummary s = summarize(times, 7.0, rates, d);
  EXPECT_EQ(s.peak_depletion, 1.5);
  EXPECT_EQ(s.peak_time, 3.0);  // the first of the ties, at the end of its step
  EXPECT_EQ(s.final_depletion, 1.5);
  EXPECT_DOUBLE_EQ(s.depleted_volume, 0.5 + 1.0 + 6.0);
  EXPECT_DOUBLE_EQ(s.pumped_volume, 4.0);
  EXPECT_DOUBLE_EQ(s.depleted_share, 7.5 / 4.0);

  const double u_rates[] = {2, 2};
  const double u_d[] = {kNaN, 1.0};
  const DepletionSummary u = summarize(UniformSchedule{3.0, u_rates}, u_d);
  EXPECT_EQ(u.peak_depletion, 1.0);  // a NaN is skipped for the peak
  EXPECT_EQ(u.peak_time, 6.0);
  EXPECT_DOUBLE_EQ(u.pumped_volume, 12.0);

  // Infinities are skipped for the peak as NaNs are, and a zero of either
  // sign ties with the other (the first stays).
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double v_rates[] = {1, 1, 1, 1};
  const double v_d[] = {-kInf, -0.0, kInf, 0.0};
  const DepletionSummary v = summarize(UniformSchedule{1.0, v_rates}, v_d);
  EXPECT_EQ(v.peak_time, 2.0);
  EXPECT_TRUE(v.peak_depletion == 0.0 && std::signbit(v.peak_depletion));
  const double w_d[] = {kNaN, kInf, -kInf, kNaN};
  EXPECT_TRUE(std::isnan(summarize(UniformSchedule{1.0, v_rates}, w_d).peak_time));

  const DepletionSummary none = summarize(UniformSchedule{1.0, {}}, {});
  EXPECT_TRUE(std::isnan(none.peak_depletion) && std::isnan(none.depleted_share));
  EXPECT_EQ(none.pumped_volume, 0.0);
}

TEST(LibraryGroups, NamedGroups) {
  EXPECT_DOUBLE_EQ(diffusivity(8640, 0.2), 43200);
  EXPECT_DOUBLE_EQ(stream_depletion_factor(1000, 8640, 0.2), 1e6 * 0.2 / 8640);
  EXPECT_DOUBLE_EQ(streambed_conductance(2e-5, 10, 2), 1e-4);
  // Hunt (2003): K' w / b with b the distance from the streambed to the aquifer.
  EXPECT_EQ(hunt2003_streambed_conductance(0.0864, 12.0, 4.0), streambed_conductance(0.0864, 12.0, 4.0));
  EXPECT_DOUBLE_EQ(hunt2003_streambed_conductance(0.0864, 12.0, 4.0), 0.2592);
  EXPECT_DOUBLE_EQ(dimensionless_streambed_conductance(0.3456, 500, 8640), 0.02);
  EXPECT_DOUBLE_EQ(dimensionless_time(1.0, 500, 8640, 0.001), 34.56);
  const AquitardGroups g = aquitard_groups(upper_layer(Hunt2003Method::exact));
  EXPECT_DOUBLE_EQ(g.eps, 0.005);
  EXPECT_DOUBLE_EQ(g.kappa, 0.25);
  EXPECT_DOUBLE_EQ(g.lambda, 0.02);
  // At the stream depletion factor the Glover fraction is erfc(1/2).
  const Glover s({1000, 8640, 0.2});
  EXPECT_NEAR(s.fraction(stream_depletion_factor(1000, 8640, 0.2)), std::erfc(0.5), 1e-14);
}

TEST(LibraryVersion, TheVersionOfTheBuild) {
  EXPECT_EQ(std::string(version),
            std::to_string(RILLMARK_VERSION_MAJOR) + "." + std::to_string(RILLMARK_VERSION_MINOR) + "." +
                std::to_string(RILLMARK_VERSION_PATCH));
}

}  // namespace
}  // namespace rillmark
