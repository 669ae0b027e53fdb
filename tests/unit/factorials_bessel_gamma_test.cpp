#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/bessel_i0.hpp"
#include "numerics/factorials.hpp"
#include "numerics/incomplete_gamma.hpp"

namespace rillmark {
namespace {

TEST(Ifact, SmallArgumentsAndTheInt32Limit) {
  const struct {
    int n, expected;
  } cases[] = {{-7, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 6}, {5, 120}, {11, 39916800},
               {12, 479001600}};
  for (const auto& c : cases) EXPECT_EQ(IFACT(c.n), c.expected) << c.n;
}

// (2n)!/(n!)^2 for n = 0..99 as the nearest double of the exact integer,
// generated with exact integer arithmetic:
//   [repr(float(math.comb(2*n, n))) for n in range(100)]
constexpr double kExactCentralBinomial[100] = {
    1.0, 2.0, 6.0, 20.0, 70.0, 252.0, 924.0, 3432.0, 12870.0, 48620.0, 184756.0, 705432.0,
    2704156.0, 10400600.0, 40116600.0, 155117520.0, 601080390.0, 2333606220.0, 9075135300.0,
    35345263800.0, 137846528820.0, 538257874440.0, 2104098963720.0, 8233430727600.0,
    32247603683100.0, 126410606437752.0, 495918532948104.0, 1946939425648112.0,
    7648690600760440.0, 3.006726649954104e+16, 1.1826458156486142e+17, 4.6542835325526106e+17,
    1.8326241409425905e+18, 7.219428434016266e+18, 2.8453041475240575e+19,
    1.1218627781666285e+20, 4.425125402768368e+20, 1.746130564335626e+21,
    6.892620648693261e+21, 2.721701486919903e+22, 1.0750720873333618e+23,
    4.2478458084879175e+23, 1.678910486211891e+24, 6.637553085023755e+24,
    2.624850538168485e+25, 1.0382742128755342e+26, 4.107954494420592e+26,
    1.6257011403451703e+27, 6.435067013866298e+27, 2.547761225898086e+28,
    1.008913445455642e+29, 3.996088548667445e+29, 1.5830658481259492e+30,
    6.272525058612252e+30, 2.485778449153744e+31, 9.852721853009386e+31, 3.905900448871578e+32,
    1.5486552656929414e+33, 6.141219157058216e+33, 2.435669970765462e+34,
    9.661490884036332e+34, 3.832919334322611e+35, 1.5208034778118745e+36,
    6.034934435761406e+36, 2.3951146041928085e+37, 9.50676258279607e+37, 3.77389666165541e+38,
    1.4982933014930433e+39, 5.94910575592826e+39, 2.3623985175715117e+40,
    9.382096969784004e+40, 3.726410345745196e+41, 1.480212998448786e+42, 5.880298213015726e+42,
    2.3362265873332747e+43, 9.282606973670878e+43, 3.688614876379744e+44,
    1.465865132691171e+45, 5.825874245311064e+45, 2.315600649402119e+46, 9.204512581373423e+46,
    3.6590778409904226e+47, 1.4547065562961925e+48, 5.7837730551535365e+48,
    2.2997383338348585e+49, 9.144841845131556e+49, 3.6366696639941765e+50,
    1.4463077054505576e+51, 5.752360192132899e+51, 2.288017424736007e+52,
    9.101224867283229e+52, 3.6204872548972843e+53, 1.4403242774917458e+54,
    5.730322394321999e+54, 2.2799367824217316e+55, 9.07174846058331e+55,
    3.6097999082737757e+56, 1.4364770769006983e+57, 5.7165924488905345e+57,
    2.2750883079422935e+58,
};

TEST(Icbin, NearestDoubleOfTheExactValueForEveryN) {
  for (int n = 0; n < 100; ++n) EXPECT_EQ(ICBIN(n), kExactCentralBinomial[n]) << n;
  EXPECT_EQ(ICBIN(0), 1.0);
  EXPECT_EQ(ICBIN(7), 3432.0);
  EXPECT_EQ(ICBIN(18), 9075135300.0);
  EXPECT_EQ(ICBIN(99), 2.2750883079422935e58);
}

TEST(Icbin, OutsideTheTable) {
  EXPECT_EQ(ICBIN(-1), 1.0);
  // C(200, 100) and C(300, 150).
  EXPECT_NEAR(ICBIN(100), 9.054851465610328e58, 1e-14 * 9.054851465610328e58);
  EXPECT_NEAR(ICBIN(150), 9.375970277282745e88, 1e-14 * 9.375970277282745e88);
}

TEST(Factln, LogFactorial) {
  EXPECT_EQ(FACTLN(-3), 0.0);
  EXPECT_EQ(FACTLN(0), 0.0);
  EXPECT_EQ(FACTLN(1), 0.0);
  EXPECT_EQ(FACTLN(2), std::log(2.0));
  // ln 12!, ln 50!, ln 198! to 40 digits.
  EXPECT_NEAR(FACTLN(12), 19.987214495661886149517362387, 2e-15 * 19.99);
  EXPECT_NEAR(FACTLN(50), 148.47776695177303206753719385, 1e-14 * 148.5);
  EXPECT_NEAR(FACTLN(198), 852.64036500113294442284328037, 1e-14 * 852.7);
}

TEST(Factln, TableHasTheBitsOfEachCall) {
  std::vector<double> table(250, -1.0);
  factln_table(table);
  for (int n = 0; n < 250; ++n) EXPECT_EQ(table[n], FACTLN(n)) << n;  // exact equality
}

// The approximation carries single-precision coefficients widened to double,
// so its last bits are a property of those stored values and of the order of
// evaluation. These bits come from an independent transcription of the
// handbook polynomials in double precision (powers by successive
// multiplication, terms in ascending powers).
TEST(Besi0, StoredCoefficientsFixTheBits) {
  const struct {
    double x, expected;
  } cases[] = {
      {0.0, 1.0},
      {0.5, 1.0634833431984485},
      {1.3, 1.4692777908118035},
      {-2.0, 2.2795852988379233},
      {3.75, 9.118945820680237},
      {-3.75, 9.118945820680237},
      {std::nextafter(3.75, 4.0), 9.11894625202607},
      {10.0, 2815.716746616527},
      {79.0, 9.163301742265812e+32},
  };
  for (const auto& c : cases) EXPECT_EQ(BESI0(c.x), c.expected) << c.x;
}

// Against I0 itself: the handbook bounds the error by 1.6e-7 (inner form)
// and by 1.9e-7 on sqrt(x) e^-x I0(x) (outer form).
TEST(Besi0, WithinTheApproximationErrorOfI0) {
  const struct {
    double x, i0;
  } cases[] = {
      {1.0, 1.2660658777520083356},
      {-1.0, 1.2660658777520083356},
      {3.75, 9.1189458608445666907},
      {10.0, 2815.7166284662544715},
      {79.0, 9.1633056497510189588e32},
  };
  for (const auto& c : cases) EXPECT_NEAR(BESI0(c.x) / c.i0, 1.0, 6e-7) << c.x;
}

TEST(Besi0, FormsMeetAtTheBound) {
  EXPECT_EQ(BESI0(3.75), BESI0(-3.75));
  const double inner = BESI0(3.75);
  const double outer = BESI0(std::nextafter(3.75, 4.0));
  const double step = outer / inner - 1.0;
  EXPECT_GT(step, 3e-8);  // a visible step of about 5 parts in 10^8
  EXPECT_LT(step, 7e-8);
}

TEST(Besi0, RefusesArgumentsBelowTheRange) {
  EXPECT_NO_THROW(BESI0(-3.75));
  EXPECT_THROW(BESI0(std::nextafter(-3.75, -4.0)), BesselArgumentError);
  EXPECT_THROW(BESI0(-3.76), BesselArgumentError);
  EXPECT_THROW(BESI0(-std::numeric_limits<double>::infinity()), BesselArgumentError);
  EXPECT_THROW(BESI0(std::numeric_limits<double>::quiet_NaN()), BesselArgumentError);
}

TEST(Gaminp, LowOrdersAreTheClosedForms) {
  for (double x : {0.0, 1e-3, 0.5, 2.0, 30.0, 700.0}) {
    EXPECT_EQ(GAMINP(1, x), 1.0 - std::exp(-x)) << x;
    EXPECT_EQ(GAMINP(2, x), 1.0 - (1.0 + x) * std::exp(-x)) << x;
  }
}

// P(m, x) to 20 digits, computed by arbitrary-precision quadrature. The
// cases cross the change to logarithmic terms at k = 12 and include a value
// near 0 where 1 - s e^-x cancels (its absolute error stays near 1e-16).
TEST(Gaminp, ReferenceValues) {
  const struct {
    int m;
    double x, expected, abs_tol;
  } cases[] = {
      {1, 0.5, 0.39346934028736657640, 1e-16},
      {2, 0.5, 0.090204010431049864594, 1e-16},
      {12, 10.0, 0.30322385369689331181, 1e-15},
      {13, 10.0, 0.20844352360512566106, 1e-15},
      {21, 25.0, 0.81450769730585827320, 1e-14},
      {51, 30.0, 0.00029801298182676878366, 1e-14},
      {199, 150.0, 0.000077147589579794481834, 1e-13},
  };
  for (const auto& c : cases) EXPECT_NEAR(GAMINP(c.m, c.x), c.expected, c.abs_tol) << c.m << " " << c.x;
}

TEST(Gaminp, ZeroAtTheOriginAndNeverNegative) {
  for (int m = 1; m <= 199; ++m) {
    EXPECT_EQ(GAMINP(m, 0.0), 0.0) << m;
    for (double x : {1e-3, 0.1, 1.0, 5.0, 20.0}) {
      const double p = GAMINP(m, x);
      EXPECT_GE(p, 0.0) << m << " " << x;
      EXPECT_LE(p, 1.0) << m << " " << x;
    }
  }
}

// Where the partial sum overflows, P is 1 to double precision; the result
// must be 1, not 1 - inf * 0 (a not-a-number) nor a clamped -inf.
TEST(Gaminp, OverflowingPartialSumGivesOne) {
  EXPECT_EQ(GAMINP(199, 2700.0), 1.0);
  EXPECT_EQ(GAMINP(199, 3000.0), 1.0);
  EXPECT_EQ(GAMINP(199, 1e6), 1.0);
  EXPECT_EQ(GAMINP(199, std::numeric_limits<double>::infinity()), 1.0);
  // e^-720 is still a subnormal here, so the unmended form would be -inf.
  EXPECT_EQ(GAMINP(2000, 720.0), 1.0);
  // Just below the overflow the ordinary form gives 1 too.
  EXPECT_EQ(GAMINP(199, 2600.0), 1.0);
}

}  // namespace
}  // namespace rillmark
