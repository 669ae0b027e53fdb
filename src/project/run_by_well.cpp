#include "project/run_by_well.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "project/ordered_tasks.hpp"
#include "project/stream_sums.hpp"

namespace rillmark::project {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Pairs handed to a worker at a time. A worker keeps the last well's
// transforms, so one thread transforms each well's rates once; on many
// threads a well's pairs go to several workers, each transforming them.
// Measured on 15 threads, 1000 wells x 50 streams: 16 pairs 1.30 s and
// 82 MiB (medians of 6), 8 pairs 1.42 s and 76 MiB.
constexpr std::size_t kPairsPerTask = 16;

// The pair indices well by well, each well's in pair order.
std::vector<std::size_t> pairs_by_well(const Project& p) {
  std::vector<std::size_t> first(p.wells.size() + 1, 0);
  for (const ProjectPair& pr : p.pairs) ++first[pr.well + 1];
  for (std::size_t w = 0; w < p.wells.size(); ++w) first[w + 1] += first[w];
  std::vector<std::size_t> order(p.pairs.size());
  for (std::size_t i = 0; i < p.pairs.size(); ++i) order[first[p.pairs[i].well]++] = i;
  return order;
}

// A worker's last well: its rates on the axis and their schedule prepared.
struct WellCache {
  std::size_t well = kNone;
  std::vector<double> scratch;
  std::optional<PreparedSchedule> schedule;

  PreparedSchedule& of(const Project& p, std::size_t w) {
    if (well != w) {
      schedule.reset();
      well = kNone;
      const std::span<const double> rates = p.rates_on_axis(w, scratch);
      schedule.emplace(UniformSchedule{p.step_in_time_unit(), rates});
      well = w;
    }
    return *schedule;
  }
};

// The pairs of one task: their shares (fraction times series, one after
// another) and summaries.
struct TaskResult {
  std::size_t first = 0, last = 0;  // positions in the well order
  std::vector<double> shares;
  std::vector<DepletionSummary> summaries;
};

// Where a stream's sums stand: the block and chunk whose sums are open.
struct StreamFold {
  std::size_t block = kNone, chunk = kNone;
  StreamTotals block_sums, chunk_sums;
};

void close_chunk(StreamFold& f, StreamTotals& totals, std::size_t n) {
  if (f.chunk == kNone) return;
  add_totals(totals, f.chunk_sums, n);
  clear(f.chunk_sums);
  f.chunk = kNone;
}

void close_block(StreamFold& f, StreamTotals& totals, std::size_t n) {
  if (f.block == kNone) return;
  const std::size_t chunk = f.block / kBlocksPerChunk;
  if (f.chunk != chunk) {
    close_chunk(f, totals, n);
    f.chunk = chunk;
  }
  add_totals(f.chunk_sums, f.block_sums, n);
  clear(f.block_sums);
  f.block = kNone;
}

}  // namespace

ProjectResults run_by_well(const Project& p, const ProjectRunOptions& o, ProjectSink* sink) {
  const std::size_t n = p.steps;
  const std::vector<std::size_t> order = pairs_by_well(p);
  const std::size_t tasks = (order.size() + kPairsPerTask - 1) / kPairsPerTask;
  const SuperpositionOptions options{1, o.method};

  ProjectResults results;
  results.streams.resize(p.streams.size());
  results.pair_summaries.resize(p.pairs.size());
  std::vector<StreamFold> folds(p.streams.size());
  WellCache commit_rates;  // the rates of the well being added
  std::size_t done = 0;

  run_in_order<TaskResult>(
      0, tasks, o.threads, [] { return WellCache(); },
      [&](std::size_t task, WellCache& cache) {
        TaskResult r;
        r.first = task * kPairsPerTask;
        r.last = std::min(order.size(), r.first + kPairsPerTask);
        r.shares.resize((r.last - r.first) * n);
        r.summaries.reserve(r.last - r.first);
        for (std::size_t j = r.first; j < r.last; ++j) {
          const ProjectPair& pair = p.pairs[order[j]];
          PreparedSchedule& schedule = cache.of(p, pair.well);
          const std::span<double> share(r.shares.data() + (j - r.first) * n, n);
          depletion(Response(p.solution(pair)), schedule, share, options);
          for (double& v : share) v *= pair.fraction;
          r.summaries.push_back(summarize(schedule.schedule(), share));
        }
        return r;
      },
      [&](std::size_t, TaskResult&& r) {
        for (std::size_t j = r.first; j < r.last; ++j) {
          const std::size_t i = order[j];
          const ProjectPair& pair = p.pairs[i];
          StreamFold& f = folds[pair.stream];
          const std::size_t block = i / kPairsPerBlock;
          if (f.block != block) {
            close_block(f, results.streams[pair.stream], n);
            f.block = block;
          }
          const std::span<const double> rates = commit_rates.of(p, pair.well).schedule().rates;
          add_share(f.block_sums, p.wells[pair.well].status == WellStatus::existing, pair.fraction,
                    r.shares.data() + (j - r.first) * n, rates.data(), n);
          results.pair_summaries[i] = r.summaries[j - r.first];
        }
        done += r.last - r.first;
        if (sink) sink->progress(done, p.pairs.size());
      });
  for (std::size_t s = 0; s < folds.size(); ++s) {
    close_block(folds[s], results.streams[s], n);
    close_chunk(folds[s], results.streams[s], n);
  }
  return results;
}

}  // namespace rillmark::project
