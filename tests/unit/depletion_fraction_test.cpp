#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "input/run_record.hpp"
#include "solutions/depletion_fraction.hpp"

namespace rillmark {
namespace {

// XWELL 1000 ft and DIFFUS 0.5 ft2/s as read, in per-day units.
RUNREC diffusive(int isoln, double sleak) {
  RUNREC r;
  r.ISOLN = isoln;
  r.XWELL = 1000.0;
  r.DIFFUS = 0.5 * 86400.0;
  r.XSQDIF = r.XWELL * r.XWELL / r.DIFFUS;
  r.SLEAK = sleak;
  return r;
}

// XWELL 1000 ft, TRANS 0.1 ft2/s, STOR 0.2, SLEAK 0.0001 ft/s, per day.
RUNREC streambed() {
  RUNREC r;
  r.ISOLN = 2;
  r.XWELL = 1000.0;
  r.TRANS = 0.1 * 86400.0;
  r.DIFFUS = r.TRANS;
  r.STOR = 0.2;
  r.SLEAK = 0.0001 * 86400.0;
  return r;
}

struct Reference {
  double t, value;
};

void expect_reference(const RUNREC& r, std::initializer_list<Reference> refs) {
  for (const auto& ref : refs) {
    // The references carry six significant digits.
    EXPECT_NEAR(DEPFRC(r, ref.t), ref.value, 6e-6 * ref.value) << "code " << r.ISOLN << " t " << ref.t;
  }
}

TEST(DepletionFraction, ReferenceValues) {
  expect_reference(diffusive(0, 0.0), {{1, 0.000668777}, {10, 0.282004}, {100, 0.733701}});
  expect_reference(diffusive(1, 50.0), {{1, 0.000408059}, {2, 0.0120576}, {3, 0.0400280}});
  expect_reference(streambed(), {{1, 2.43928e-05}, {10, 0.0553164}, {100, 0.392343}});
}

TEST(DepletionFraction, NothingBeforeOrAtTimeZero) {
  for (int code : {0, 1, 2}) {
    RUNREC r = code == 2 ? streambed() : diffusive(code, 50.0);
    for (double x : {1000.0, 0.0}) {
      r.XWELL = x;
      r.XSQDIF = x * x / r.DIFFUS;
      EXPECT_EQ(DEPFRC(r, 0.0), 0.0) << code;
      EXPECT_EQ(DEPFRC(r, -3.0), 0.0) << code;
    }
  }
}

TEST(DepletionFraction, LimitingCases) {
  // A well at the stream: code 0 takes all of its water from the stream at once.
  RUNREC at_stream = diffusive(0, 0.0);
  at_stream.XWELL = 0.0;
  at_stream.XSQDIF = 0.0;
  EXPECT_EQ(DEPFRC(at_stream, 5.0), 1.0);
  // Code 2 without streambed conductance: both terms are equal.
  RUNREC sealed = streambed();
  sealed.SLEAK = 0.0;
  EXPECT_EQ(DEPFRC(sealed, 7.0), 0.0);
  // Codes outside 0..3.
  RUNREC other = diffusive(-1, 50.0);
  EXPECT_EQ(DEPFRC(other, 7.0), 0.0);
  other.ISOLN = 9;
  EXPECT_EQ(DEPFRC(other, 7.0), 0.0);
  // Approaching 1 from below for long times.
  for (int code : {0, 1, 2}) {
    const RUNREC r = code == 2 ? streambed() : diffusive(code, 50.0);
    const double f = DEPFRC(r, 1e7);
    EXPECT_LT(f, 1.0);
    EXPECT_GT(f, 0.99);
  }
}

}  // namespace
}  // namespace rillmark
