#include "solutions/aquitard.hpp"

#include <array>
#include <cmath>

#include "numerics/bessel_i0.hpp"
#include "numerics/experf.hpp"
#include "numerics/factorials.hpp"
#include "numerics/incomplete_gamma.hpp"
#include "numerics/int_power.hpp"

namespace rillmark {
namespace {

// The first factor's pi is stored in single precision: that value widened
// to double, and the square root of the widened value (these are not the
// double-precision constants of <numbers>).
constexpr double kSinglePi = 3.1415927410125732;
constexpr double kSqrtSinglePi = 1.772453875567027;
// |q| at and above which the first factor takes its asymptotic form.
constexpr double kFormSwitch = 3.0;
// 10^-10 in single precision: below it the upper layer leaks nothing.
constexpr double kNoLeakage = 1.000000013351432e-10;
// e^-v I0(2 sqrt(ab)) is dropped from v = 80 on.
constexpr double kBesselBound = 80.0;
constexpr double kSeriesStop = 1e-10;
constexpr int kMaxTerms = 100;
// The series asks for P(2n + 1, v), n < 100: terms x^k/k! up to k = 198.
constexpr int kMaxPower = 2 * kMaxTerms - 2;

// ln k! and the central binomial coefficients of the series, taken once from
// the routines themselves so that every value has the same bits.
struct SeriesTables {
  std::array<double, kMaxPower + 1> factln;
  std::array<double, kMaxTerms> icbin;
};

SeriesTables make_series_tables() {
  SeriesTables t{};
  factln_table(t.factln);
  for (int n = 0; n < kMaxTerms; ++n) t.icbin[n] = ICBIN(n);
  return t;
}

const SeriesTables kTables = make_series_tables();

// x^k/k! exactly as the incomplete gamma function forms it.
inline double poisson_term(int k, double x, double log_x) {
  return incomplete_gamma_term(k, x, log_x, [](int j) { return kTables.factln[j]; });
}

}  // namespace

double TDIM(const AquitardTerms& p, double t) {
  return (p.trans * t) / ((p.xwell * p.xwell) * p.stor);
}

double AQFAC1(double rlam, double u, double tdim) {
  const double s = std::sqrt(tdim);
  const double q = 1.0 / (s * (2.0 * u)) + rlam * u * s / 2.0;
  const double e1 = std::exp(-1.0 / ((4.0 * tdim) * (u * u)));
  if (std::fabs(q) < kFormSwitch) {
    const double a = (tdim * u * u) * (rlam * rlam) / 4.0 + rlam / 2.0;
    return e1 * std::sqrt(tdim / kSinglePi) - (u * tdim * rlam / 2.0) * EXPERF(a, q);
  }
  // e^(q^2) erfc(q) by its asymptotic expansion, with the correction terms
  // added from the largest down.
  const double qq = q * q;
  const double series = ((-3.0 / (qq * 2.0) + 1.0) + 15.0 / ((qq * qq) * 4.0)) +
                        (-105.0 / ((qq * qq * qq) * 8.0));
  // c = 2 lambda u^4 t^2 / (1 + lambda u^2 t)^2 tends to 0 with lambda; the
  // form written for nonzero lambda would give 0 * inf there.
  double c = 0.0;
  if (rlam != 0.0) c = 2.0 / (rlam * ipow(1.0 / ((tdim * rlam) * (u * u)) + 1.0, 2));
  return (e1 / ((2.0 * u) * q * kSqrtSinglePi)) * (series * c + 1.0);
}

// The series sum over n of C(2n, n) P(2n + 1, v) rho^(2n). Successive orders
// of P share their partial sums x^k/k! (each is a prefix of the next), so the
// sum is carried from one order to the next and extended by two terms, in
// the same order of additions as a fresh evaluation; e^-v and ln v are taken
// once. Two cases need no partial sums at all, with no change to any bit:
// - e^-v is 0 (v above about 745): 1 - s * 0 is exactly 1 for every finite
//   s, and an infinite s gives 1 as well, so every P is 1;
// - once the partial sum is infinite for v >= 0, the terms are non-negative,
//   it stays infinite, and every later P is 1. (Up to order 199 the sum
//   overflows only where e^-v is already 0, so the first case covers this
//   one in practice.)
double AQFAC2(double rkap, double eps, double u, double tdim, int* series_terms) {
  const double a = ((eps * rkap) * tdim) * (1.0 - u * u);
  const double b = (tdim * rkap) * (u * u);
  if (std::fabs(rkap) <= kNoLeakage) {
    if (series_terms != nullptr) *series_terms = 0;
    return 0.0;
  }
  const double v = a + b;
  const double exp_minus_v = std::exp(-v);
  double x = 0.0;
  if (v < kBesselBound) x = exp_minus_v * BESI0(2.0 * std::sqrt(a * b));
  const double r = std::sqrt(a * b) / v;
  const float rho = static_cast<float>(r);

  bool p_is_one = exp_minus_v == 0.0;
  const double log_v = p_is_one ? 0.0 : std::log(v);
  double partial = 1.0;  // sum of v^k/k! for k < 2n + 1
  double sum = 0.0;
  int n = 0;
  for (; n < kMaxTerms; ++n) {
    double p = 1.0;
    if (!p_is_one) {
      if (n == 1) {
        partial = (1.0 + v) + v * v / 2.0;
      } else if (n >= 2) {
        partial = partial + poisson_term(2 * n - 1, v, log_v);
        partial = partial + poisson_term(2 * n, v, log_v);
      }
      p = incomplete_gamma_finish(partial, exp_minus_v);
      p_is_one = std::isinf(partial) && v >= 0.0;
    }
    const double term = kTables.icbin[n] * p * ipow_single(rho, 2 * n);
    sum = sum + term;
    if (std::fabs(term) < kSeriesStop) {
      ++n;
      break;
    }
  }
  if (series_terms != nullptr) *series_terms = n;
  return 0.5 * ((1.0 - x) + sum * (b - a) / v);
}

double AQTERM(const AquitardTerms& p, double t_days) {
  const double t = TDIM(p, t_days);
  // At time 0 the first factor vanishes at every node and the second is 0/0.
  if (t == 0.0) return 0.0;
  double integral = 0.0;
  for (int k = 0; k < 7; ++k) {
    const double u = GLNODE[k] * 0.5 + 0.5;
    const double f1 = AQFAC1(p.rlam, u, t);
    const double f2 = AQFAC2(p.rkap, p.eps, u, t);
    integral = f1 * f2 * GLWGHT[k] + integral;
  }
  if (integral < 0.0) integral = 0.0;
  return 0.5 * p.rlam * integral;
}

}  // namespace rillmark
