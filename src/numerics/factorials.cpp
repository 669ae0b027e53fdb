#include "numerics/factorials.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rillmark {
namespace {

// (2n)!/(n!)^2 for n = 0..99, built at compile time in exact integer
// arithmetic and rounded once to the nearest double (ties to even). A
// running product in floating point would round at every step and miss
// the nearest double for some n; (198)!/(99!)^2 is about 2^194, so the
// exact values need a few 32-bit limbs.
constexpr int kBinomialCount = 100;
constexpr int kLimbs = 7;  // 224 bits: room for C(198, 99) times 99
using Wide = std::array<std::uint32_t, kLimbs>;

constexpr void multiply_small(Wide& x, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (auto& limb : x) {
    const std::uint64_t p = static_cast<std::uint64_t>(limb) * m + carry;
    limb = static_cast<std::uint32_t>(p);
    carry = p >> 32;
  }
}

constexpr void divide_small(Wide& x, std::uint32_t d) {
  std::uint64_t rem = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    const std::uint64_t cur = (rem << 32) | x[i];
    x[i] = static_cast<std::uint32_t>(cur / d);
    rem = cur % d;
  }
}

constexpr bool bit_at(const Wide& x, int i) { return ((x[i / 32] >> (i % 32)) & 1u) != 0; }

constexpr double nearest_double(const Wide& x) {
  int top = kLimbs * 32 - 1;
  while (top >= 0 && !bit_at(x, top)) --top;
  if (top < 0) return 0.0;
  const int low = top - 52;  // lowest bit kept in a 53-bit significand
  std::uint64_t mant = 0;
  for (int i = top; i >= (low > 0 ? low : 0); --i) mant = (mant << 1) | (bit_at(x, i) ? 1u : 0u);
  if (low <= 0) return static_cast<double>(mant);  // fits exactly
  const bool round = bit_at(x, low - 1);
  bool sticky = false;
  for (int i = low - 2; i >= 0; --i) sticky = sticky || bit_at(x, i);
  int scale = low;
  if (round && (sticky || (mant & 1u) != 0)) {
    ++mant;
    if (mant == (std::uint64_t{1} << 53)) {
      mant >>= 1;
      ++scale;
    }
  }
  double r = static_cast<double>(mant);
  for (int i = 0; i < scale; ++i) r *= 2.0;  // exact
  return r;
}

constexpr std::array<double, kBinomialCount> make_central_binomials() {
  std::array<double, kBinomialCount> table{};
  Wide c{};
  c[0] = 1;
  table[0] = 1.0;
  for (int n = 1; n < kBinomialCount; ++n) {
    // C(2n, n) = C(2n-2, n-1) * 2(2n-1) / n, and the division is exact.
    multiply_small(c, static_cast<std::uint32_t>(2 * (2 * n - 1)));
    divide_small(c, static_cast<std::uint32_t>(n));
    table[n] = nearest_double(c);
  }
  return table;
}

constexpr std::array<double, kBinomialCount> kCentralBinomial = make_central_binomials();

static_assert(kCentralBinomial[7] == 3432.0);
static_assert(kCentralBinomial[18] == 9075135300.0);

}  // namespace

int IFACT(int n) {
  // Unsigned arithmetic keeps an n above 12 (outside the range) from being
  // undefined behaviour: the product wraps as a 32-bit product does.
  std::uint32_t f = 1;
  if (n <= 1) return static_cast<int>(f);
  for (int k = n; k >= 1; --k) f *= static_cast<std::uint32_t>(k);
  return static_cast<int>(f);
}

double ICBIN(int n) {
  if (n >= 0 && n < kBinomialCount) return kCentralBinomial[n];
  if (n < 0) return 1.0;
  // Beyond the table (never asked for by the aquitard series): the running
  // product of (n + k)/k, within a few units in the last place.
  double c = 1.0;
  for (int k = 1; k <= n; ++k) c = c * static_cast<double>(n + k) / static_cast<double>(k);
  return c;
}

double FACTLN(int n) {
  double s = 0.0;  // ln 1
  if (n <= 1) return s;
  for (int k = n; k >= 1; --k) s = s + std::log(static_cast<double>(k));
  return s;
}

void factln_table(std::span<double> out) {
  std::vector<double> logs(out.size());
  for (std::size_t k = 1; k < out.size(); ++k) logs[k] = std::log(static_cast<double>(k));
  for (std::size_t n = 0; n < out.size(); ++n) {
    double s = 0.0;  // ln 1
    if (n >= 2) {
      for (std::size_t k = n; k >= 1; --k) s = s + logs[k];
    }
    out[n] = s;
  }
}

}  // namespace rillmark
