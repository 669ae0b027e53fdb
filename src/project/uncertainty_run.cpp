// The threaded uncertainty run on one machine: for each realization block,
// the pairs spread over the threads and added in pair order, each pair block's
// partial into the stream totals as soon as its last pair is in; then the
// stages' own fold summaries and percentiles, so the bits are the stages'.
#include "project/uncertainty_parts.hpp"
#include "rillmark/project.hpp"
#include "rillmark/parallel.hpp"

namespace rillmark {

UncertaintyResults run_uncertainty(const Project& p, const UncertaintyRunOptions& o, ProjectSink* sink) {
  const BlockPlan plan = uncertainty_plan(p, o.realizations_per_block);
  const std::size_t ns = p.streams.size(), np = p.pairs.size(), ppb = plan.pairs_per_block();
  const std::size_t total = np * plan.realizations();
  std::size_t done = 0;
  std::vector<std::vector<StreamRealizationTotals>> totals(ns);
  for (std::size_t c = 0; c < plan.realization_blocks(); ++c) {
    const IndexRange rs = plan.realizations_of(c);
    std::vector<StreamRealizationTotals> block_totals(ns);
    for (std::size_t s = 0; s < ns; ++s) {
      block_totals[s].realization_block = c;
      block_totals[s].realizations = rs;
      block_totals[s].totals.stream = s;
      block_totals[s].totals.existing.assign(rs.size() * p.steps, 0.0);
      block_totals[s].totals.proposed.assign(rs.size() * p.steps, 0.0);
    }
    project::StreamPartials partial;
    project::for_pairs_in_order(
        0, np, o.threads, [&](std::size_t i) { return project::pair_realizations(p, i, rs); },
        [&](std::size_t i, std::vector<double>&& v) {
          project::add_pair(p, i, v, partial);
          if ((i + 1) % ppb == 0 || i + 1 == np) {
            for (const auto& [s, part] : partial) {
              project::add_series(block_totals[s].totals.existing, part.existing);
              project::add_series(block_totals[s].totals.proposed, part.proposed);
            }
            partial.clear();
          }
          done += rs.size();
          if (sink) sink->progress(done, total);
        });
    parallel_for(ns, o.threads, [&](std::size_t s) {
      StreamRealizationTotals& t = block_totals[s];
      t.summaries.stream = s;
      t.summaries.realization_block = c;
      t.summaries.realizations = rs;
      t.summaries.summaries = project::realization_summaries(p, s, t.totals, rs.size());
    });
    for (std::size_t s = 0; s < ns; ++s) totals[s].push_back(std::move(block_totals[s]));
  }
  std::vector<StreamPercentiles> pieces;
  std::vector<RealizationSummaries> summaries;
  for (std::size_t s = 0; s < ns; ++s) {
    pieces.push_back(stream_percentiles(p, plan, s, {0, p.steps}, totals[s], o.threads));
    for (StreamRealizationTotals& t : totals[s]) summaries.push_back(std::move(t.summaries));
    totals[s].clear();
    totals[s].shrink_to_fit();
  }
  return collect_uncertainty(p, plan, pieces, summaries);
}

}  // namespace rillmark
