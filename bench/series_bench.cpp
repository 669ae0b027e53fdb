// The whole depletion series (fraction table, initial-rate terms, lag sums)
// for daily steps with a change at every step, on one thread and on every
// core (threads 0).
#include <benchmark/benchmark.h>

#include "rillmark/parallel.hpp"

#include "bench_problems.hpp"

namespace rillmark::bench {
namespace {

void BM_Series(benchmark::State& state) {
  const Problem p = dense_schedule(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const Response r(p.solution);
  const auto threads = static_cast<unsigned>(state.range(2));
  std::vector<double> out(p.rates.size());
  for (auto _ : state) {
    depletion(r, p.schedule(), out, {threads, SumMethod::direct});
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = threads == 0 ? hardware_threads() : threads;
  state.counters["steps"] = benchmark::Counter(static_cast<double>(state.range(1)) *
                                                   static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Series)
    ->ArgNames({"code", "npd", "threads"})
    ->ArgsProduct({{0, 1, 2, 3}, {1000, 10000, 30000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace rillmark::bench
