// The parts of one well-stream pair of the project benchmark (Hunt 1999,
// 3650 daily steps, the rate changing every day), and a whole chunk of
// pairs through the project's run on one thread (in pair order, and well by
// well): what the project adds to the library's superposition, and where a
// pair's time goes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "rillmark/project.hpp"

namespace rillmark::bench {
namespace {

constexpr std::size_t kSteps = 3650;

std::vector<double> daily_rates() {
  std::vector<double> q(kSteps);
  for (std::size_t k = 0; k < kSteps; ++k) q[k] = 1.0 + 0.8 * std::sin(0.0172 * static_cast<double>(k)) + 0.01 * static_cast<double>(k % 7);
  return q;
}

Hunt1999 pair_solution(std::size_t i) { return Hunt1999({500.0 + static_cast<double>(i % 97) * 150.0, 5000, 0.1, 5}); }

// The fraction at the 3650 step ends: the response a superposition needs.
void BM_PairFraction(benchmark::State& state) {
  std::vector<double> t(kSteps), out(kSteps);
  for (std::size_t k = 0; k < kSteps; ++k) t[k] = static_cast<double>(k + 1);
  std::size_t i = 0;
  for (auto _ : state) {
    pair_solution(i++).fraction(t, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PairFraction)->Unit(benchmark::kMicrosecond);

// The pair's series by the library's fastest method, on one thread.
void BM_PairSeries(benchmark::State& state) {
  const std::vector<double> q = daily_rates();
  std::vector<double> out(kSteps);
  std::size_t i = 0;
  for (auto _ : state) {
    depletion(Response(pair_solution(i++)), UniformSchedule{1.0, q}, out, {1, SumMethod::automatic});
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PairSeries)->Unit(benchmark::kMicrosecond);

// The same with the schedule prepared once, as for each further stream of a
// well: the rates' transforms are kept.
void BM_PairSeriesPrepared(benchmark::State& state) {
  const std::vector<double> q = daily_rates();
  PreparedSchedule prepared(UniformSchedule{1.0, q});
  std::vector<double> out(kSteps);
  std::size_t i = 0;
  for (auto _ : state) {
    depletion(Response(pair_solution(i++)), prepared, out, {1, SumMethod::automatic});
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PairSeriesPrepared)->Unit(benchmark::kMicrosecond);

// One chunk (512 pairs: 64 wells, 8 streams) through run_chunk on one
// thread; the time per pair is the time shown over 512.
Project chunk_project() {
  Project p;
  p.units = {LengthUnit::feet, TimeUnit::days, RateUnit::cfs};
  p.step = 86400;
  p.steps = kSteps;
  for (int s = 0; s < 8; ++s) {
    ProjectStream stream;
    stream.id = "s" + std::to_string(s);
    stream.solution = SolutionKind::hunt1999;
    stream.streambed_conductance = 5;
    p.streams.push_back(stream);
  }
  for (int w = 0; w < 64; ++w) {
    ProjectWell well;
    well.id = "w" + std::to_string(w);
    well.aquifer = {5000, 0.1, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
    well.record = {0, 86400, daily_rates()};
    p.wells.push_back(well);
  }
  // The distances of BM_PairSeries, whose cost depends on them.
  for (std::size_t s = 0; s < 8; ++s) {
    for (std::size_t w = 0; w < 64; ++w) {
      p.pairs.push_back({w, s, pair_solution(s * 64 + w).parameters().distance, 0.125});
    }
  }
  return p;
}

void BM_ProjectChunk(benchmark::State& state) {
  const Project p = chunk_project();
  for (auto _ : state) benchmark::DoNotOptimize(run_chunk(p, 0, {1, SumMethod::automatic}));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(p.pairs.size()));
}
BENCHMARK(BM_ProjectChunk)->Unit(benchmark::kMillisecond);

// The same 512 pairs through run() on one thread: well by well, each well's
// rates transformed once for its 8 streams.
void BM_ProjectRun(benchmark::State& state) {
  const Project p = chunk_project();
  for (auto _ : state) benchmark::DoNotOptimize(run(p, {1, SumMethod::automatic}));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(p.pairs.size()));
}
BENCHMARK(BM_ProjectRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rillmark::bench
