#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/counter_random.hpp"
#include "numerics/distributions.hpp"
#include "rillmark/block_plan.hpp"
#include "uncertainty/ordered_fold.hpp"
#include "uncertainty/property_draw.hpp"

namespace rillmark {
namespace {

TEST(BlockPlan, CoversEveryPairAndRealizationExactlyOnceInIndexOrder) {
  struct Case {
    std::size_t pairs, realizations, pairs_per_block, realizations_per_block;
  };
  const Case cases[] = {{1, 1, 1, 1}, {10, 1, 3, 1}, {10, 7, 3, 2}, {1000, 100, 64, 16}, {5, 5, 10, 10}, {7, 3, 7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pairs) + " x " + std::to_string(c.realizations) + " in " +
                 std::to_string(c.pairs_per_block) + " x " + std::to_string(c.realizations_per_block));
    const BlockPlan plan(c.pairs, c.realizations, c.pairs_per_block, c.realizations_per_block);
    std::vector<int> seen(c.pairs * c.realizations, 0);
    const std::vector<PlanBlock> blocks = plan.blocks();
    ASSERT_EQ(blocks.size(), plan.block_count());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const PlanBlock& b = blocks[i];
      EXPECT_EQ(b.index, i);
      EXPECT_EQ(plan.index_of(b.pair_block, b.realization_block), i);
      // The blocks of one realization block are consecutive, in pair-block order.
      EXPECT_EQ(b.pair_block, i % plan.pair_blocks());
      EXPECT_GT(b.pairs.size(), 0u);
      EXPECT_LE(b.pairs.size(), c.pairs_per_block);
      EXPECT_LE(b.realizations.size(), c.realizations_per_block);
      if (b.pair_block > 0) {
        EXPECT_EQ(b.pairs.begin, blocks[i - 1].pairs.end);
      }
      for (std::size_t p = b.pairs.begin; p < b.pairs.end; ++p) {
        for (std::size_t r = b.realizations.begin; r < b.realizations.end; ++r) ++seen[p * c.realizations + r];
      }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
  }
}

TEST(BlockPlan, RejectsEmptyRunsAndBlocksNamingThem) {
  struct Case {
    std::size_t p, r, bp, br;
    const char* message;
  };
  const Case cases[] = {{0, 1, 1, 1, "block plan: the number of pairs is 0"},
                        {1, 0, 1, 1, "block plan: the number of realizations is 0"},
                        {1, 1, 0, 1, "block plan: pairs per block is 0"},
                        {1, 1, 1, 0, "block plan: realizations per block is 0"}};
  for (const Case& c : cases) {
    try {
      BlockPlan(c.p, c.r, c.bp, c.br);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  const BlockPlan plan(10, 4, 3, 2);
  EXPECT_THROW(plan.block(plan.block_count()), std::invalid_argument);
  EXPECT_THROW(plan.index_of(4, 0), std::invalid_argument);
  EXPECT_THROW(plan.realizations_of(2), std::invalid_argument);
  EXPECT_THROW(time_blocks(10, 0), std::invalid_argument);
  EXPECT_EQ(time_blocks(10, 4), (std::vector<IndexRange>{{0, 4}, {4, 8}, {8, 10}}));
}

// A miniature uncertainty run: each pair's value at each step in each
// realization comes from a lognormal draw keyed by the pair and the
// realization, with signs and magnitudes spread over 12 decades so that the
// order of the sums shows in the bits. The totals are of 2 streams, the
// pair's stream being its index modulo 2.
constexpr std::size_t kTimes = 24;
constexpr std::size_t kStreams = 2;

double pair_value(std::size_t pair, std::size_t realization, std::size_t step) {
  const DrawKey key{314, static_cast<std::uint32_t>(realization), EntityKind::well, pair,
                    static_cast<std::uint32_t>(step)};
  const double v = draw_property(Distribution::lognormal(0.0, 6.0), key);
  return (pair + step) % 3 == 0 ? -v : v;
}

std::size_t interleaved(std::size_t pair) { return pair % kStreams; }

std::vector<double> block_partial(const PlanBlock& b, std::size_t (*stream_of)(std::size_t)) {
  const std::size_t nr = b.realizations.size();
  std::vector<double> partial(kStreams * nr * kTimes, 0.0);
  for (std::size_t p = b.pairs.begin; p < b.pairs.end; ++p) {
    for (std::size_t r = 0; r < nr; ++r) {
      for (std::size_t t = 0; t < kTimes; ++t) {
        partial[totals_offset(stream_of(p), r, t, nr, kTimes)] += pair_value(p, b.realizations.begin + r, t);
      }
    }
  }
  return partial;
}

std::vector<double> interleaved_partial(const PlanBlock& b) { return block_partial(b, interleaved); }

// The stream totals of every realization, [stream][realization][step], in
// plan order with a plain loop: the definition the other paths must meet.
std::vector<double> plan_order_totals(const BlockPlan& plan) {
  const std::size_t R = plan.realizations();
  std::vector<double> totals(kStreams * R * kTimes, 0.0);
  for (const PlanBlock& b : plan.blocks()) {
    const std::vector<double> partial = interleaved_partial(b);
    const std::size_t nr = b.realizations.size();
    for (std::size_t s = 0; s < kStreams; ++s) {
      for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t t = 0; t < kTimes; ++t) {
          totals[totals_offset(s, b.realizations.begin + r, t, R, kTimes)] +=
              partial[totals_offset(s, r, t, nr, kTimes)];
        }
      }
    }
  }
  return totals;
}

TEST(OrderedFold, GivesThePlanOrderSumWhateverTheOrderOfArrival) {
  const BlockPlan plan(40, 6, 3, 4);
  const std::size_t length = kStreams * plan.realizations_per_block() * kTimes;
  std::vector<std::vector<double>> partials;
  for (std::size_t b = 0; b < plan.pair_blocks(); ++b) partials.push_back(interleaved_partial(plan.block(b)));
  OrderedFold in_order(plan.pair_blocks(), length);
  for (std::size_t b = 0; b < partials.size(); ++b) in_order.add(b, partials[b]);
  const std::vector<double> expected = in_order.total();

  std::vector<std::size_t> arrival(partials.size());
  for (std::size_t b = 0; b < arrival.size(); ++b) arrival[b] = b;
  std::mt19937_64 rng(11);
  bool arrival_order_sum_differs = false;
  for (int trial = 0; trial < 20; ++trial) {
    std::shuffle(arrival.begin(), arrival.end(), rng);
    OrderedFold fold(plan.pair_blocks(), length);
    std::vector<double> naive(length, 0.0);
    for (const std::size_t b : arrival) {
      fold.add(b, partials[b]);
      add_partial(naive, partials[b]);
    }
    EXPECT_EQ(fold.held(), 0u);
    EXPECT_EQ(fold.total(), expected) << "trial " << trial;
    arrival_order_sum_differs |= naive != expected;
  }
  // The data are such that the order of the sum matters.
  EXPECT_TRUE(arrival_order_sum_differs);
}

// The threaded path, for any thread count and any realization-block size,
// gives the totals of the plan order; the pair-block size is part of the
// result and changes the bits.
TEST(OrderedFold, ThreadedRunsEqualThePlanOrderForAnyThreadsAndRealizationBlocks) {
  const std::size_t P = 50, R = 7, pairs_per_block = 4;
  const std::vector<double> expected = plan_order_totals(BlockPlan(P, R, pairs_per_block, R));
  for (const std::size_t realizations_per_block : {std::size_t{1}, std::size_t{3}, R}) {
    const BlockPlan plan(P, R, pairs_per_block, realizations_per_block);
    for (const unsigned threads : {1u, 3u, 8u}) {
      std::vector<double> totals(expected.size());
      for (std::size_t c = 0; c < plan.realization_blocks(); ++c) {
        const IndexRange rs = plan.realizations_of(c);
        const std::vector<double> block_totals =
            reduce_realization_block(plan, c, kStreams * rs.size() * kTimes, interleaved_partial, threads);
        for (std::size_t s = 0; s < kStreams; ++s) {
          for (std::size_t r = 0; r < rs.size(); ++r) {
            for (std::size_t t = 0; t < kTimes; ++t) {
              totals[totals_offset(s, rs.begin + r, t, R, kTimes)] =
                  block_totals[totals_offset(s, r, t, rs.size(), kTimes)];
            }
          }
        }
      }
      EXPECT_EQ(totals, expected) << realizations_per_block << " realizations per block, " << threads
                                  << " threads";
    }
  }
  EXPECT_NE(plan_order_totals(BlockPlan(P, R, pairs_per_block + 1, R)), expected);
}

// Pairs ordered stream by stream: each stream's chain may visit only the
// blocks that touch it (the others would add zeros) with the same bits.
TEST(OrderedFold, AStreamsChainMaySkipTheBlocksThatDoNotTouchIt) {
  const std::size_t P = 50, R = 3;
  auto by_stream = [](std::size_t pair) -> std::size_t { return pair < 23 ? 0 : 1; };
  const BlockPlan plan(P, R, 4, R);
  const std::size_t per_stream = R * kTimes;
  const std::vector<double> dense =
      fold_in_order(plan.pair_blocks(), kStreams * per_stream,
                    [&](std::size_t b) { return block_partial(plan.block(b), by_stream); }, 1);
  for (std::size_t s = 0; s < kStreams; ++s) {
    std::vector<std::size_t> touching;
    for (std::size_t b = 0; b < plan.pair_blocks(); ++b) {
      const IndexRange pairs = plan.pairs_of(b);
      if (by_stream(pairs.begin) <= s && s <= by_stream(pairs.end - 1)) touching.push_back(b);
    }
    ASSERT_LT(touching.size(), plan.pair_blocks());
    const std::vector<double> sparse = fold_in_order(
        touching.size(), per_stream,
        [&](std::size_t i) {
          const std::vector<double> all = block_partial(plan.block(touching[i]), by_stream);
          return std::vector<double>(all.begin() + s * per_stream, all.begin() + (s + 1) * per_stream);
        },
        4);
    EXPECT_EQ(sparse, std::vector<double>(dense.begin() + s * per_stream, dense.begin() + (s + 1) * per_stream))
        << "stream " << s;
  }
}

TEST(OrderedFold, RejectsMisuseNamingThePart) {
  OrderedFold fold(3, 2);
  fold.add(1, {1.0, 2.0});
  EXPECT_EQ(fold.held(), 1u);
  EXPECT_FALSE(fold.complete());
  try {
    fold.total();
    ADD_FAILURE() << "an incomplete total was given";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "ordered fold: partial 0 of 3 has not been given");
  }
  struct Case {
    std::size_t part;
    std::vector<double> values;
    const char* message;
  };
  const Case cases[] = {{1, {1.0, 2.0}, "ordered fold: partial 1 given twice"},
                        {3, {1.0, 2.0}, "ordered fold: partial 3 is out of range (3 partials)"},
                        {2, {1.0}, "ordered fold: partial 2 has 1 values instead of 2"}};
  for (const Case& c : cases) {
    try {
      fold.add(c.part, c.values);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  fold.add(0, {0.5, 0.5});
  fold.add(2, {0.25, 0.25});
  EXPECT_TRUE(fold.complete());
  EXPECT_EQ(fold.total(), (std::vector<double>{1.75, 2.75}));
}

}  // namespace
}  // namespace rillmark
