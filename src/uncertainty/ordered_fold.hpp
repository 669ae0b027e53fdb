#pragma once
// The sum of a realization block's partials in pair-block order, fed in
// whatever order the blocks finish: a partial that arrives early is held
// until every earlier one has been added, so the total has the same bits
// for any order of arrival.
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "rillmark/block_plan.hpp"

namespace rillmark {

// total[i] += partial[i] for every i, one IEEE addition each.
void add_partial(std::span<double> total, std::span<const double> partial);

class OrderedFold {
 public:
  // `parts` partials (the pair blocks) of `length` values each; the total
  // starts at +0.
  OrderedFold(std::size_t parts, std::size_t length);

  // Hands over partial `part`. Safe to call from several threads at once.
  // Throws std::invalid_argument for a part out of range, given twice, or
  // of the wrong length.
  void add(std::size_t part, std::vector<double> partial);

  bool complete() const;
  // Partials held because an earlier one has not arrived.
  std::size_t held() const;
  // The total; throws std::logic_error naming the first missing partial when
  // not complete.
  std::vector<double> total() const;

 private:
  const std::size_t parts_;
  const std::size_t length_;
  mutable std::mutex mutex_;
  std::size_t next_ = 0;
  std::vector<double> total_;
  std::map<std::size_t, std::vector<double>> waiting_;
};

// +0 + part(0) + part(1) + ... + part(parts - 1), elementwise, each part of
// `length` values computed by part(i) on up to `threads` threads (0: every
// core) and added in index order as soon as its predecessors are in. Serves
// both levels of the plan: the pairs of one block (so a block's pairs can be
// spread over threads), and the pair blocks of one realization block. Give
// more than one thread at one level only: parallel_for does not nest.
std::vector<double> fold_in_order(std::size_t parts, std::size_t length,
                                  const std::function<std::vector<double>(std::size_t)>& part, unsigned threads);

// The threaded path of one realization block: compute(block) for each of its
// blocks, each returning its partial of `length` values, folded in
// pair-block order.
std::vector<double> reduce_realization_block(const BlockPlan& plan, std::size_t realization_block,
                                             std::size_t length,
                                             const std::function<std::vector<double>(const PlanBlock&)>& compute,
                                             unsigned threads);

}  // namespace rillmark
