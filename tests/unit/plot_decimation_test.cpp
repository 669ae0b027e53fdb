#include "plot/decimation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rillmark::plot {
namespace {

PlotValue number(double v) { return {PlotValue::Kind::number, v}; }
PlotValue gap() { return {PlotValue::Kind::not_a_number, 0.0}; }

TEST(Decimation, ShortSeriesKeepsEveryPlottedValue) {
  const std::vector<PlotValue> v = {number(1), gap(), number(3), number(3), gap(), number(0)};
  EXPECT_EQ(decimate(v, 780), (std::vector<std::size_t>{0, 2, 3, 5}));
  EXPECT_EQ(decimate(v, 6), (std::vector<std::size_t>{0, 2, 3, 5}));
  EXPECT_TRUE(decimate(std::vector<PlotValue>{}, 780).empty());
  EXPECT_TRUE(decimate(std::vector<PlotValue>{gap(), gap()}, 780).empty());
}

TEST(Decimation, EachColumnKeepsFirstSmallestLargestLast) {
  // Two columns of four steps each.
  const std::vector<PlotValue> v = {number(5), number(9), number(1), number(4),
                                    number(2), number(2), number(2), number(2)};
  EXPECT_EQ(decimate(v, 2), (std::vector<std::size_t>{0, 1, 2, 3, 4, 7}));
  // A gap at the edge of a column: the bucket's ends are its plotted values.
  const std::vector<PlotValue> w = {gap(), number(3), number(8), gap(),
                                    number(1), number(0), number(6), number(2)};
  EXPECT_EQ(decimate(w, 2), (std::vector<std::size_t>{1, 2, 4, 5, 6, 7}));
}

TEST(Decimation, LongSeriesKeepsItsExtremesAndStaysSmall) {
  const std::size_t n = 100000, columns = 780;
  std::vector<PlotValue> v;
  for (std::size_t i = 0; i < n; ++i) {
    v.push_back(i % 997 == 0 ? gap() : number(std::sin(static_cast<double>(i) / 300.0)));
  }
  v[43210] = number(7.5);     // a spike of one step
  v[77777] = number(-1.25);   // and a dip
  v[1] = number(-0.5);
  v[n - 1] = number(0.25);
  const std::vector<std::size_t> kept = decimate(v, columns);
  EXPECT_LE(kept.size(), 4 * columns);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_TRUE(std::adjacent_find(kept.begin(), kept.end()) == kept.end());
  for (const std::size_t i : {std::size_t{1}, std::size_t{43210}, std::size_t{77777}, n - 1}) {
    EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), i)) << i;
  }
  for (const std::size_t i : kept) EXPECT_TRUE(v[i].plotted()) << i;

  // Every column's smallest and largest value is among the kept points.
  for (std::size_t c = 0; c < columns; ++c) {
    const std::size_t begin = (c * n + columns - 1) / columns;
    const std::size_t end = ((c + 1) * n + columns - 1) / columns;
    double lo = INFINITY, hi = -INFINITY, kept_lo = INFINITY, kept_hi = -INFINITY;
    for (std::size_t i = begin; i < end; ++i) {
      if (!v[i].plotted()) continue;
      lo = std::min(lo, v[i].value);
      hi = std::max(hi, v[i].value);
      if (std::binary_search(kept.begin(), kept.end(), i)) {
        kept_lo = std::min(kept_lo, v[i].value);
        kept_hi = std::max(kept_hi, v[i].value);
      }
    }
    ASSERT_EQ(kept_lo, lo) << c;
    ASSERT_EQ(kept_hi, hi) << c;
  }
}

}  // namespace
}  // namespace rillmark::plot
