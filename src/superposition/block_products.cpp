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

using Vec = platform::Vec4;

// Four complex values at p (eight doubles) as their real and imaginary
// parts, in the order 0, 2, 1, 3.
inline void split(const double* p, Vec& re, Vec& im) {
  Vec lo, hi;
  platform::load(lo, p);
  platform::load(hi, p + 4);
  platform::unpack(lo, hi, re, im);
}

// The inverse of split().
inline void join(const Vec& re, const Vec& im, double* p) {
  Vec lo, hi;
  platform::unpack(re, im, lo, hi);
  platform::store(p, lo);
  platform::store(p + 4, hi);
}

// Four products at once, lane by lane the operations of product().
inline void products(const double* a, const double* b, Vec& re, Vec& im) {
  Vec ar, ai, br, bi;
  split(a, ar, ai);
  split(b, br, bi);
  re = ar * br - ai * bi;
  im = ar * bi + ai * br;
}

}  // namespace

// Each value is 0 + the products for q = 0, 1, ... in turn, summed in
// registers (the same sums as into y term by term).
RILLMARK_CPU_CLONES
void multiply_accumulate(const std::complex<double>* const* a, const std::complex<double>* const* b,
                         std::size_t terms, std::size_t count, std::complex<double>* y) {
  auto* yd = reinterpret_cast<double*>(y);
  std::size_t k = 0;
  // Eight values at a time, their sums in registers.
  for (; k + 16 <= 2 * count; k += 16) {
    Vec re0 = {0.0, 0.0, 0.0, 0.0}, im0 = re0, re1 = re0, im1 = re0;
    for (std::size_t q = 0; q < terms; ++q) {
      const auto* aq = reinterpret_cast<const double*>(a[q]) + k;
      const auto* bq = reinterpret_cast<const double*>(b[q]) + k;
      Vec pr0, pi0, pr1, pi1;
      products(aq, bq, pr0, pi0);
      products(aq + 8, bq + 8, pr1, pi1);
      re0 = re0 + pr0;
      im0 = im0 + pi0;
      re1 = re1 + pr1;
      im1 = im1 + pi1;
    }
    join(re0, im0, yd + k);
    join(re1, im1, yd + k + 8);
  }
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
  for (; k + 8 <= 2 * count; k += 8) {
    Vec re, im;
    products(ad + k, bd + k, re, im);
    join(re, im, ad + k);
  }
  for (; k < 2 * count; k += 2) {
    double re, im;
    product(ad + k, bd + k, re, im);
    ad[k] = re;
    ad[k + 1] = im;
  }
}

}  // namespace rillmark::superposition
