#pragma once
// The sums of a run into the streams' totals, shared by the run in pair
// order and the run well by well, so that both add the same values in the
// same order.
#include <cstddef>

#include "rillmark/project.hpp"

namespace rillmark::project {

// into += part, series by series; an empty part is zeros, an empty `into`
// is made zeros first.
void add_totals(StreamTotals& into, const StreamTotals& part, std::size_t n);

// A pair's share of its well's depletion (`share`: its fraction times its
// series) and of the well's rates (fraction times `rates`), added into the
// sums of its stream in a block, those of its well's status; sums not yet
// made start from zeros.
void add_share(StreamTotals& sums, bool existing, double fraction, const double* share, const double* rates,
               std::size_t n);

// Empties every series (the capacity kept for the next block).
void clear(StreamTotals& t);

}  // namespace rillmark::project
