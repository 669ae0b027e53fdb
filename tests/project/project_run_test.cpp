// The run of a project against the library's own series and summaries, and
// its independence of the thread count and of how the chunks are spread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <sstream>

#include "rillmark/project.hpp"

namespace rillmark {
namespace {

std::vector<double> library_series(const Project& p, const ProjectPair& pair) {
  const std::vector<double> rates = p.rates_on_axis(pair.well);
  return depletion(Response(p.solution(pair)), UniformSchedule{p.step_in_time_unit(), rates});
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Keeps every pair's series as the run hands them over.
class KeepSeries : public ProjectSink {
 public:
  bool wants_series() const override { return true; }
  std::string encode(std::span<const PairSeriesView> block) override {
    std::lock_guard lock(m_);
    for (const PairSeriesView& v : block) series[v.pair].assign(v.depletion.begin(), v.depletion.end());
    return std::to_string(block.front().pair);
  }
  void commit(std::size_t block, std::string&& encoded) override {
    commits.push_back(block);
    first_pairs.push_back(std::stoul(encoded));
  }
  std::map<std::size_t, std::vector<double>> series;
  std::vector<std::size_t> commits, first_pairs;

 private:
  std::mutex m_;
};

TEST(ProjectRun, OneWellAndOneStreamGiveExactlyTheLibrarysSeries) {
  for (const char* solution : {"glover", "hantush, streambank_leakance: 40", "hunt1999, streambed_conductance: 3",
                               "hunt2003, streambed_conductance: 3", "ward_lough, streambed_conductance: 3"}) {
    SCOPED_TRACE(solution);
    const Project p = parse_project(std::string("units: {length: feet, time: days, rate: cfs}\n"
                                                "aquifer: {transmissivity: 5000, storativity: 0.05, specific_yield: 0.2,"
                                                " aquitard_thickness: 10, aquitard_conductivity: 0.02,"
                                                " upper_transmissivity: 2000, upper_storativity: 0.1,"
                                                " leaky_layer_conductivity: 0.01, leaky_layer_thickness: 5}\n"
                                                "streams: [{id: s, solution: ") +
                                        solution +
                                        ", distances: {w: 400}}]\n"
                                        "wells: [{id: w, pattern: {start: 2021-03-01, days: 40, rate: 1.5, years: 2}}]\n",
                                    "one.yml");
    ASSERT_EQ(p.pairs.size(), 1u);
    const Solution solution_of_pair = p.solution(p.pairs[0]);
    if (const auto* w = std::get_if<WardLough>(&solution_of_pair)) {
      const WardLoughParameters& wp = w->parameters();
      EXPECT_EQ(wp.distance, 400.0);
      EXPECT_EQ(wp.upper_transmissivity, 2000.0);
      EXPECT_EQ(wp.upper_storativity, 0.1);
      EXPECT_EQ(wp.leaky_layer_conductivity, 0.01);
      EXPECT_EQ(wp.leaky_layer_thickness, 5.0);
      EXPECT_EQ(wp.streambed_conductance, 3.0);
    }
    const std::vector<double> expected = library_series(p, p.pairs[0]);
    const ProjectResults r = run(p, {2, SumMethod::automatic});
    EXPECT_TRUE(r.streams[0].proposed.empty());
    ASSERT_EQ(r.streams[0].existing.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(r.streams[0].existing[k], expected[k]) << k;
    const std::vector<double> rates = p.rates_on_axis(0);
    const DepletionSummary s = summarize(UniformSchedule{1.0, rates}, expected);
    const StreamSummary ss = summarize_stream(p, r.streams[0]);
    for (const DepletionSummary* got : {&r.pair_summaries[0], &ss.existing, &ss.all}) {
      EXPECT_EQ(got->peak_depletion, s.peak_depletion);
      EXPECT_EQ(got->peak_time, s.peak_time);
      EXPECT_EQ(got->final_depletion, s.final_depletion);
      EXPECT_EQ(got->depleted_volume, s.depleted_volume);
      EXPECT_EQ(got->pumped_volume, s.pumped_volume);
      EXPECT_EQ(got->depleted_share, s.depleted_share);
    }
    EXPECT_EQ(ss.proposed.pumped_volume, 0.0);
  }
}

// Three wells (one proposed) sharing two streams by given fractions.
constexpr const char* kFractions =
    "units: {length: metres, time: days, rate: m3/d}\n"
    "aquifer: {transmissivity: 300, storativity: 0.1}\n"
    "apportionment: {method: fractions}\n"
    "streams:\n"
    "  - {id: a, solution: hunt1999, streambed_conductance: 1, distances: {w1: 100, w2: 250, p: 80}}\n"
    "  - {id: b, solution: glover, distances: {w1: 300, w2: 120, p: 500}}\n"
    "wells:\n"
    "  - {id: w1, fractions: {a: 0.7, b: 0.3}, pattern: {start: 2020-04-01, days: 100, rate: 500, years: 3}}\n"
    "  - {id: w2, fractions: {a: 0.25, b: 0.75}, pattern: {start: 2020-05-01, days: 60, rate: 800, years: 2}}\n"
    "  - {id: p, status: proposed, fractions: {a: 1}, pattern: {start: 2021-04-01, days: 90, rate: 300, years: 2}}\n";

TEST(ProjectRun, GivenFractionsGiveTheSumOfTheFractionsTimesThePairSeries) {
  const Project p = parse_project(kFractions, "fractions.yml");
  ASSERT_EQ(p.pairs.size(), 5u);  // p takes nothing from b
  KeepSeries keep;
  const ProjectResults r = run(p, {3, SumMethod::automatic}, &keep);
  std::vector<double> existing[2] = {std::vector<double>(p.steps, 0.0), std::vector<double>(p.steps, 0.0)};
  for (std::size_t i = 0; i < p.pairs.size(); ++i) {
    const ProjectPair& pair = p.pairs[i];
    const std::vector<double> lib = library_series(p, pair);
    // Each pair's series is the fraction times the library's, to the bit.
    for (std::size_t k = 0; k < p.steps; ++k) ASSERT_EQ(keep.series[i][k], pair.fraction * lib[k]);
    if (p.wells[pair.well].status == WellStatus::existing) {
      for (std::size_t k = 0; k < p.steps; ++k) existing[pair.stream][k] += pair.fraction * lib[k];
    } else {
      ASSERT_EQ(pair.stream, 0u);
      ASSERT_EQ(pair.fraction, 1.0);
      EXPECT_TRUE(same_bits(r.streams[0].proposed, lib));
    }
  }
  for (std::size_t s = 0; s < 2; ++s) {
    double largest = 0;
    for (const double v : existing[s]) largest = std::max(largest, v);
    EXPECT_GT(largest, 100.0);
    for (std::size_t k = 0; k < p.steps; ++k) ASSERT_NEAR(r.streams[s].existing[k], existing[s][k], largest * 1e-15);
  }
  EXPECT_TRUE(r.streams[1].proposed.empty());
  // The pumping apportioned to stream a by the existing wells.
  const std::vector<double> q1 = p.rates_on_axis(0), q2 = p.rates_on_axis(1);
  for (std::size_t k = 0; k < p.steps; ++k) ASSERT_EQ(r.streams[0].existing_rates[k], 0.7 * q1[k] + 0.25 * q2[k]);
}

// Many cheap pairs over more than two chunks, by inverse distance.
std::string many_pairs_project(int wells, int streams) {
  std::ostringstream y;
  y << "units: {length: feet, time: days, rate: cfs}\n"
       "aquifer: {transmissivity: 2000, storativity: 0.1}\n"
       "apportionment: {method: inverse_distance, power: 2, max_distance: 3000}\n"
       "streams:\n";
  for (int s = 0; s < streams; ++s) {
    y << "  - {id: s" << s << ", solution: " << (s % 2 ? "glover" : "hunt1999, streambed_conductance: 2")
      << ", points: [[" << s * 400 << ", 0], [" << s * 400 + 300 << ", 1000]]}\n";
  }
  y << "wells:\n";
  for (int w = 0; w < wells; ++w) {
    y << "  - {id: w" << w << (w % 5 == 0 ? ", status: proposed" : "") << ", location: [" << (w * 37) % 4000 << ", "
      << (w * 53) % 1500 - 200 << "], pattern: {start: 2020-0" << 1 + w % 9 << "-01, days: " << 20 + w % 50
      << ", rate: " << 0.1 + 0.01 * w << ", years: 1}}\n";
  }
  return y.str();
}

TEST(ProjectRun, ResultsAreTheSameToTheBitForAnyThreadCountAndChunksAddedApart) {
  const Project p = parse_project(many_pairs_project(130, 10), "many.yml");
  ASSERT_GT(chunk_count(p), 2u);
  const ProjectResults one = run(p, {1, SumMethod::automatic});
  for (const unsigned threads : {2u, 5u, 16u}) {
    SCOPED_TRACE(threads);
    KeepSeries keep;
    const ProjectResults r = run(p, {threads, SumMethod::automatic}, &keep);
    for (std::size_t s = 0; s < p.streams.size(); ++s) {
      EXPECT_TRUE(same_bits(r.streams[s].existing, one.streams[s].existing));
      EXPECT_TRUE(same_bits(r.streams[s].proposed, one.streams[s].proposed));
      EXPECT_TRUE(same_bits(r.streams[s].existing_rates, one.streams[s].existing_rates));
    }
    ASSERT_EQ(r.pair_summaries.size(), p.pairs.size());
    for (std::size_t i = 0; i < p.pairs.size(); ++i) {
      ASSERT_EQ(r.pair_summaries[i].depleted_volume, one.pair_summaries[i].depleted_volume);
    }
    // Without a sink of series the pairs are run well by well: the same bits.
    const ProjectResults by_well = run(p, {threads, SumMethod::automatic});
    for (std::size_t s = 0; s < p.streams.size(); ++s) {
      EXPECT_TRUE(same_bits(by_well.streams[s].existing, one.streams[s].existing));
      EXPECT_TRUE(same_bits(by_well.streams[s].proposed_rates, r.streams[s].proposed_rates));
    }
    for (std::size_t i = 0; i < p.pairs.size(); ++i) {
      ASSERT_EQ(by_well.pair_summaries[i].peak_depletion, r.pair_summaries[i].peak_depletion);
    }
    // The series reach the sink in block order.
    ASSERT_EQ(keep.commits.size(), (p.pairs.size() + kPairsPerBlock - 1) / kPairsPerBlock);
    for (std::size_t b = 0; b < keep.commits.size(); ++b) {
      ASSERT_EQ(keep.commits[b], b);
      ASSERT_EQ(keep.first_pairs[b], b * kPairsPerBlock);
    }
  }
  // Chunks computed apart, in reverse order, added in chunk order.
  std::vector<ChunkResult> chunks(chunk_count(p));
  for (std::size_t c = chunks.size(); c-- > 0;) chunks[c] = run_chunk(p, c, {3, SumMethod::automatic});
  ProjectResults apart = empty_results(p);
  for (ChunkResult& c : chunks) add_chunk(p, apart, std::move(c));
  for (std::size_t s = 0; s < p.streams.size(); ++s) {
    EXPECT_TRUE(same_bits(apart.streams[s].existing, one.streams[s].existing));
    EXPECT_TRUE(same_bits(apart.streams[s].proposed, one.streams[s].proposed));
  }
}

// A sink that fails stops the run with its error: in a commit of pair
// series, or in a report of progress (the run well by well).
TEST(ProjectRun, AFailingSinkStopsTheRunWithItsError) {
  const Project p = parse_project(many_pairs_project(40, 4), "many.yml");
  class Failing : public ProjectSink {
   public:
    explicit Failing(bool series) : series_(series) {}
    bool wants_series() const override { return series_; }
    void commit(std::size_t block, std::string&&) override {
      if (block == 3) throw std::runtime_error("disk full");
    }
    void progress(std::size_t done, std::size_t) override {
      if (!series_ && done > 20) throw std::runtime_error("disk full");
    }

   private:
    bool series_;
  };
  for (const bool series : {true, false}) {
    Failing failing(series);
    EXPECT_THROW(
        {
          try {
            run(p, {4, SumMethod::automatic}, &failing);
          } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disk full");
            throw;
          }
        },
        std::runtime_error)
        << series;
  }
}

}  // namespace
}  // namespace rillmark
