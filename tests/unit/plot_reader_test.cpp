#include "plot/plot_file_reader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <variant>

namespace rillmark::plot {
namespace {

using Kind = PlotValue::Kind;

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(RILLMARK_TEST_DIR) + "/plot/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PlotSeries read_ok(const std::string& text) {
  auto result = read_plot_text(text);
  if (auto* e = std::get_if<PlotReadError>(&result)) {
    ADD_FAILURE() << "line " << e->line << ": " << e->message;
    return {};
  }
  return std::get<PlotSeries>(result);
}

const std::string heading = "    DATE          QWELL         QS\r\n";

TEST(PlotReader, ReadsARunsSeries) {
  const PlotSeries s = read_ok(fixture("small.plt"));
  ASSERT_EQ(s.steps.size(), 12u);
  EXPECT_EQ(s.steps[0].label, "2023060100");
  EXPECT_EQ(s.steps[0].qwell.value, 1.5);
  EXPECT_EQ(s.steps[0].qs.value, 0.1372);
  EXPECT_EQ(s.steps[11].label, "2023072600");
  EXPECT_EQ(s.steps[11].qwell.value, 0.0);
  EXPECT_EQ(s.steps[11].qs.value, 0.8385);
}

TEST(PlotReader, HeadingAloneIsARunWithoutSteps) {
  EXPECT_TRUE(read_ok(fixture("no_steps.plt")).steps.empty());
  EXPECT_EQ(read_ok(fixture("one_step.plt")).steps.size(), 1u);
}

TEST(PlotReader, KeepsDateLabelsAsWrittenWhateverTheyHold) {
  const PlotSeries s = read_ok(fixture("odd_labels.plt"));
  ASSERT_EQ(s.steps.size(), 4u);
  EXPECT_EQ(s.steps[0].label, "a<b & 'c' ");
  EXPECT_EQ(s.steps[1].label, "\"quoted\"  ");
  EXPECT_EQ(s.steps[2].label, "          ");
  EXPECT_EQ(s.steps[3].label, "  week 4  ");
  EXPECT_EQ(s.steps[3].qwell.value, -0.25);
  // Bytes outside ASCII are the label's business, not the reader's.
  const std::string row = "  \xC3\xA9t\xC3\xA9 202\xFF       1.0000       2.0000\r\n";
  const PlotSeries t = read_ok(heading + row);
  ASSERT_EQ(t.steps.size(), 1u);
  EXPECT_EQ(t.steps[0].label, "\xC3\xA9t\xC3\xA9 202\xFF");
}

TEST(PlotReader, NonNumbersAndOverflowsAreGapsInTheirColumn) {
  const PlotSeries s = read_ok(fixture("gaps.plt"));
  ASSERT_EQ(s.steps.size(), 9u);
  const Kind qs[] = {Kind::number, Kind::not_a_number,   Kind::number,
                     Kind::infinity, Kind::number,       Kind::minus_infinity,
                     Kind::number, Kind::overflow,       Kind::number};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(s.steps[i].qs.kind, qs[i]) << i;
  EXPECT_EQ(s.steps[3].qwell.kind, Kind::overflow);
  EXPECT_EQ(s.steps[4].qwell.value, 2.0);
}

struct Bad {
  std::string text;
  std::size_t line;
  std::string message;
};

TEST(PlotReader, NamesTheLineAndWhatIsWrongWithIt) {
  const std::string row = "  2023060100       1.5000       0.1372";
  const Bad cases[] = {
      {"", 1, "empty file, expected the plot heading"},
      {"\r\n", 1,
       "not a plot file: expected the heading \"    DATE          QWELL         QS\", "
       "found \"\""},
      {"    DATE          QWELL         QS  \r\n", 1,
       "not a plot file: expected the heading \"    DATE          QWELL         QS\", "
       "found \"    DATE          QWELL         QS  \""},
      {"    DATE          QWELL         QS\n", 1, "line ends in LF without CR, expected CR LF"},
      {heading + row + "\n", 2, "line ends in LF without CR, expected CR LF"},
      {heading + row + "\r\n" + row, 3, "last line has no line end (CR LF)"},
      {heading + row + "\r", 2, "last line has no line end (CR LF)"},
      {heading + "\r\n", 2, "empty line"},
      {heading + row + "\r\n\r\n", 3, "empty line"},
      {heading + row + " \r\n", 2, "row is 39 characters long, expected 38"},
      {heading + row.substr(1) + "\r\n", 2, "row is 37 characters long, expected 38"},
      {heading + "x" + row.substr(1) + "\r\n", 2, "columns 1 to 2 must be blank, found \"x \""},
      {heading + "  2023060100\t      1.5000       0.1372\r\n", 2,
       "columns 13 to 15 must be blank, found \"\\x09  \""},
      {heading + "  2023060100       1.50000      0.1372\r\n", 2,
       "columns 26 to 28 must be blank, found \"0  \""},
      {heading + "  2023060100         1.5        0.1372\r\n", 2,
       "QWELL in columns 16 to 25 is not an F10.4 value: \"      1.5 \""},
      {heading + "  2023060100       1.5000        \"NaN\"\r\n", 2,
       "QS in columns 29 to 38 is not an F10.4 value: \"     \\x22NaN\\x22\""},
      {heading + row + "\r\n" + "  2023060600       1.5000          NaN\r\n", 3,
       "QS in columns 29 to 38 is not an F10.4 value: \"       NaN\""},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.message);
    const auto result = read_plot_text(c.text);
    const auto* e = std::get_if<PlotReadError>(&result);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->line, c.line);
    EXPECT_EQ(e->message, c.message);
  }
}

}  // namespace
}  // namespace rillmark::plot
