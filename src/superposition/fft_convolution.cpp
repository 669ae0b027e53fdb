#include "superposition/fft_convolution.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/platform.hpp"
#include "rillmark/parallel.hpp"
#include "superposition/far_lags.hpp"
#include "superposition/lag_levels.hpp"
#include "superposition/real_transforms.hpp"

namespace rillmark::superposition {
namespace {

// Lags [0, kDirectLags) are summed directly; the levels of lag blocks then
// grow by kGrowth from kDirectLags up to kFarStart, and the lags from
// kFarStart on are convolved in blocks of kFarBlock (a divisor of
// kFarStart). Chosen by timing 10^4 to 10^6 steps on one core.
constexpr std::size_t kDirectLags = 64;
constexpr std::size_t kGrowth = 4;
constexpr std::size_t kFarStart = 1024;
constexpr std::size_t kFarBlock = 1024;

constexpr bool levels_end_at_far_start() {
  std::size_t end = kDirectLags;
  while (end < kFarStart) end *= kGrowth;
  return end == kFarStart;
}
static_assert(levels_end_at_far_start() && kFarStart % kFarBlock == 0);

constexpr std::size_t kStepsPerThread = 4096;

// Values of out per task of the direct sums.
constexpr std::size_t kChunk = 4096;

[[noreturn]] void refuse(const char* name, std::size_t i, double value) {
  throw std::invalid_argument(std::string(name) + "[" + std::to_string(i) + "] is " + std::to_string(value) +
                              ": the FFT superposition needs finite values");
}

// The first index in [a, b) whose value is not finite, or b.
std::size_t first_not_finite(const double* values, std::size_t a, std::size_t b) {
  for (std::size_t i = a; i < b; ++i) {
    if (!std::isfinite(values[i])) return i;
  }
  return b;
}

// Values of out summed together in registers by the direct sums: 8
// vectors of 4 doubles.
constexpr std::size_t kTile = 32;
constexpr std::size_t kWidth = 4;
using Vec = platform::Vec4;
static_assert(kWidth == 4);

// out[i] = sum over j = 0 .. min(i, lags - 1) of rates[i - j] * pulse[j],
// j ascending, for i in [a, b). Whole tiles whose every value has all its
// lags are summed in registers; each value is the same chain of products
// and sums either way, so the vector width changes no bit.
RILLMARK_CPU_CLONES
void direct_near_lags(const double* rates, const double* pulse, std::size_t lags, std::size_t a,
                      std::size_t b, double* out) {
  std::size_t i = a;
  for (; i < b && (i < lags - 1 || b - i < kTile); ++i) {
    double sum = 0.0;
    const std::size_t last = std::min(i, lags - 1);
    for (std::size_t j = 0; j <= last; ++j) sum = sum + rates[i - j] * pulse[j];
    out[i] = sum;
  }
  for (; i + kTile <= b; i += kTile) {
    Vec acc[kTile / kWidth] = {};
    for (std::size_t j = 0; j < lags; ++j) {
      const double c = pulse[j];
      const double lanes[kWidth] = {c, c, c, c};
      Vec d;
      platform::load(d, lanes);
      const double* r = rates + (i - j);
RILLMARK_UNROLL_8
      for (std::size_t v = 0; v < kTile / kWidth; ++v) {
        Vec x;
        platform::load(x, r + v * kWidth);
        acc[v] = acc[v] + x * d;
      }
    }
RILLMARK_UNROLL_8
    for (std::size_t v = 0; v < kTile / kWidth; ++v) platform::store(out + i + v * kWidth, acc[v]);
  }
  for (; i < b; ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < lags; ++j) sum = sum + rates[i - j] * pulse[j];
    out[i] = sum;
  }
}

// The threads for a schedule of n steps: handing work to a worker costs
// about what 4096 steps cost to compute (the pool's workers watch for the
// next job a while before they sleep), so fewer for shorter schedules (the
// values stay the same). Measured at 10^5 steps on 15 cores: 4096 steps a
// thread 0.8-1.2 ms, 16384 (6 threads) 1.6-2.1 ms, 2048 no better than 4096.
unsigned spread(std::size_t n, unsigned threads) {
  if (threads == 0) threads = hardware_threads();
  return static_cast<unsigned>(std::clamp<std::size_t>(n / kStepsPerThread, 1, threads));
}

// pulse[j] = F((j + 1) dt) - F(j dt) for j < n: exact wherever F at most
// doubles over a step (Sterbenz), so the pulses telescope back to F. In
// chunks on the threads (a pass over 10^6 values on one thread was a fifth
// of the whole on 15 cores).
AlignedArray<double> pulses(std::span<const double> unit_response, std::size_t n, unsigned threads) {
  AlignedArray<double> pulse = aligned_reals(n);
  parallel_for((n + kChunk - 1) / kChunk, threads, [&](std::size_t c) {
    const std::size_t a = c * kChunk;
    const std::size_t b = std::min(n, a + kChunk);
    if (a == 0) pulse[0] = unit_response[0];
    for (std::size_t j = std::max<std::size_t>(a, 1); j < b; ++j) pulse[j] = unit_response[j] - unit_response[j - 1];
  });
  return pulse;
}

// The first value not finite, of the rates, then of the responses, is
// refused; the chunks are searched on the threads.
void check_finite(std::span<const double> rates, std::span<const double> unit_response, std::size_t n,
                  unsigned threads) {
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  std::vector<std::size_t> bad_rate(chunks), bad_response(chunks);
  parallel_for(chunks, threads, [&](std::size_t c) {
    const std::size_t a = c * kChunk;
    const std::size_t b = std::min(n, a + kChunk);
    bad_rate[c] = first_not_finite(rates.data(), a, b);
    bad_response[c] = first_not_finite(unit_response.data(), a, b);
  });
  for (std::size_t c = 0; c < chunks; ++c) {
    if (bad_rate[c] < std::min(n, (c + 1) * kChunk)) refuse("rates", bad_rate[c], rates[bad_rate[c]]);
  }
  for (std::size_t c = 0; c < chunks; ++c) {
    if (bad_response[c] < std::min(n, (c + 1) * kChunk)) {
      refuse("unit_response", bad_response[c], unit_response[bad_response[c]]);
    }
  }
}

void check_sizes(std::span<const double> rates, std::span<const double> unit_response, std::size_t n) {
  if (rates.size() != n || unit_response.size() < n) {
    throw std::invalid_argument("convolve_pulses: " + std::to_string(rates.size()) + " rates, " +
                                std::to_string(unit_response.size()) + " unit responses and " +
                                std::to_string(n) +
                                " outputs; the rates and outputs must match and the responses be at least as many");
  }
}

// The block lengths of the levels of a schedule of n steps.
std::vector<std::size_t> level_blocks(std::size_t n) {
  std::vector<std::size_t> blocks;
  for (std::size_t block = kDirectLags; block < n && block < kFarStart; block *= kGrowth) blocks.push_back(block);
  return blocks;
}

// The rates' spectra, when the caller has them.
struct GivenSpectra {
  const std::vector<AlignedArray<std::complex<double>>>* levels = nullptr;
  const std::complex<double>* far_rows = nullptr;
};

void convolve(std::span<const double> rates, std::span<const double> unit_response, std::span<double> out,
              unsigned threads, GivenSpectra given = {}) {
  const std::size_t n = out.size();
  if (n == 0) return;
  threads = spread(n, threads);
  AlignedArray<double> pulse = pulses(unit_response, n, threads);
  const std::size_t chunks = (n + kChunk - 1) / kChunk;

  // The levels of lag blocks, each with a contribution of its own.
  std::vector<LagLevel> levels;
  std::vector<AlignedArray<double>> contributions;
  for (const std::size_t block : level_blocks(n)) {
    const std::complex<double>* spectra = given.levels ? (*given.levels)[levels.size()].get() : nullptr;
    levels.emplace_back(rates.data(), pulse.get(), n, block, kGrowth - 1, 4 * std::size_t{threads}, spectra);
    contributions.push_back(aligned_reals(n));
  }
  std::optional<FarLags> far;
  if (kFarStart < n) far.emplace(rates.data(), pulse.get(), n, kFarStart, kFarBlock, given.far_rows);

  // Independent work first, in one round of tasks: the direct sums (into
  // out), the levels (into their contributions), the far rows.
  std::vector<std::size_t> ends;
  std::size_t total = chunks;
  for (const LagLevel& level : levels) ends.push_back(total += level.tasks());
  const std::size_t far_tasks = far ? far->row_tasks() : 0;
  parallel_for(total + far_tasks, threads, [&](std::size_t task) {
    if (task < chunks) {
      const std::size_t a = task * kChunk;
      direct_near_lags(rates.data(), pulse.get(), std::min(kDirectLags, n), a, std::min(n, a + kChunk),
                       out.data());
      return;
    }
    std::size_t begin = chunks;
    for (std::size_t l = 0; l < levels.size(); ++l) {
      if (task < ends[l]) {
        levels[l].run(task - begin, contributions[l].get());
        return;
      }
      begin = ends[l];
    }
    far->transform_rows(task - total);
  });
  for (std::size_t l = 0; l < levels.size(); ++l) levels[l].finish(contributions[l].get());
  if (far) far->columns(threads);

  // Each value: the direct sum, then every level's contribution, then the
  // far lags', in that order; the values before the far lags in chunks, the
  // others by groups of far rows, each group just transformed back.
  const std::size_t near_chunks = (std::min(n, kFarStart) + kChunk - 1) / kChunk;
  const std::size_t far_groups = far ? far->row_groups() : 0;
  auto add_levels = [&](std::size_t a, std::size_t b) {
    for (std::size_t l = 0; l < levels.size(); ++l) {
      const double* contribution = contributions[l].get();
      for (std::size_t i = std::max(a, levels[l].block()); i < b; ++i) out[i] = out[i] + contribution[i];
    }
  };
  parallel_for(near_chunks + far_groups, threads, [&](std::size_t task) {
    if (task < near_chunks) {
      const std::size_t a = task * kChunk;
      add_levels(a, std::min({n, kFarStart, a + kChunk}));
      return;
    }
    const std::size_t k = task - near_chunks;
    AlignedArray<double> before = aligned_reals(2 * kFarBlock);
    far->inverse(k, before.get());
    add_levels(far->begin(k), far->end(k));
    far->add_values(k, before.get(), out.data());
  });
}

}  // namespace

void convolve_pulses(std::span<const double> rates, std::span<const double> unit_response,
                     std::span<double> out, unsigned threads) {
  check_sizes(rates, unit_response, out.size());
  check_finite(rates, unit_response, out.size(), spread(out.size(), threads));
  convolve(rates, unit_response, out, threads);
}

void convolve_finite_pulses(std::span<const double> rates, std::span<const double> unit_response,
                            std::span<double> out, unsigned threads) {
  check_sizes(rates, unit_response, out.size());
  convolve(rates, unit_response, out, threads);
}

RateSpectra::RateSpectra(std::span<const double> rates, unsigned threads) : rates_(rates) {
  const std::size_t n = rates.size();
  threads = spread(n, threads);
  for (const std::size_t block : level_blocks(n)) {
    levels_.push_back(level_rate_spectra(rates.data(), n, block, threads));
  }
  if (kFarStart < n) far_rows_ = far_rate_rows(rates.data(), n, kFarStart, kFarBlock, threads);
}

void convolve_finite_pulses(const RateSpectra& spectra, std::span<const double> unit_response,
                            std::span<double> out, unsigned threads) {
  check_sizes(spectra.rates_, unit_response, out.size());
  convolve(spectra.rates_, unit_response, out, threads, {&spectra.levels_, spectra.far_rows_.get()});
}

}  // namespace rillmark::superposition
