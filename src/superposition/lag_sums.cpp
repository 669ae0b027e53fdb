#include "superposition/lag_sums.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rillmark/parallel.hpp"
#include "base/platform.hpp"

namespace rillmark {
namespace {

// Rows of s handled together: 8 vectors of 4 doubles, kept in registers
// while the changes stream past.
constexpr std::size_t kTile = 32;
constexpr std::size_t kWidth = 4;
using Vec = platform::Vec4;

// Adds the terms of the changes ks[0..count) (ascending indices, all below
// a) into s[a .. a + kTile), most recent change first.
RILLMARK_CPU_CLONES
void add_full_tile(const double* dq, const double* f, const std::uint32_t* ks, std::size_t count,
                   std::size_t a, double* s) {
  Vec acc[kTile / kWidth];
  RILLMARK_UNROLL_8
  for (std::size_t v = 0; v < kTile / kWidth; ++v) platform::load(acc[v], s + v * kWidth);
  for (std::size_t m = count; m-- > 0;) {
    const std::size_t k = ks[m];
    const double c = dq[k];
    const Vec d = {c, c, c, c};
    const double* fk = f + (a - k);
    RILLMARK_UNROLL_8
    for (std::size_t v = 0; v < kTile / kWidth; ++v) {
      Vec x;
      platform::load(x, fk + v * kWidth);
      acc[v] = acc[v] + d * x;
    }
  }
  RILLMARK_UNROLL_8
  for (std::size_t v = 0; v < kTile / kWidth; ++v) platform::store(s + v * kWidth, acc[v]);
}

// One block of rows [a, b): first the changes inside the block (each row
// only from its own step down), then every earlier change.
void block(const double* dq, const double* f, const std::uint32_t* ks, std::size_t nks,
           std::size_t a, std::size_t b, double* s) {
  const std::size_t first_inside = static_cast<std::size_t>(std::lower_bound(ks, ks + nks, a) - ks);
  const std::size_t end_inside = static_cast<std::size_t>(std::lower_bound(ks, ks + nks, b) - ks);
  for (std::size_t i = a; i < b; ++i) s[i] = 0.0;
  for (std::size_t m = end_inside; m-- > first_inside;) {
    const std::size_t k = ks[m];
    for (std::size_t i = k; i < b; ++i) s[i] = s[i] + dq[k] * f[i - k];
  }
  if (b - a == kTile) {
    add_full_tile(dq, f, ks, first_inside, a, s + a);
    return;
  }
  for (std::size_t i = a; i < b; ++i) {
    double sum = s[i];
    for (std::size_t m = first_inside; m-- > 0;) sum = sum + dq[ks[m]] * f[i - ks[m]];
    s[i] = sum;
  }
}

}  // namespace

void lag_sums(std::span<const double> dq, std::span<const double> f, std::span<double> s,
              unsigned threads) {
  const std::size_t n = s.size();
  if (n == 0) return;
  // A zero change adds dq * f = +-0, which leaves a sum unchanged (a sum
  // that starts at +0 is never -0), unless f is infinite or not a number.
  const bool all_finite = std::all_of(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n),
                                      [](double x) { return std::isfinite(x); });
  std::vector<std::uint32_t> ks;
  ks.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!all_finite || dq[k] != 0.0) ks.push_back(static_cast<std::uint32_t>(k));
  }
  const std::size_t blocks = (n + kTile - 1) / kTile;
  // Work grows with the row index: hand out the last blocks first.
  const double work = static_cast<double>(ks.size()) * static_cast<double>(n);
  const unsigned use = work < 4e6 ? 1u : threads;
  parallel_for(blocks, use, [&](std::size_t t) {
    const std::size_t index = blocks - 1 - t;
    const std::size_t a = index * kTile;
    block(dq.data(), f.data(), ks.data(), ks.size(), a, std::min(n, a + kTile), s.data());
  });
}

}  // namespace rillmark
