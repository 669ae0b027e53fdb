#include "plot/axis_ticks.hpp"
#include "plot/label_thinning.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace rillmark::plot {
namespace {

struct TickCase {
  double lo, hi;
  int max_intervals;
  std::vector<std::string> labels;
};

std::vector<std::string> labels_of(const AxisTicks& t) {
  std::vector<std::string> out;
  for (long long k = t.first; k <= t.last; ++k) out.push_back(t.label(k));
  return out;
}

TEST(AxisTicks, RoundStepsThatEncloseTheData) {
  const TickCase cases[] = {
      {0.0, 3.12, 8, {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5"}},
      {0.0, 1.8472, 8, {"0.0", "0.5", "1.0", "1.5", "2.0"}},
      {0.0, 0.0, 8, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {2.5, 2.5, 4, {"0", "1", "2", "3"}},          // widened down to zero
      {-0.3, -0.3, 3, {"-0.3", "-0.2", "-0.1", "0.0"}},
      {-0.282, 0.5, 8, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}},
      {0.0, 0.0001, 5, {"0.00000", "0.00002", "0.00004", "0.00006", "0.00008", "0.00010"}},
      {0.0, 0.12, 3, {"0.00", "0.05", "0.10", "0.15"}},
      {-12000.0, 99999.9999, 8, {"-20000", "0", "20000", "40000", "60000", "80000", "100000"}},
      {0.0, 1.1, 11, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9",
                      "1.0", "1.1"}},  // 1.1 / 0.1 is not quite 11 in doubles
      {0.3, 0.7, 4, {"0.3", "0.4", "0.5", "0.6", "0.7"}},
      {7.0, 7.0001, 2, {"7.00000", "7.00005", "7.00010"}},
      {-0.001, 0.0027, 1, {"-0.005", "0.000", "0.005"}},  // two at least across zero
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
    EXPECT_EQ(labels_of(choose_ticks(c.lo, c.hi, c.max_intervals)), c.labels);
  }
}

// Over many ranges: the ticks enclose the range in at most the allowed
// intervals, no finer step of the 1-2-5 sequence would have done, and each
// tick sits exactly at the value its label reads.
TEST(AxisTicks, FinestEnclosingStepWithExactLabels) {
  std::uint64_t state = 12345;
  const auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) * 0x1p-53;
  };
  for (int i = 0; i < 5000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(next() * 34) - 17);
    double lo = (next() - 0.7) * scale;
    double hi = lo + next() * scale;
    lo = std::round(lo * 1e4) / 1e4;  // values as the plot file holds them
    hi = std::round(hi * 1e4) / 1e4;
    const int max_intervals = 2 + static_cast<int>(next() * 10);
    const AxisTicks t = choose_ticks(lo, hi, max_intervals);
    SCOPED_TRACE(std::to_string(lo) + " " + std::to_string(hi) + " " +
                 std::to_string(max_intervals));
    ASSERT_LE(t.last - t.first, max_intervals);
    ASSERT_GE(t.last, t.first + 1);
    EXPECT_LE(t.low(), lo);
    EXPECT_GE(t.high(), hi);
    for (long long k = t.first; k <= t.last; ++k) {
      ASSERT_EQ(std::strtod(t.label(k).c_str(), nullptr), t.value(k)) << t.label(k);
    }
    if (lo == hi) continue;
    // One notch finer in 1, 2, 5: 5 -> 2, 2 -> 1, 1 -> 0.5 of the decade below.
    const int finer_m = t.mantissa == 5 ? 2 : t.mantissa == 2 ? 1 : 5;
    const int finer_e = t.mantissa == 1 ? t.exponent - 1 : t.exponent;
    const double finer = finer_e >= 0 ? finer_m * std::pow(10.0, finer_e)
                                      : finer_m / std::pow(10.0, -finer_e);
    const double intervals = std::ceil(hi / finer - 1e-9) - std::floor(lo / finer + 1e-9);
    EXPECT_GT(intervals, max_intervals);
  }
}

TEST(LabelThinning, StrideFollowsOneTwoFive) {
  struct Case {
    double per_step, width, gap;
    std::size_t stride;
  };
  const Case cases[] = {
      {80.0, 66.0, 12.0, 1},       {78.0, 66.0, 12.0, 1},    {77.9, 66.0, 12.0, 2},
      {39.0, 66.0, 12.0, 2},       {38.9, 66.0, 12.0, 5},    {15.6, 66.0, 12.0, 5},
      {15.5, 66.0, 12.0, 10},      {780.0, 66.0, 12.0, 1},   {0.0078, 67.1, 12.0, 20000},
      {1e-9, 66.0, 12.0, 100000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(label_stride(c.per_step, c.width, c.gap), c.stride) << c.per_step;
  }
}

// Whatever the number of steps, neighbouring labels keep their distance and
// the first step is labelled.
TEST(LabelThinning, LabelsNeverOverlap) {
  const double area = 780.0, width = 67.1, gap = 12.0;
  for (const std::size_t n : {1u, 2u, 9u, 10u, 11u, 12u, 60u, 365u, 1000u, 30000u, 100000u}) {
    const double per_step = area / static_cast<double>(n);
    const std::size_t stride = label_stride(per_step, width, gap);
    EXPECT_GE(static_cast<double>(stride) * per_step, width + gap) << n;
    EXPECT_TRUE(is_labelled(1, stride));
    std::size_t labels = 0;
    for (std::size_t i = 1; i <= n; ++i) labels += is_labelled(i, stride) ? 1 : 0;
    EXPECT_LE(static_cast<double>(labels) * (width + gap), area + width + gap) << n;
    EXPECT_GE(labels, 1u);
  }
}

}  // namespace
}  // namespace rillmark::plot
