#pragma once
// The parts shared by the stages of an uncertainty run and the threaded run,
// so both add the same values in the same order.
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "rillmark/project.hpp"

namespace rillmark::project {

// Pair i's depletion (its fraction times its series) in each realization of
// `realizations`: [r * steps + t].
std::vector<double> pair_realizations(const Project& p, std::size_t pair, IndexRange realizations);

// compute(i) for i in [first, last) on up to `threads` threads, and
// commit(i, result) strictly in increasing i, one call at a time
// (run_in_order: the results waiting for their turn stay bounded).
void for_pairs_in_order(std::size_t first, std::size_t last, unsigned threads,
                        const std::function<std::vector<double>(std::size_t)>& compute,
                        const std::function<void(std::size_t, std::vector<double>&&)>& commit);

// A block's partial of the streams it touches.
using StreamPartials = std::map<std::size_t, StreamRealizationSeries>;
// Adds pair i's realizations into its stream's partial (+0 when first touched).
void add_pair(const Project& p, std::size_t pair, const std::vector<double>& values, StreamPartials& partial);
// into += part, element by element; an empty part is zeros.
void add_series(std::vector<double>& into, const std::vector<double>& part);

// The summaries of one stream in each realization of a realization block,
// from its totals over that block.
std::vector<StreamSummary> realization_summaries(const Project& p, std::size_t stream,
                                                 const StreamRealizationSeries& totals, std::size_t realizations);

// The settings of an uncertainty project (std::invalid_argument when it has
// none), and a check that a plan is the project's.
const UncertaintySettings& uncertainty_settings(const Project& p);
void check_plan(const Project& p, const BlockPlan& plan);

}  // namespace rillmark::project
