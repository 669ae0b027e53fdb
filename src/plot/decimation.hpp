#pragma once
// Fewer drawing points for a long series without losing its extremes.
#include <cstddef>
#include <span>
#include <vector>

#include "plot/plot_series.hpp"

namespace rillmark::plot {

// Splits the steps evenly into `columns` buckets (one per pixel column of
// the chart) and keeps, of the plotted values in each bucket, the first,
// the smallest, the largest and the last, so a spike of one step among
// thousands still reaches its height. Returns the kept 0-based indices in
// increasing order. A series no longer than `columns` keeps every plotted
// value. Values that are not plotted (gaps) are never kept.
std::vector<std::size_t> decimate(std::span<const PlotValue> values, std::size_t columns);

}  // namespace rillmark::plot
