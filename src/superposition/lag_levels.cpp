#include "superposition/lag_levels.hpp"

#include <algorithm>
#include <vector>

#include "rillmark/parallel.hpp"
#include "superposition/block_products.hpp"

namespace rillmark::superposition {

using Complex = std::complex<double>;

namespace {

// The rate blocks a level reaches: output blocks 1 .. ceil(n / L) - 1 take
// rate blocks up to the one before the last.
std::size_t used_rate_blocks(std::size_t n, std::size_t block) { return (n + block - 1) / block - 1; }

// The spectrum of rate block p into `out`, through `input` (2 L values
// whose second half is 0, and stays so).
void transform_rate_block(const RealTransform& transform, const double* rates, std::size_t n, std::size_t block,
                          std::size_t p, double* input, Complex* out) {
  const std::size_t a = p * block;
  const std::size_t b = std::min(n, a + block);
  std::copy(rates + a, rates + b, input);
  std::fill(input + (b - a), input + block, 0.0);
  transform.forward(input, out);
}

AlignedArray<double> half_zero_input(std::size_t block) {
  AlignedArray<double> input = aligned_reals(2 * block);
  std::fill(input.get() + block, input.get() + 2 * block, 0.0);
  return input;
}

}  // namespace

AlignedArray<Complex> level_rate_spectra(const double* rates, std::size_t n, std::size_t block, unsigned threads) {
  const std::size_t blocks = used_rate_blocks(n, block);
  const std::size_t slot = slot_size(block);
  AlignedArray<Complex> spectra = aligned_complexes(blocks * slot);
  const RealTransform transform(2 * block);
  // Runs of blocks per task, so that each task's scratch serves many.
  constexpr std::size_t kPerTask = 64;
  parallel_for((blocks + kPerTask - 1) / kPerTask, threads, [&](std::size_t task) {
    AlignedArray<double> input = half_zero_input(block);
    const std::size_t first = task * kPerTask;
    for (std::size_t p = first; p < std::min(blocks, first + kPerTask); ++p) {
      transform_rate_block(transform, rates, n, block, p, input.get(), spectra.get() + p * slot);
    }
  });
  return spectra;
}

LagLevel::LagLevel(const double* rates, const double* pulse, std::size_t n, std::size_t block,
                   std::size_t lag_blocks, std::size_t spread, const Complex* rate_spectra)
    : rates_(rates), rate_spectra_(rate_spectra), n_(n), block_(block), slot_(slot_size(block)),
      transform_(2 * block),
      rate_blocks_((n + block - 1) / block), lag_blocks_(std::min(lag_blocks, (n - 1) / block)),
      lag_spectra_(aligned_complexes(lag_blocks_ * slot_)) {
  AlignedArray<double> real = aligned_reals(2 * block);
  // The inverse transform is unscaled: the lag blocks carry the factor
  // 1 / (2 L), a power of two, which changes no digit.
  const double scale = 1.0 / static_cast<double>(2 * block);
  for (std::size_t q = 0; q < lag_blocks_; ++q) {
    const std::size_t first = (q + 1) * block;
    const std::size_t end = std::min(n, first + block);
    std::fill(real.get(), real.get() + 2 * block, 0.0);
    for (std::size_t j = first; j < end; ++j) real[j - first] = pulse[j] * scale;
    transform_.forward(real.get(), lag_spectra_.get() + q * slot_);
  }
  // Output blocks 1 .. rate_blocks - 1 hold every value the level reaches.
  // Each task transforms again the rate blocks that its first output block
  // shares with the task before.
  const std::size_t blocks = used_rate_blocks(n, block);
  spread = std::max<std::size_t>(1, spread);
  per_task_ = std::max<std::size_t>(std::max<std::size_t>(1, 16384 / block), (blocks + spread - 1) / spread);
  tasks_ = (blocks + per_task_ - 1) / per_task_;
  heads_ = aligned_reals(tasks_ * block);
  tails_ = aligned_reals(tasks_ * block);
}

void LagLevel::run(std::size_t k, double* c) const {
  const std::size_t L = block_;
  const std::size_t first = 1 + k * per_task_;
  const std::size_t end = std::min(rate_blocks_, first + per_task_);
  // Without spectra given, rate block p's spectrum is transformed into
  // ring slot p % lag_blocks just before the first output block that takes
  // it.
  AlignedArray<Complex> ring = rate_spectra_ ? nullptr : aligned_complexes(lag_blocks_ * slot_);
  AlignedArray<double> input = rate_spectra_ ? nullptr : half_zero_input(L);
  auto slot_of = [&](std::size_t p) -> const Complex* {
    return rate_spectra_ ? rate_spectra_ + p * slot_ : ring.get() + (p % lag_blocks_) * slot_;
  };
  auto transform_rates = [&](std::size_t p) {
    if (!rate_spectra_) {
      transform_rate_block(transform_, rates_, n_, L, p, input.get(), ring.get() + (p % lag_blocks_) * slot_);
    }
  };
  AlignedArray<Complex> product = aligned_complexes(slot_);
  // The inverse transforms write `output` 0 and 1 in turn, so that the
  // second half of the block before is still there to be added.
  AlignedArray<double> outputs = aligned_reals(4 * L);
  // The rate blocks the first output block shares with earlier ones.
  for (std::size_t p = first > lag_blocks_ ? first - lag_blocks_ : 0; p + 1 < first; ++p) transform_rates(p);
  std::vector<const Complex*> a(lag_blocks_);
  std::vector<const Complex*> b(lag_blocks_);
  const double* spill = nullptr;
  for (std::size_t m = first; m < end; ++m) {
    transform_rates(m - 1);
    const std::size_t terms = std::min(lag_blocks_, m);
    for (std::size_t q = 0; q < terms; ++q) {
      a[q] = slot_of(m - 1 - q);
      b[q] = lag_spectra_.get() + q * slot_;
    }
    multiply_accumulate(a.data(), b.data(), terms, L + 1, product.get());
    double* real = outputs.get() + (m - first) % 2 * 2 * L;
    transform_.inverse(product.get(), real);
    const std::size_t base = m * L;
    const std::size_t count = std::min(L, n_ - base);
    if (m == first) {
      std::copy(real, real + count, heads_.get() + k * L);
    } else {
      for (std::size_t t = 0; t < count; ++t) c[base + t] = real[t] + spill[t];
    }
    spill = real + L;
  }
  std::copy(spill, spill + L, tails_.get() + k * L);
}

void LagLevel::finish(double* c) const {
  // The first block of every task: its own half, plus the spill of the
  // task before (none into the level's first block).
  for (std::size_t k = 0; k < tasks_; ++k) {
    const std::size_t base = (1 + k * per_task_) * block_;
    const std::size_t count = std::min(block_, n_ - base);
    const double* head = heads_.get() + k * block_;
    if (k == 0) {
      std::copy(head, head + count, c + base);
    } else {
      const double* spill = tails_.get() + (k - 1) * block_;
      for (std::size_t t = 0; t < count; ++t) c[base + t] = head[t] + spill[t];
    }
  }
}

}  // namespace rillmark::superposition
