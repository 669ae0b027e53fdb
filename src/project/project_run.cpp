// The run of a project in pair order: blocks of pairs computed on worker
// threads, and added strictly in block order into the partial of their
// chunk, each chunk then into the totals.
#include <algorithm>
#include <functional>
#include <map>

#include "project/ordered_tasks.hpp"
#include "project/run_by_well.hpp"
#include "project/stream_sums.hpp"
#include "rillmark/project.hpp"

namespace rillmark {

namespace {

using project::add_totals;

// Partial totals of the streams a block or chunk touches.
using Partial = std::map<std::size_t, StreamTotals>;

void add_partial(Partial& into, const Partial& part, std::size_t n) {
  for (const auto& [stream, totals] : part) add_totals(into[stream], totals, n);
}

struct BlockResult {
  std::size_t block = 0;
  Partial partial;
  std::vector<DepletionSummary> summaries;
  std::string encoded;
};

std::size_t block_count(const Project& p) { return (p.pairs.size() + kPairsPerBlock - 1) / kPairsPerBlock; }

BlockResult run_block(const Project& p, std::size_t block, SumMethod method, ProjectSink* sink) {
  const std::size_t first = block * kPairsPerBlock;
  const std::size_t last = std::min(first + kPairsPerBlock, p.pairs.size());
  const std::size_t n = p.steps;
  const bool keep_series = sink && sink->wants_series();
  const double step = p.step_in_time_unit();
  const SuperpositionOptions options{1, method};

  BlockResult result;
  result.block = block;
  std::vector<double> series_store(keep_series ? (last - first) * n : n);
  std::vector<PairSeriesView> views;
  std::vector<double> scratch;
  result.summaries.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    const ProjectPair& pair = p.pairs[i];
    const std::span<const double> rates = p.rates_on_axis(pair.well, scratch);
    const std::span<double> series(series_store.data() + (keep_series ? (i - first) * n : 0), n);
    const UniformSchedule schedule{step, rates};
    depletion(Response(p.solution(pair)), schedule, series, options);

    // The pair's share of the well's depletion and rates, added into the
    // stream's sums of the block.
    for (double& v : series) v *= pair.fraction;
    project::add_share(result.partial[pair.stream], p.wells[pair.well].status == WellStatus::existing, pair.fraction,
                       series.data(), rates.data(), n);
    result.summaries.push_back(summarize(schedule, series));
    if (keep_series) views.push_back({i, series});
  }
  if (keep_series) result.encoded = sink->encode(views);
  return result;
}

// Computes blocks [first, last) on up to `threads` threads and calls
// `commit` with each in block order, one call at a time.
void run_blocks(const Project& p, std::size_t first, std::size_t last, unsigned threads, SumMethod method,
                ProjectSink* sink, const std::function<void(BlockResult&&)>& commit) {
  project::run_in_order<BlockResult>(
      first, last, threads, [] { return 0; },
      [&](std::size_t b, int) { return run_block(p, b, method, sink); },
      [&](std::size_t, BlockResult&& r) { commit(std::move(r)); });
}

ChunkResult to_chunk_result(std::size_t chunk, Partial&& partial, std::vector<DepletionSummary>&& summaries) {
  ChunkResult c;
  c.chunk = chunk;
  for (auto& [stream, totals] : partial) {
    c.streams.push_back(stream);
    c.totals.push_back(std::move(totals));
  }
  c.pair_summaries = std::move(summaries);
  return c;
}

}  // namespace

std::size_t chunk_count(const Project& p) { return (p.pairs.size() + kPairsPerChunk - 1) / kPairsPerChunk; }

ChunkResult run_chunk(const Project& p, std::size_t chunk, const ProjectRunOptions& o, ProjectSink* sink) {
  const std::size_t first = chunk * kBlocksPerChunk;
  const std::size_t last = std::min(first + kBlocksPerChunk, block_count(p));
  const std::size_t total_pairs = std::min(p.pairs.size(), (chunk + 1) * kPairsPerChunk) - chunk * kPairsPerChunk;
  Partial partial;
  std::vector<DepletionSummary> summaries;
  run_blocks(p, first, last, o.threads, o.method, sink, [&](BlockResult&& b) {
    add_partial(partial, b.partial, p.steps);
    summaries.insert(summaries.end(), b.summaries.begin(), b.summaries.end());
    if (sink) {
      sink->commit(b.block, std::move(b.encoded));
      sink->progress(summaries.size(), total_pairs);
    }
  });
  return to_chunk_result(chunk, std::move(partial), std::move(summaries));
}

ProjectResults empty_results(const Project& p) {
  ProjectResults r;
  r.streams.resize(p.streams.size());
  r.pair_summaries.reserve(p.pairs.size());
  return r;
}

void add_chunk(const Project& p, ProjectResults& r, ChunkResult&& c) {
  for (std::size_t i = 0; i < c.streams.size(); ++i) add_totals(r.streams[c.streams[i]], c.totals[i], p.steps);
  r.pair_summaries.insert(r.pair_summaries.end(), c.pair_summaries.begin(), c.pair_summaries.end());
}

ProjectResults run(const Project& p, const ProjectRunOptions& o, ProjectSink* sink) {
  // Without pair series to write in pair order, well by well: the same bits.
  if (!(sink && sink->wants_series())) return project::run_by_well(p, o, sink);
  ProjectResults results = empty_results(p);
  const std::size_t blocks = block_count(p);
  Partial chunk_partial;
  std::vector<DepletionSummary> chunk_summaries;
  run_blocks(p, 0, blocks, o.threads, o.method, sink, [&](BlockResult&& b) {
    add_partial(chunk_partial, b.partial, p.steps);
    chunk_summaries.insert(chunk_summaries.end(), b.summaries.begin(), b.summaries.end());
    if (sink) sink->commit(b.block, std::move(b.encoded));
    if ((b.block + 1) % kBlocksPerChunk == 0 || b.block + 1 == blocks) {
      add_chunk(p, results,
                to_chunk_result(b.block / kBlocksPerChunk, std::move(chunk_partial), std::move(chunk_summaries)));
      chunk_partial.clear();
      chunk_summaries.clear();
    }
    if (sink) sink->progress(std::min(p.pairs.size(), (b.block + 1) * kPairsPerBlock), p.pairs.size());
  });
  return results;
}

StreamSummary summarize_stream(const Project& p, const StreamTotals& t) {
  const std::size_t n = p.steps;
  const std::vector<double> zeros(n, 0.0);
  const std::vector<double>& e = t.existing.empty() ? zeros : t.existing;
  const std::vector<double>& q = t.proposed.empty() ? zeros : t.proposed;
  const std::vector<double>& er = t.existing_rates.empty() ? zeros : t.existing_rates;
  const std::vector<double>& qr = t.proposed_rates.empty() ? zeros : t.proposed_rates;
  std::vector<double> all(n), all_rates(n);
  for (std::size_t k = 0; k < n; ++k) {
    all[k] = e[k] + q[k];
    all_rates[k] = er[k] + qr[k];
  }
  const double step = p.step_in_time_unit();
  return {summarize(UniformSchedule{step, er}, e), summarize(UniformSchedule{step, qr}, q),
          summarize(UniformSchedule{step, all_rates}, all)};
}

}  // namespace rillmark
