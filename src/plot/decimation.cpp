#include "plot/decimation.hpp"

#include <algorithm>
#include <optional>

namespace rillmark::plot {

namespace {

struct Bucket {
  std::optional<std::size_t> first, min, max, last;

  void add(std::span<const PlotValue> values, std::size_t i) {
    if (!first) first = min = max = i;
    if (values[i].value < values[*min].value) min = i;
    if (values[i].value > values[*max].value) max = i;
    last = i;
  }

  void flush(std::vector<std::size_t>& kept) {
    if (!first) return;
    std::size_t picks[] = {*first, *min, *max, *last};
    std::sort(std::begin(picks), std::end(picks));
    for (const std::size_t i : picks) {
      if (kept.empty() || kept.back() != i) kept.push_back(i);
    }
    *this = Bucket{};
  }
};

}  // namespace

std::vector<std::size_t> decimate(std::span<const PlotValue> values, std::size_t columns) {
  std::vector<std::size_t> kept;
  const std::size_t n = values.size();
  if (columns == 0) columns = 1;
  Bucket bucket;
  std::size_t current = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Bucket of step i: floor(i * columns / n), in exact integer arithmetic.
    const std::size_t column = n <= columns ? i : i * columns / n;
    if (column != current) {
      bucket.flush(kept);
      current = column;
    }
    if (values[i].plotted()) bucket.add(values, i);
  }
  bucket.flush(kept);
  return kept;
}

}  // namespace rillmark::plot
