#include "superposition/block_products.hpp"

#include "base/platform.hpp"


namespace rillmark::superposition {
namespace {

// One product on the real and imaginary parts, (a_r b_r - a_i b_i) +
// i (a_r b_i + a_i b_r), with no fused operations.
inline void product(const double* a, const double* b, double& re, double& im) {
  re = a[0] * b[0] - a[1] * b[1];
  im = a[0] * b[1] + a[1] * b[0];
}

#if RILLMARK_HAS_CPU_CLONES
using Vec = platform::Vec4;
using Lanes = long long __attribute__((vector_size(4 * sizeof(long long))));

// Two products at once on the four doubles of two complex values: the real
// lanes a_r b_r + a_i (-b_i), the imaginary ones a_r b_i + a_i b_r. A
// difference is the sum of the value negated, and the negation is exact,
// so each lane is the bits of product() above. Through an argument rather
// than a returned value (a vector of 32 bytes returned from the baseline
// clone would change the calling convention).
inline void products(const double* a, const double* b, Vec& out) {
  Vec x, y;
  platform::load(x, a);
  platform::load(y, b);
  const Vec real_parts = __builtin_shuffle(x, Lanes{0, 0, 2, 2});
  const Vec imaginary_parts = __builtin_shuffle(x, Lanes{1, 1, 3, 3});
  const Vec swapped = __builtin_shuffle(y, Lanes{1, 0, 3, 2}) * Vec{-1.0, 1.0, -1.0, 1.0};
  out = real_parts * y + imaginary_parts * swapped;
}
#endif

}  // namespace

// Each value is 0 + the products for q = 0, 1, ... in turn, summed in
// registers (the same sums as into y term by term).
RILLMARK_CPU_CLONES
void multiply_accumulate(const std::complex<double>* const* a, const std::complex<double>* const* b,
                         std::size_t terms, std::size_t count, std::complex<double>* y) {
  auto* yd = reinterpret_cast<double*>(y);
  std::size_t k = 0;
#if RILLMARK_HAS_CPU_CLONES
  // Four vectors of sums at a time, whose chains of additions overlap.
  for (; k + 16 <= 2 * count; k += 16) {
    Vec s0 = {0.0, 0.0, 0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
    for (std::size_t q = 0; q < terms; ++q) {
      const auto* aq = reinterpret_cast<const double*>(a[q]) + k;
      const auto* bq = reinterpret_cast<const double*>(b[q]) + k;
      Vec p0, p1, p2, p3;
      products(aq, bq, p0);
      products(aq + 4, bq + 4, p1);
      products(aq + 8, bq + 8, p2);
      products(aq + 12, bq + 12, p3);
      s0 = s0 + p0;
      s1 = s1 + p1;
      s2 = s2 + p2;
      s3 = s3 + p3;
    }
    platform::store(yd + k, s0);
    platform::store(yd + k + 4, s1);
    platform::store(yd + k + 8, s2);
    platform::store(yd + k + 12, s3);
  }
  for (; k + 4 <= 2 * count; k += 4) {
    Vec sum = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t q = 0; q < terms; ++q) {
      Vec p;
      products(reinterpret_cast<const double*>(a[q]) + k, reinterpret_cast<const double*>(b[q]) + k, p);
      sum = sum + p;
    }
    platform::store(yd + k, sum);
  }
#endif
  for (; k < 2 * count; k += 2) {
    double sum_re = 0.0, sum_im = 0.0;
    for (std::size_t q = 0; q < terms; ++q) {
      double re, im;
      product(reinterpret_cast<const double*>(a[q]) + k, reinterpret_cast<const double*>(b[q]) + k, re, im);
      sum_re = sum_re + re;
      sum_im = sum_im + im;
    }
    yd[k] = sum_re;
    yd[k + 1] = sum_im;
  }
}

RILLMARK_CPU_CLONES
void multiply_in_place(std::complex<double>* a, const std::complex<double>* b, std::size_t count) {
  auto* ad = reinterpret_cast<double*>(a);
  const auto* bd = reinterpret_cast<const double*>(b);
  std::size_t k = 0;
#if RILLMARK_HAS_CPU_CLONES
  for (; k + 4 <= 2 * count; k += 4) {
    Vec p;
    products(ad + k, bd + k, p);
    platform::store(ad + k, p);
  }
#endif
  for (; k < 2 * count; k += 2) {
    double re, im;
    product(ad + k, bd + k, re, im);
    ad[k] = re;
    ad[k + 1] = im;
  }
}

}  // namespace rillmark::superposition
