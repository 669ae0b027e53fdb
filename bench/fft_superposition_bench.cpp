// The library's superposition of uniform steps with a change every step,
// code 0 (XWELL 1500 ft, DIFFUS 0.8 ft2/s, daily steps), the fractions
// included: on one thread and on every core (threads 0). The same arrays as
// bench/scipy_fft_reference.py, which times scipy on them side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "rillmark/parallel.hpp"
#include "solutions/open_stream_response.hpp"
#include "superposition/uniform_superposition.hpp"

namespace rillmark::bench {
namespace {

constexpr double kXsqdif = 1500.0 * 1500.0 / (0.8 * 86400.0);

// The rates of bench_problems' dense schedule: a new rate every step.
std::vector<double> dense_rates(std::size_t n) {
  std::vector<double> q(n);
  std::uint64_t x = 0x9e3779b97f4a7c15u;
  for (double& r : q) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    r = 0.5 + static_cast<double>(x % 2000 + 1) * 1e-3;
  }
  return q;
}

// The unit response in chunks over the threads.
void unit_response(std::vector<double>& f, unsigned threads) {
  constexpr std::size_t kChunk = 8192;
  const std::size_t chunks = (f.size() + kChunk - 1) / kChunk;
  parallel_for(chunks, threads, [&](std::size_t c) {
    const std::size_t a = c * kChunk;
    const std::size_t b = std::min(f.size(), a + kChunk);
    open_stream_unit_response(kXsqdif, 1.0, a, std::span<double>(f).subspan(a, b - a));
  });
}

void run(benchmark::State& state, superposition::Method method) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  const std::vector<double> rates = dense_rates(n);
  std::vector<double> f(n);
  std::vector<double> out(n);
  for (auto _ : state) {
    unit_response(f, threads);
    superposition::superpose(rates, f, out, method, threads);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = threads == 0 ? hardware_threads() : threads;
}

void BM_FftSuperposition(benchmark::State& state) { run(state, superposition::Method::fft); }
void BM_DirectSuperposition(benchmark::State& state) { run(state, superposition::Method::direct); }

BENCHMARK(BM_FftSuperposition)
    ->ArgNames({"steps", "threads"})
    ->ArgsProduct({{1000, 3000, 10000, 30000, 100000, 300000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DirectSuperposition)
    ->ArgNames({"steps", "threads"})
    ->ArgsProduct({{1000, 3000, 10000, 30000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace rillmark::bench
