#pragma once
// The cutting of a run of P well-stream pairs x R realizations into blocks,
// and the fixed order in which their results are summed, shared by the
// threaded run on one machine and by the tasks of a distributed run so both
// give the same bits.
//
// Pair block b holds pairs [b * pairs_per_block, min((b + 1) * pairs_per_block, P));
// realization block c likewise; block (b, c) has index c * pair_blocks + b,
// so the blocks of one realization block are consecutive, in pair-block order.
//
// The reduction, for every total (a stream, or a stream and a group of its
// wells) and every realization r and time step t:
//   partial(b)  = +0, then + each pair of block b in ascending pair order;
//   total       = +0, then + partial(0), + partial(1), ... in pair-block order,
// every addition one IEEE double addition (numpy's elementwise add on arrays
// gives the same bits). A sum that starts at +0 is never -0, and adding +0 or
// -0 to it changes no bit, so a pair or a block that does not touch a total
// may be skipped: a total's chain need only visit, in order, the blocks that
// touch it (with pairs ordered stream by stream, a block touches one or two
// streams, and its partial holds those only). The totals thus depend on pairs_per_block, which is
// part of what a run computes and must never be derived from the number of
// threads, workers or cores. They do not depend on realizations_per_block
// (each realization is summed on its own) nor on how the times are cut for
// the percentiles (each step is on its own).
#include <cstddef>
#include <vector>

namespace rillmark {

struct IndexRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
  bool operator==(const IndexRange&) const = default;
};

struct PlanBlock {
  std::size_t index = 0;
  std::size_t pair_block = 0;
  std::size_t realization_block = 0;
  IndexRange pairs;
  IndexRange realizations;
};

class BlockPlan {
 public:
  // Throws std::invalid_argument for no pairs, no realizations or a block
  // size of 0, naming the argument.
  BlockPlan(std::size_t pairs, std::size_t realizations, std::size_t pairs_per_block,
            std::size_t realizations_per_block);

  std::size_t pairs() const { return pairs_; }
  std::size_t realizations() const { return realizations_; }
  std::size_t pairs_per_block() const { return pairs_per_block_; }
  std::size_t realizations_per_block() const { return realizations_per_block_; }

  std::size_t pair_blocks() const { return pair_blocks_; }
  std::size_t realization_blocks() const { return realization_blocks_; }
  std::size_t block_count() const { return pair_blocks_ * realization_blocks_; }

  IndexRange pairs_of(std::size_t pair_block) const;
  IndexRange realizations_of(std::size_t realization_block) const;
  std::size_t index_of(std::size_t pair_block, std::size_t realization_block) const;
  PlanBlock block(std::size_t index) const;
  // Every block, in index order.
  std::vector<PlanBlock> blocks() const;

 private:
  std::size_t pairs_;
  std::size_t realizations_;
  std::size_t pairs_per_block_;
  std::size_t realizations_per_block_;
  std::size_t pair_blocks_;
  std::size_t realization_blocks_;
};

// The time steps [0, times) cut into ranges of steps_per_block (the last may
// be shorter), for the percentile tasks; throws std::invalid_argument for a
// block size of 0.
std::vector<IndexRange> time_blocks(std::size_t times, std::size_t steps_per_block);

// The recommended layout of a block's partial sums and of a realization
// block's totals: total k, realization r (counted from the block's first),
// step t at (k * realizations_in_block + r) * times + t, so one realization's
// series of one total is contiguous.
inline std::size_t totals_offset(std::size_t total, std::size_t realization, std::size_t step,
                                 std::size_t realizations_in_block, std::size_t times) {
  return (total * realizations_in_block + realization) * times + step;
}

}  // namespace rillmark
