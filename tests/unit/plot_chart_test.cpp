#include "plot/svg_chart.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "plot/plot_file_reader.hpp"

namespace rillmark::plot {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(RILLMARK_TEST_DIR) + "/plot/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PlotSeries series_of(const std::string& name) {
  auto result = read_plot_text(fixture(name));
  EXPECT_TRUE(std::holds_alternative<PlotSeries>(result)) << name;
  return std::holds_alternative<PlotSeries>(result) ? std::get<PlotSeries>(result)
                                                    : PlotSeries{};
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

PlotValue number(double v) { return {PlotValue::Kind::number, v}; }

// The golden chart was made by `rillmark-plot --title 'Well W-1 & Deer Creek,
// 2023 season' tests/plot/small.plt tests/plot/small.svg` and checked by eye;
// after a deliberate change of the drawing, make it again the same way.
TEST(PlotChart, SmallRunGivesTheGoldenChart) {
  const std::string svg =
      render_chart(series_of("small.plt"), {"Well W-1 & Deer Creek, 2023 season"});
  EXPECT_EQ(svg, fixture("small.svg"));
}

TEST(PlotChart, SameInputSameBytes) {
  const PlotSeries s = series_of("gaps.plt");
  EXPECT_EQ(render_chart(s, {"t"}), render_chart(s, {"t"}));
}

TEST(PlotChart, StandsAloneWithNothingFetched) {
  for (const char* name : {"small.plt", "gaps.plt", "odd_labels.plt", "one_step.plt"}) {
    const std::string svg = render_chart(series_of(name), {"title"});
    for (const char* outside : {"href", "url(", "<script", "<image", "@font-face", "<style",
                                "<foreignObject", "@import"}) {
      EXPECT_EQ(svg.find(outside), std::string::npos) << name << " " << outside;
    }
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  }
}

TEST(PlotChart, TitleAndLabelsCannotBreakTheDocument) {
  const std::string svg =
      render_chart(series_of("odd_labels.plt"), {"<script>a & 'b' \"c\"\x01\xC3</script>"});
  const std::string shown =
      "&lt;script&gt;a &amp; &apos;b&apos; &quot;c&quot;\xEF\xBF\xBD\xEF\xBF\xBD"
      "&lt;/script&gt;";
  EXPECT_EQ(count(svg, "<title>" + shown + "</title>"), 1u);
  EXPECT_EQ(count(svg, ">" + shown + "</text>"), 1u);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(count(svg, ">a&lt;b &amp; &apos;c&apos;</text>"), 1u);
  EXPECT_EQ(count(svg, ">&quot;quoted&quot;</text>"), 1u);
  EXPECT_EQ(count(svg, ">step 3</text>"), 1u);  // a blank label shows its step
  EXPECT_EQ(count(svg, ">week 4</text>"), 1u);
  for (const char c : svg) {
    const auto b = static_cast<unsigned char>(c);
    ASSERT_TRUE(b >= 0x20 || b == '\n') << static_cast<int>(b);
  }
}

TEST(PlotChart, GapsAreCountedInTheLegend) {
  const std::string with_gaps = render_chart(series_of("gaps.plt"), {});
  EXPECT_EQ(count(with_gaps,
                  "Pumping rate of the step (QWELL); gaps: 1 value not plotted (NaN, "
                  "infinite or too large for its column)</text>"),
            1u);
  EXPECT_EQ(count(with_gaps,
                  "Streamflow depletion at the end of the step (QS); gaps: 4 values not "
                  "plotted (NaN, infinite or too large for its column)</text>"),
            1u);
  // Gaps break the lines: the depletion path starts anew after each one,
  // and a point alone between two gaps is drawn as a dot.
  const std::size_t depletion =
      with_gaps.find("<path d=\"", with_gaps.find("stroke=\"#2b6cb0\""));
  const std::string d = with_gaps.substr(depletion, with_gaps.find('"', depletion + 9) - depletion);
  EXPECT_EQ(count(d, "M"), 5u) << d;
  EXPECT_EQ(count(d, "h0"), 5u) << d;

  EXPECT_EQ(render_chart(series_of("small.plt"), {}).find("gaps:"), std::string::npos);
}

TEST(PlotChart, OneStepAndNoStepsStillMakeACompleteChart) {
  const std::string one = render_chart(series_of("one_step.plt"), {});
  EXPECT_EQ(count(one, "<circle"), 2u);  // the point and its legend sample
  EXPECT_EQ(count(one, ">2023060100</text>"), 1u);
  EXPECT_EQ(count(one, "<title>Pumping rate and streamflow depletion</title>"), 1u);

  const std::string none = render_chart(series_of("no_steps.plt"), {});
  EXPECT_EQ(count(none, ">The plot file holds no pumping steps.</text>"), 1u);
  EXPECT_EQ(count(none, "<path d=\"M"), 2u);  // only the legend samples
  EXPECT_EQ(count(none, ">0.0</text>"), 1u);
  EXPECT_EQ(count(none, ">1.0</text>"), 1u);
}

TEST(PlotChart, HundredThousandStepsStayReadableAndSmall) {
  PlotSeries s;
  for (int i = 1; i <= 100000; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "%010d", i);
    PlotStep step{label, number((i / 5000) % 2 == 0 ? 2.0 : 0.5),
                  number(1.2 * (1.0 - std::exp(-i / 3000.0)))};
    if (i % 9973 == 0) step.qs = {PlotValue::Kind::not_a_number, 0.0};
    s.steps.push_back(step);
  }
  s.steps[43209].qs = number(7.5);  // one step's spike
  const std::string svg = render_chart(s, {"long run"});
  EXPECT_LT(svg.size(), 200u * 1024u);
  EXPECT_EQ(count(svg, "<circle"), 0u);  // markers would only smear
  EXPECT_EQ(count(svg, "gaps: 10 values not plotted"), 1u);
  // The axis runs from 0 to 8 over 332 pixels from y = 380 up, so the
  // spike lies at y = 380 - 7.5 / 8 * 332.
  EXPECT_EQ(count(svg, ">8</text>"), 1u);
  EXPECT_NE(svg.find(",68.75L"), std::string::npos);
  // Texts besides the date labels: title, 9 value ticks, 2 axis titles, 2 legend entries.
  const std::size_t labels = count(svg, "</text>") - 14;
  EXPECT_GE(labels, 4u);
  EXPECT_LE(labels, 10u);
}

}  // namespace
}  // namespace rillmark::plot
