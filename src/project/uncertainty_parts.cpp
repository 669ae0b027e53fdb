#include "project/uncertainty_parts.hpp"

#include <stdexcept>
#include <string>

#include "project/ordered_tasks.hpp"

namespace rillmark::project {

std::vector<double> pair_realizations(const Project& p, std::size_t pair, IndexRange realizations) {
  const ProjectPair& pr = p.pairs[pair];
  const std::size_t n = p.steps;
  const std::vector<double> rates = p.rates_on_axis(pr.well);
  // One schedule for every realization: the rates' transforms made once.
  PreparedSchedule schedule(UniformSchedule{p.step_in_time_unit(), rates});
  std::vector<double> out(realizations.size() * n);
  for (std::size_t r = 0; r < realizations.size(); ++r) {
    const std::span<double> series(out.data() + r * n, n);
    depletion(Response(realization_solution(p, pr, realizations.begin + r)), schedule, series,
              SuperpositionOptions{1, SumMethod::automatic});
    for (double& v : series) v *= pr.fraction;
  }
  return out;
}

void for_pairs_in_order(std::size_t first, std::size_t last, unsigned threads,
                        const std::function<std::vector<double>(std::size_t)>& compute,
                        const std::function<void(std::size_t, std::vector<double>&&)>& commit) {
  run_in_order<std::vector<double>>(
      first, last, threads, [] { return 0; }, [&](std::size_t i, int) { return compute(i); },
      [&](std::size_t i, std::vector<double>&& v) { commit(i, std::move(v)); });
}

void add_series(std::vector<double>& into, const std::vector<double>& part) {
  if (part.empty()) return;
  if (into.size() != part.size()) throw std::invalid_argument("uncertainty: partial of the wrong size");
  for (std::size_t i = 0; i < into.size(); ++i) into[i] += part[i];
}

void add_pair(const Project& p, std::size_t pair, const std::vector<double>& values, StreamPartials& partial) {
  const ProjectPair& pr = p.pairs[pair];
  StreamRealizationSeries& s = partial[pr.stream];
  s.stream = pr.stream;
  std::vector<double>& into = p.wells[pr.well].status == WellStatus::existing ? s.existing : s.proposed;
  if (into.empty()) into.assign(values.size(), 0.0);
  add_series(into, values);
}

std::vector<StreamSummary> realization_summaries(const Project& p, std::size_t stream,
                                                 const StreamRealizationSeries& totals, std::size_t realizations) {
  const std::size_t n = p.steps;
  // The pumping apportioned to the stream, the same in every realization:
  // +0 + fraction times rates, pair by pair in pair order.
  std::vector<double> er(n, 0.0), qr(n, 0.0);
  for (const ProjectPair& pr : p.pairs) {
    if (pr.stream != stream) continue;
    std::vector<double>& into = p.wells[pr.well].status == WellStatus::existing ? er : qr;
    const std::vector<double> rates = p.rates_on_axis(pr.well);
    for (std::size_t k = 0; k < n; ++k) into[k] += pr.fraction * rates[k];
  }
  std::vector<double> all_rates(n);
  for (std::size_t k = 0; k < n; ++k) all_rates[k] = er[k] + qr[k];
  const double step = p.step_in_time_unit();
  std::vector<StreamSummary> out;
  out.reserve(realizations);
  std::vector<double> all(n);
  for (std::size_t r = 0; r < realizations; ++r) {
    const std::span<const double> e(totals.existing.data() + r * n, n), q(totals.proposed.data() + r * n, n);
    for (std::size_t k = 0; k < n; ++k) all[k] = e[k] + q[k];
    out.push_back({summarize(UniformSchedule{step, er}, e), summarize(UniformSchedule{step, qr}, q),
                   summarize(UniformSchedule{step, all_rates}, all)});
  }
  return out;
}

const UncertaintySettings& uncertainty_settings(const Project& p) {
  if (!p.uncertainty) throw std::invalid_argument("the project '" + p.file.string() + "' has no uncertainty section");
  return *p.uncertainty;
}

void check_plan(const Project& p, const BlockPlan& plan) {
  const UncertaintySettings& u = uncertainty_settings(p);
  if (plan.pairs() != p.pairs.size() || plan.realizations() != u.realizations ||
      plan.pairs_per_block() != u.pairs_per_block) {
    throw std::invalid_argument("uncertainty: the plan (" + std::to_string(plan.pairs()) + " pairs in blocks of " +
                                std::to_string(plan.pairs_per_block()) + ", " + std::to_string(plan.realizations()) +
                                " realizations) is not the project's (" + std::to_string(p.pairs.size()) +
                                " pairs in blocks of " + std::to_string(u.pairs_per_block) + ", " +
                                std::to_string(u.realizations) + " realizations)");
  }
}

}  // namespace rillmark::project
