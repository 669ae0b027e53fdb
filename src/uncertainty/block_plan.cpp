#include "rillmark/block_plan.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace rillmark {
namespace {

std::size_t positive(std::size_t value, const char* name) {
  if (value == 0) throw std::invalid_argument(std::string("block plan: ") + name + " is 0");
  return value;
}

std::size_t blocks_of(std::size_t count, std::size_t per_block) { return (count + per_block - 1) / per_block; }

IndexRange range_of(std::size_t block, std::size_t per_block, std::size_t count, std::size_t blocks,
                    const char* what) {
  if (block >= blocks) {
    throw std::invalid_argument("block plan: " + std::string(what) + " " + std::to_string(block) +
                                " is out of range (" + std::to_string(blocks) + " " + what + "s)");
  }
  return {block * per_block, std::min(count, (block + 1) * per_block)};
}

}  // namespace

BlockPlan::BlockPlan(std::size_t pairs, std::size_t realizations, std::size_t pairs_per_block,
                     std::size_t realizations_per_block)
    : pairs_(positive(pairs, "the number of pairs")),
      realizations_(positive(realizations, "the number of realizations")),
      pairs_per_block_(positive(pairs_per_block, "pairs per block")),
      realizations_per_block_(positive(realizations_per_block, "realizations per block")),
      pair_blocks_(blocks_of(pairs, pairs_per_block)),
      realization_blocks_(blocks_of(realizations, realizations_per_block)) {}

IndexRange BlockPlan::pairs_of(std::size_t pair_block) const {
  return range_of(pair_block, pairs_per_block_, pairs_, pair_blocks_, "pair block");
}

IndexRange BlockPlan::realizations_of(std::size_t realization_block) const {
  return range_of(realization_block, realizations_per_block_, realizations_, realization_blocks_,
                  "realization block");
}

std::size_t BlockPlan::index_of(std::size_t pair_block, std::size_t realization_block) const {
  pairs_of(pair_block);
  realizations_of(realization_block);
  return realization_block * pair_blocks_ + pair_block;
}

PlanBlock BlockPlan::block(std::size_t index) const {
  if (index >= block_count()) {
    throw std::invalid_argument("block plan: block " + std::to_string(index) + " is out of range (" +
                                std::to_string(block_count()) + " blocks)");
  }
  PlanBlock b;
  b.index = index;
  b.pair_block = index % pair_blocks_;
  b.realization_block = index / pair_blocks_;
  b.pairs = pairs_of(b.pair_block);
  b.realizations = realizations_of(b.realization_block);
  return b;
}

std::vector<PlanBlock> BlockPlan::blocks() const {
  std::vector<PlanBlock> out;
  out.reserve(block_count());
  for (std::size_t i = 0; i < block_count(); ++i) out.push_back(block(i));
  return out;
}

std::vector<IndexRange> time_blocks(std::size_t times, std::size_t steps_per_block) {
  positive(steps_per_block, "steps per time block");
  std::vector<IndexRange> out;
  for (std::size_t t = 0; t < times; t += steps_per_block) out.push_back({t, std::min(times, t + steps_per_block)});
  return out;
}

}  // namespace rillmark
