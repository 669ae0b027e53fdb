#include "plot/plot_field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "textio/number_format.hpp"

namespace rillmark::plot {
namespace {

using Kind = PlotValue::Kind;

struct Accepted {
  std::string_view field;
  Kind kind;
  double value;
};

TEST(PlotField, ReadsEveryFormTheRateAndDepletionColumnsHold) {
  const Accepted cases[] = {
      {"    0.5000", Kind::number, 0.5},
      {"   -0.5000", Kind::number, -0.5},
      {"    0.0000", Kind::number, 0.0},
      {"   -0.0000", Kind::number, -0.0},  // a tiny negative depletion
      {" 1234.5679", Kind::number, 1234.5679},
      {"99999.9999", Kind::number, 99999.9999},
      {"-9999.9999", Kind::number, -9999.9999},
      {"   10.0000", Kind::number, 10.0},
      {"**********", Kind::overflow, 0.0},
      {" NaN      ", Kind::not_a_number, 0.0},
      {" Infinity ", Kind::infinity, 0.0},
      {" -Infinity", Kind::minus_infinity, 0.0},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(std::string(c.field));
    const auto v = parse_f10_4(c.field);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->kind, c.kind);
    EXPECT_EQ(v->plotted(), c.kind == Kind::number);
    if (c.kind == Kind::number) {
      EXPECT_EQ(v->value, c.value);
      EXPECT_EQ(std::signbit(v->value), std::signbit(c.value));
    }
  }
}

TEST(PlotField, RefusesWhatTheProgramNeverWrites) {
  const std::string_view cases[] = {
      "0.5000    ",  // left-justified
      "    0.500 ",  // trailing blank
      "     0.500",  // three decimals
      "   0.50000",  // five decimals
      "   +0.5000",  // plus sign
      "   00.5000",  // leading zero
      "    -.5000",  // no zero before the point although there is room
      "     .5000",
      "    5.    ",
      "    1.2E+1",
      "  1,5000  ",
      " 1 234.567",
      "   - 0.500",
      "          ",  // blank
      "*********",   // nine columns
      "***********",
      "*****     ",
      "   NaN    ",  // NaN not after one blank
      " nan      ",
      " NaN",        // NaN not padded to the field
      "  Infinity",
      " Infinity",
      " +Infinity",
      "    0.5000\r",
      "\t   0.5000",
      "",
  };
  for (const std::string_view field : cases) {
    EXPECT_FALSE(parse_f10_4(field).has_value()) << '"' << field << '"';
  }
}

std::string written(double x) {
  std::string s;
  textio::put_F(s, 10, 4, x);
  return s;
}

// A negative value that rounds to zero is written "-0.0000" and reads as a
// negative zero, which writes without a sign: the one field that does not
// come back unchanged.
void expect_same_field(const PlotValue& v, const std::string& field) {
  if (field == "   -0.0000") {
    EXPECT_EQ(v.value, 0.0);
    EXPECT_TRUE(std::signbit(v.value));
  } else {
    EXPECT_EQ(written(v.value), field);
  }
}

// Whatever the program writes in a rate or depletion column reads back, and
// the value read writes the same field again: reader and writer agree on
// rounding, sign of zero, the asterisk overflow and the non-numbers.
TEST(PlotField, ReadsBackEveryFieldTheWriterProduces) {
  const double specials[] = {0.0,
                             -0.0,
                             -1e-12,
                             0.00005,
                             0.00015,
                             0.03125,
                             99999.99994,
                             99999.99996,
                             -9999.99994,
                             -9999.99996,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  for (const double x : specials) {
    const std::string field = written(x);
    SCOPED_TRACE(field);
    const auto v = parse_f10_4(field);
    ASSERT_TRUE(v.has_value());
    if (v->kind == Kind::number) expect_same_field(*v, field);
  }

  // Values over every decade a rate or depletion takes, with both signs.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) * 0x1p-53;
    const double magnitude = std::ldexp(unit, static_cast<int>(state % 40) - 22);
    const double x = (state >> 63) != 0 ? -magnitude : magnitude;
    const std::string field = written(x);
    const auto v = parse_f10_4(field);
    ASSERT_TRUE(v.has_value()) << field;
    if (v->kind == Kind::number) {
      expect_same_field(*v, field);
    } else {
      ASSERT_EQ(v->kind, Kind::overflow) << field;
    }
  }
}

}  // namespace
}  // namespace rillmark::plot
