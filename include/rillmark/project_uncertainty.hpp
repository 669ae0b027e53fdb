#pragma once
// Uncertainty runs of a project: every pair computed once per realization,
// each realization with its own draws of the uncertain properties, and
// percentiles over the realizations of each stream's depletion over time and
// of each realization's summary figures.
//
// Draws: in realization r, well w's uncertain aquifer property k is the
// distribution's transform of the uniform keyed by (seed, r, well, the
// code of w's id, k), and stream s's uncertain property k likewise (stream,
// the code of s's id); so a draw is the same whichever machine makes it,
// and a well keeps its draws when wells are added, removed or reordered.
// The property indices are WellProperty and StreamProperty.
//
// The work is cut by a BlockPlan (uncertainty/block_plan.hpp) into blocks
// of pairs_per_block pairs (the project's, never the threads') x
// realizations_per_block realizations (free: it changes no bit). For every
// stream, well status (existing, proposed), realization and step:
//   partial(b) = +0 + each pair of pair block b in pair order,
//   total      = +0 + partial(0) + partial(1) + ... in pair-block order,
// a pair's value being its fraction times its series. "all" is existing +
// proposed, one addition per value. The percentiles of each step are taken
// over the realizations' totals on their own, so cutting the times into
// blocks changes no bit either.
//
// Two ways to run, with the same bits:
//  - run_uncertainty(p, options): the threaded run on one machine;
//  - the stages, for a distributed engine (each call on any machine, with any
//    number of threads):
//      1. run_uncertainty_block for every plan block;
//      2. fold_stream for every (stream, realization block), from the blocks
//         of pair_blocks_of_stream in pair-block order;
//      3. stream_percentiles for every (stream, time block), from the folds of
//         all the stream's realization blocks, in realization-block order;
//      4. collect_uncertainty on the client, from the percentiles of stage 3
//         and the summaries of stage 2 (only those travel back).
#include <cstddef>
#include <span>
#include <vector>

#include "rillmark/project.hpp"
#include "rillmark/block_plan.hpp"

namespace rillmark {

// The properties of a well and of a stream in one realization: the fixed
// values of the project with the uncertain ones drawn. Throws ProjectError
// (naming the well or stream, the property and the realization) for a draw
// outside the property's range (a normal draw below zero, a storativity
// above 1); the reader checks every draw of a project it loads.
AquiferProperties drawn_aquifer(const Project& p, std::size_t well, std::size_t realization);
struct StreamProperties {
  double streambed_conductance;
  double streambank_leakance;
};
StreamProperties drawn_stream(const Project& p, std::size_t stream, std::size_t realization);
// The solution of a pair in one realization.
Solution realization_solution(const Project& p, const ProjectPair& pair, std::size_t realization);

// Realizations per block unless the caller chooses: a block of 64 pairs x 8
// realizations is about 0.35 core-s of Hunt (1999) pairs of 3650 steps.
inline constexpr std::size_t kRealizationsPerBlock = 8;

// The plan of an uncertainty project. Throws std::invalid_argument for a
// project without an uncertainty section or a block size of 0.
BlockPlan uncertainty_plan(const Project& p, std::size_t realizations_per_block = kRealizationsPerBlock);

// The pair blocks that hold a pair of `stream`, ascending (pairs are ordered
// stream by stream, so they are consecutive).
IndexRange pair_blocks_of_stream(const Project& p, const BlockPlan& plan, std::size_t stream);

// One stream's depletion in one block, or over one realization block:
// value [r * steps + t] for realization plan.realizations_of(...).begin + r.
// An empty vector stands for zeros (no well of that status in the block).
struct StreamRealizationSeries {
  std::size_t stream = 0;
  std::vector<double> existing, proposed;
};

// Stage 1: what one plan block adds, for the streams its pairs touch
// (ascending).
struct UncertaintyBlockResult {
  std::size_t block = 0;  // the plan index
  std::size_t pair_block = 0;
  std::size_t realization_block = 0;
  std::vector<StreamRealizationSeries> streams;
};
// The block's pair-realizations on `threads` threads (0: every core); the
// bits do not depend on it.
UncertaintyBlockResult run_uncertainty_block(const Project& p, const BlockPlan& plan, std::size_t block,
                                             unsigned threads = 1);

// The summaries of one stream in each realization of a realization block.
struct RealizationSummaries {
  std::size_t stream = 0;
  std::size_t realization_block = 0;
  IndexRange realizations;
  std::vector<StreamSummary> summaries;  // beside `realizations`
};

// Stage 2: one stream's totals over one realization block, and the
// summaries of each realization.
struct StreamRealizationTotals {
  std::size_t realization_block = 0;
  IndexRange realizations;
  StreamRealizationSeries totals;  // never empty vectors
  RealizationSummaries summaries;
};
// `blocks`: the results of the blocks (pair_blocks_of_stream(p, plan,
// stream), realization_block), in pair-block order; results of other pair
// blocks (which do not touch the stream) may be among them. Throws
// std::invalid_argument when one is missing, out of order or of another
// realization block.
StreamRealizationTotals fold_stream(const Project& p, const BlockPlan& plan, std::size_t stream,
                                    std::size_t realization_block,
                                    std::span<const UncertaintyBlockResult> blocks);

// Stage 3: the percentiles of one stream over a range of steps, from the
// totals of every realization block of the plan in realization-block order.
// Values [k * steps.size() + t] for percentile k of the project's list and
// step steps.begin + t.
struct StreamPercentiles {
  std::size_t stream = 0;
  IndexRange steps;
  std::vector<double> existing, proposed, all;
};
StreamPercentiles stream_percentiles(const Project& p, const BlockPlan& plan, std::size_t stream, IndexRange steps,
                                     std::span<const StreamRealizationTotals> totals, unsigned threads = 1);

struct UncertaintyResults {
  std::vector<double> percentiles;                 // the levels, as in the project
  std::vector<StreamPercentiles> streams;          // beside Project::streams, every step
  // [stream][realization]
  std::vector<std::vector<StreamSummary>> realization_summaries;
  // [stream][k]: each figure's percentile k over the realizations, figure by
  // figure (the peak time too); NaN where a figure is NaN in any realization
  // (a depleted share with nothing pumped).
  std::vector<std::vector<StreamSummary>> summary_percentiles;
};

// Stage 4: the results from the percentiles of stage 3 (every (stream, time
// block) once, in any order; the time blocks of a stream must cover its
// steps without overlap) and the summaries of stage 2 (every (stream,
// realization block) once, in any order). Throws std::invalid_argument for
// a piece missing, given twice or of the wrong size.
UncertaintyResults collect_uncertainty(const Project& p, const BlockPlan& plan,
                                       std::span<const StreamPercentiles> percentiles,
                                       std::span<const RealizationSummaries> summaries);

struct UncertaintyRunOptions {
  unsigned threads = 0;  // 0: every core; results never depend on it
  std::size_t realizations_per_block = kRealizationsPerBlock;  // results never depend on it
};
// The threaded run: the same bits as the stages. The sink gets progress
// only (pair-realizations done of the total). Memory: every stream's totals
// of every realization (2 x streams x realizations x steps doubles), and per
// thread a pair's series over a realization block.
UncertaintyResults run_uncertainty(const Project& p, const UncertaintyRunOptions& o = {},
                                   ProjectSink* sink = nullptr);

}  // namespace rillmark
