#pragma once
// A fast erfc and scaled erfc for the library's solutions: one formula for
// every x >= 0, Horner's rule and an exponential of its own, no branch
// (only selections between values already formed), so that a loop over an
// array of arguments vectorises. The console program keeps EXPERF.
//
// With t = 2 / (2 + x) and s = 2t - 1 = (2 - x) / (2 + x),
//     erfc(x) = t e^(-x^2 + G(s)),
// G a polynomial of degree 28 fitted by src/numerics/fast_erfc_fit.py (50-digit
// Chebyshev interpolation of ln(erfcx(x) / t) over all x >= 0; the dropped
// terms sum to 3.3e-18, Horner's rule in double adds at most 2.4e-16, the
// four interleaved chains below a little more). x^2 is
// carried as the exact sum of two doubles (Dekker's product), and the
// exponential takes that sum, so the large exponent costs no digits.
//
// Measured error against tests/accuracy/fast_erfc.tsv (mpmath, 80 digits;
// tests/unit/fast_erfc_test.cpp holds the bounds in brackets), x from -6
// to 27 and a from -700 to 700:
//   erfc(x) where the value is >= 2^-1022: at most 5.9e-16 relative [7e-16];
//   erfcx(x), x from 1e-3 to 1e8: at most 4.5e-16 relative [7e-16];
//   e^a erfc(x): as erfc, plus the rounding of a - x^2 (about |a| 2^-53
//   relative): 3.7e-14 at a = 700 [7e-16 + |a| 1.2e-16].
// Values below about 3e-308 (x above 26.5 in erfc) are returned as 0.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/platform.hpp"

namespace rillmark::fast {
namespace detail {

// ln(erfcx(x) / t) in ascending powers of s (fast_erfc_fit.py).
inline constexpr double kG[29] = {
    -0.6717940840566923,
    0.6726432239776567,
    0.04734330684190441,
    -0.0468956102311753,
    -0.009872689366388684,
    0.008824938557060623,
    0.001758933557766382,
    -0.002345812500482853,
    -0.0001462468629421063,
    0.000673678795580235,
    -9.373503465815823e-05,
    -0.0001743029472030762,
    7.140103219748502e-05,
    3.17451797494374e-05,
    -3.0187948093951486e-05,
    1.3772664134464417e-07,
    8.562779099386524e-06,
    -2.947986876998259e-06,
    -1.2725805279147717e-06,
    1.2500276612569754e-06,
    -1.6817283194044123e-07,
    -2.495832761719667e-07,
    1.5307318366323928e-07,
    1.4448658046252676e-09,
    -3.9024931626661816e-08,
    1.1172352263623759e-08,
    4.013877704214506e-09,
    -1.8902306008944537e-09,
    6.714920393601979e-12,
};

// The polynomial of the coefficients of residue J of the power mod 4,
// P_J(u) = kG[J] + kG[J + 4] u + ... (u = s^4), by Horner's rule from the
// top coefficient (kG[28] for J = 0, kG[24 + J] for the others). The loop
// has a fixed count and is unrolled, so that a loop calling it has no inner
// loop and vectorises.
template <int J>
inline constexpr int kTop = J == 0 ? 28 : 24 + J;

template <int J>
inline double residue_polynomial(double u) {
  double p = kG[kTop<J>];
RILLMARK_UNROLL_8
  for (int k = kTop<J> - 4; k >= J; k -= 4) p = p * u + kG[k];
  return p;
}

// G = (P0 + s P1) + s^2 (P2 + s P3): four independent chains of at most 7
// steps instead of one of 28.
inline double g_of(double s) {
  const double s2 = s * s;
  const double s4 = s2 * s2;
  const double p0 = residue_polynomial<0>(s4);
  const double p1 = residue_polynomial<1>(s4);
  const double p2 = residue_polynomial<2>(s4);
  const double p3 = residue_polynomial<3>(s4);
  return (p0 + s * p1) + s2 * (p2 + s * p3);
}

// x * x = hi + lo exactly (Dekker; exact since -ffp-contract=off keeps
// every product rounded once).
struct Square {
  double hi, lo;
};
inline Square exact_square(double x) {
  const double c = 134217729.0 * x;  // 2^27 + 1
  const double xh = c - (c - x);
  const double xl = x - xh;
  const double hi = x * x;
  const double lo = ((xh * xh - hi) + 2.0 * xh * xl) + xl * xl;
  return {hi, lo};
}

// e^(hi + lo), lo small against hi. Reduction by n ln 2 in two parts
// (ln 2's leading part has 32 trailing zero bits, so n ln2_hi is exact),
// e^r by its Taylor polynomial of degree 13 on |r| <= ln(2)/2 (truncation
// below 4e-18 relative), the power of two built in the exponent bits.
// Below -708 the result is 0, above 709.78 it is +infinity; NaN stays NaN.
inline double exp_two_part(double hi, double lo) {
  constexpr double kLog2e = 1.4426950408889634;
  constexpr double kShifter = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
  constexpr double kLn2Hi = 6.93147180369123816490e-01;
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  constexpr double kLowest = -708.0;
  constexpr double kHighest = 709.782712893384;
  const double y = hi + lo;
  double yc = y < kLowest ? kLowest : y;
  yc = yc > kHighest ? kHighest : yc;
  const double kd = yc * kLog2e + kShifter;
  const double n = kd - kShifter;
  const double r = (hi - n * kLn2Hi) + (lo - n * kLn2Lo);
  // e^r = E(r^2) + r O(r^2), two chains of Horner's rule in r^2.
  const double r2 = r * r;
  double even = 1.0 / 479001600.0;  // 1/12!
  even = even * r2 + 1.0 / 3628800.0;
  even = even * r2 + 1.0 / 40320.0;
  even = even * r2 + 1.0 / 720.0;
  even = even * r2 + 1.0 / 24.0;
  even = even * r2 + 0.5;
  double odd = 1.0 / 6227020800.0;  // 1/13!
  odd = odd * r2 + 1.0 / 39916800.0;
  odd = odd * r2 + 1.0 / 362880.0;
  odd = odd * r2 + 1.0 / 5040.0;
  odd = odd * r2 + 1.0 / 120.0;
  odd = odd * r2 + 1.0 / 6.0;
  odd = odd * r2 + 1.0;
  const double p = 1.0 + (even * r2 + r * odd);
  // 2^(n-1), so that n = 1024 (y near the top) still has a finite scale.
  const std::uint64_t bits =
      (std::bit_cast<std::uint64_t>(kd) - std::bit_cast<std::uint64_t>(kShifter) + 1022u) << 52;
  const double scaled = (p * 2.0) * std::bit_cast<double>(bits);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  return y < kLowest ? 0.0 : (y > kHighest ? kInfinity : scaled);
}

// P_J (as residue_polynomial) at x and y, with the divided difference
// P_J[x, y] run beside Horner's rule (P[x, y] = P'[x, y] x + P'(y) for
// P = P' u + c).
struct AtTwo {
  double at_x, at_y, divided;
};
template <int J>
inline AtTwo residue_polynomial_at_two(double x, double y) {
  double px = kG[kTop<J>], py = kG[kTop<J>], d = 0.0;
RILLMARK_UNROLL_8
  for (int k = kTop<J> - 4; k >= J; k -= 4) {
    d = d * x + py;
    px = px * x + kG[k];
    py = py * y + kG[k];
  }
  return {px, py, d};
}

// G(b) and G[a, b] = (G(a) - G(b)) / (a - b) without the subtraction: for
// f(u) = Q(u^2) + u R(u^2),
//     f[x, y] = (x + y) (Q[x^2, y^2] + y R[x^2, y^2]) + R(x^2),
// applied once in s (G = E(s^2) + s O(s^2)) and once in s^2 (E = P0 + u P2,
// O = P1 + u P3, u = s^2).
struct ValueAndDivided {
  double at_b, divided;
};
inline ValueAndDivided g_and_divided_difference(double a, double b) {
  const double a2 = a * a, b2 = b * b;
  const double a4 = a2 * a2, b4 = b2 * b2;
  const AtTwo p0 = residue_polynomial_at_two<0>(a4, b4);
  const AtTwo p1 = residue_polynomial_at_two<1>(a4, b4);
  const AtTwo p2 = residue_polynomial_at_two<2>(a4, b4);
  const AtTwo p3 = residue_polynomial_at_two<3>(a4, b4);
  const double even_divided = (a2 + b2) * (p0.divided + b2 * p2.divided) + p2.at_x;
  const double odd_divided = (a2 + b2) * (p1.divided + b2 * p3.divided) + p3.at_x;
  const double odd_at_a = p1.at_x + a2 * p3.at_x;
  const double at_b = (p0.at_y + b * p1.at_y) + b2 * (p2.at_y + b * p3.at_y);
  return {at_b, (a + b) * (even_divided + b * odd_divided) + odd_at_a};
}

// e^y - 1 for y <= 0 (or NaN): below |y| = 0.35 y times the Taylor
// polynomial of (e^y - 1) / y to degree 12 (truncation below 2e-17
// relative), beyond it e^y - 1 (e^y <= 0.71: the subtraction costs under
// 1.3 bits).
inline double expm1_nonpositive(double y) {
  const double y2 = y * y;
  double even = 1.0 / 6227020800.0;  // 1/13!
  even = even * y2 + 1.0 / 39916800.0;
  even = even * y2 + 1.0 / 362880.0;
  even = even * y2 + 1.0 / 5040.0;
  even = even * y2 + 1.0 / 120.0;
  even = even * y2 + 1.0 / 6.0;
  even = even * y2 + 1.0;
  double odd = 1.0 / 479001600.0;  // 1/12!
  odd = odd * y2 + 1.0 / 3628800.0;
  odd = odd * y2 + 1.0 / 40320.0;
  odd = odd * y2 + 1.0 / 720.0;
  odd = odd * y2 + 1.0 / 24.0;
  odd = odd * y2 + 0.5;
  const double small = y * (even + y * odd);
  const double large = exp_two_part(y, 0.0) - 1.0;
  return y > -0.35 ? small : large;
}

// Beyond this the argument is held (erfc is 0 long before); NaN passes.
inline constexpr double kArgumentCap = 1e150;

}  // namespace detail

// e^(a_hi + a_lo) erfc(x) for x >= 0 (or NaN), the exponent given as two
// parts of which a_lo is small.
inline double exp_erfc_nonnegative(double a_hi, double a_lo, double x) {
  const double xc = x > detail::kArgumentCap ? detail::kArgumentCap : x;
  const double inv = 1.0 / (2.0 + xc);
  const double t = 2.0 * inv;
  const double s = (2.0 - xc) * inv;
  const detail::Square sq = detail::exact_square(xc);
  return t * detail::exp_two_part(a_hi - sq.hi, (detail::g_of(s) - sq.lo) + a_lo);
}

// erfc(x) for x >= 0 (or NaN).
inline double erfc_nonnegative(double x) { return exp_erfc_nonnegative(0.0, 0.0, x); }

// erfc(sqrt(q)) for q >= 0 (or NaN), where the caller has the square q of
// the argument: e^-q is then formed from q itself, with no product to carry
// (the open-stream fraction, q = d^2 / (4 D t)).
inline double erfc_of_sqrt(double q) {
  const double x = std::sqrt(q);
  const double xc = x > detail::kArgumentCap ? detail::kArgumentCap : x;
  const double inv = 1.0 / (2.0 + xc);
  return (2.0 * inv) * detail::exp_two_part(-q, detail::g_of((2.0 - xc) * inv));
}

// erfcx(x) = e^(x^2) erfc(x) for x >= 0.
inline double erfcx_nonnegative(double x) {
  const double xc = x > detail::kArgumentCap ? detail::kArgumentCap : x;
  const double inv = 1.0 / (2.0 + xc);
  return (2.0 * inv) * detail::exp_two_part(detail::g_of((2.0 - xc) * inv), 0.0);
}

// erfc(x) for every x: 2 - erfc(-x) below 0.
inline double erfc(double x) {
  const double r = erfc_nonnegative(x < 0.0 ? -x : x);
  return x < 0.0 ? 2.0 - r : r;
}

// e^a erfc(x) as one value (finite where e^a alone would overflow).
double exp_erfc(double a, double x);

// erfc(z) - e^((z+h)^2 - z^2) erfc(z + h) for z >= 0, h >= 0: the
// difference of the semipervious-boundary solutions, without forming the
// exponent 2zh + h^2 and without cancellation. The second term is
// e^(-z^2) erfcx(w), w = z + h, so the difference is
//     erfc(z) (1 - erfcx(w) / erfcx(z)) = erfc(z) (u - (e^dG - 1)) / (1 + u),
// u = h / (2 + z) (from t_w / t_z = 1 / (1 + u)) and dG = G(s_w) - G(s_z)
// <= 0 formed as (s_w - s_z) G[s_w, s_z] with s_w - s_z = -4h / ((2+w)(2+z)):
// two terms of one sign, each with its relative accuracy however near w is
// to z. No branch, so that a loop over times vectorises. Measured: at most
// 1.5e-15 relative [2e-15] for h from 1e-14 to 4e12, z from 0 to 26.
inline double erfc_shifted_difference(double z, double h) {
  const double hc = h > detail::kArgumentCap ? detail::kArgumentCap : h;
  const double zc = z > detail::kArgumentCap ? detail::kArgumentCap : z;
  const double w = zc + hc;
  const double inv_z = 1.0 / (2.0 + zc);
  const double inv_w = 1.0 / (2.0 + w);
  const double sz = (2.0 - zc) * inv_z;
  const double sw = (2.0 - w) * inv_w;
  const detail::ValueAndDivided g = detail::g_and_divided_difference(sw, sz);
  const detail::Square zz = detail::exact_square(zc);
  const double first = (2.0 * inv_z) * detail::exp_two_part(-zz.hi, g.at_b - zz.lo);
  const double dg = (-4.0 * hc * inv_w * inv_z) * g.divided;
  const double u = hc * inv_z;
  return first * ((u - detail::expm1_nonpositive(dg)) / (1.0 + u));
}

}  // namespace rillmark::fast
