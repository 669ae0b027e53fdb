#include "plot/svg_chart.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "plot/axis_ticks.hpp"
#include "plot/decimation.hpp"
#include "plot/label_thinning.hpp"
#include "plot/svg_number.hpp"
#include "plot/xml_text.hpp"

namespace rillmark::plot {

namespace {

// Page and plot area, in pixels.
constexpr double page_width = 900;
constexpr double page_height = 500;
constexpr double area_left = 80;
constexpr double area_right = 860;
constexpr double area_top = 48;
constexpr double area_bottom = 380;
// The steps are drawn a little inside the frame, so that the first and
// last points are not lost on it.
constexpr double steps_left = area_left + 10;
constexpr double steps_right = area_right - 10;
constexpr auto pixel_columns = static_cast<std::size_t>(steps_right - steps_left);

constexpr int max_value_intervals = 8;
constexpr double headroom = 0.04;  // of the data's range
// Date labels are set in a monospaced face, whose advance is 0.6 em; a
// little more is allowed for faces that run wider.
constexpr double label_font_size = 11;
constexpr double label_advance = 0.61 * label_font_size;
constexpr double label_min_gap = 12;
// Point markers only while they stay apart; beyond that they would merge
// into a band that hides the line.
constexpr double min_marker_spacing = 4;

constexpr std::string_view rate_colour = "#2b6cb0";
constexpr std::string_view depletion_colour = "#c53030";

using Values = std::vector<PlotValue>;

struct Scale {
  std::size_t steps;  // at least 1, so an empty series still has an axis
  AxisTicks ticks;

  // Step i (1-based) spans [i - 1, i] on the step axis; the depletion of
  // step i belongs to its end, t = i.
  double x(double t) const {
    return steps_left + (steps_right - steps_left) * t / static_cast<double>(steps);
  }
  double y(double v) const {
    const double lo = ticks.low();
    const double hi = ticks.high();
    return area_bottom - (v - lo) / (hi - lo) * (area_bottom - area_top);
  }
};

std::string point(double x, double y) { return svg_number(x) + "," + svg_number(y); }

// One path command: its letter and its numbers.
void command(std::string& d, char letter, const std::string& numbers) {
  d += letter;
  d += numbers;
}

// Number of gaps before each index, so that whether a gap lies between two
// kept points is one subtraction.
std::vector<std::size_t> gaps_before(const Values& v) {
  std::vector<std::size_t> count(v.size() + 1, 0);
  for (std::size_t i = 0; i < v.size(); ++i) count[i + 1] = count[i] + (v[i].plotted() ? 0 : 1);
  return count;
}

bool gap_between(const std::vector<std::size_t>& gaps, std::size_t a, std::size_t b) {
  return gaps[b] - gaps[a + 1] > 0;
}

// The pumping rate holds for the whole step: a horizontal segment per step,
// joined by vertical risers where the rate changes.
std::string rate_path(const Values& v, const Scale& s) {
  const std::vector<std::size_t> kept = decimate(v, pixel_columns);
  const std::vector<std::size_t> gaps = gaps_before(v);
  std::string d;
  bool open = false;
  std::size_t previous = 0;
  for (const std::size_t k : kept) {
    const double y = s.y(v[k].value);
    const double x0 = s.x(static_cast<double>(k));
    const double x1 = s.x(static_cast<double>(k + 1));
    if (!open || gap_between(gaps, previous, k)) {
      command(d, 'M', point(x0, y));
    } else {
      if (k != previous + 1) command(d, 'H', svg_number(x0));
      command(d, 'V', svg_number(y));
    }
    command(d, 'H', svg_number(x1));
    open = true;
    previous = k;
  }
  return d;
}

// The depletion is a value at the end of each step, joined by straight
// lines; a point standing alone between gaps is drawn as a dot.
std::string depletion_path(const Values& v, const Scale& s) {
  const std::vector<std::size_t> kept = decimate(v, pixel_columns);
  const std::vector<std::size_t> gaps = gaps_before(v);
  std::string d;
  std::size_t run = 0;  // points in the current subpath
  std::size_t previous = 0;
  for (const std::size_t k : kept) {
    const std::string p = point(s.x(static_cast<double>(k + 1)), s.y(v[k].value));
    if (run == 0 || gap_between(gaps, previous, k)) {
      if (run == 1) d += "h0";
      command(d, 'M', p);
      run = 1;
    } else {
      command(d, 'L', p);
      ++run;
    }
    previous = k;
  }
  if (run == 1) d += "h0";
  return d;
}

std::string gap_note(std::size_t gaps) {
  if (gaps == 0) return "";
  return "; gaps: " + std::to_string(gaps) + (gaps == 1 ? " value" : " values") +
         " not plotted (NaN, infinite or too large for its column)";
}

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  const std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// What stands under a step: its date label, or its number when the label
// is blank.
std::string step_caption(const PlotStep& step, std::size_t number) {
  std::string text = trimmed(step.label);
  return text.empty() ? "step " + std::to_string(number) : text;
}

void append_value_axis(std::string& svg, const Scale& s) {
  svg += "<g stroke=\"#e2e2e2\" stroke-width=\"1\">\n";
  for (long long k = s.ticks.first; k <= s.ticks.last; ++k) {
    const std::string y = svg_number(s.y(s.ticks.value(k)));
    // Zero inside the axis separates withdrawal from injection, and
    // depletion from a gain of streamflow: it is drawn darker.
    const bool zero_inside = k == 0 && k != s.ticks.first && k != s.ticks.last;
    svg += "<line x1=\"" + svg_number(area_left) + "\" y1=\"" + y + "\" x2=\"" +
           svg_number(area_right) + "\" y2=\"" + y + "\"" +
           (zero_inside ? " stroke=\"#888888\"" : "") + "/>\n";
  }
  svg += "</g>\n<g font-size=\"11\" text-anchor=\"end\" fill=\"#222222\">\n";
  for (long long k = s.ticks.first; k <= s.ticks.last; ++k) {
    svg += "<text x=\"" + svg_number(area_left - 8) + "\" y=\"" +
           svg_number(s.y(s.ticks.value(k)) + 4) + "\">" + s.ticks.label(k) + "</text>\n";
  }
  svg += "</g>\n";
}

void append_step_axis(std::string& svg, const PlotSeries& series, const Scale& s) {
  const std::size_t n = series.steps.size();
  if (n == 0) return;
  std::size_t widest = 1;
  for (std::size_t i = 0; i < n; ++i) {
    widest = std::max(widest, xml_text_length(step_caption(series.steps[i], i + 1)));
  }
  const double per_step = (steps_right - steps_left) / static_cast<double>(n);
  const std::size_t stride =
      label_stride(per_step, static_cast<double>(widest) * label_advance, label_min_gap);

  std::string marks;
  std::string labels;
  for (std::size_t i = 1; i <= n; i += stride) {
    const std::string x = svg_number(s.x(static_cast<double>(i) - 0.5));
    marks += "<line x1=\"" + x + "\" y1=\"" + svg_number(area_bottom) + "\" x2=\"" + x +
             "\" y2=\"" + svg_number(area_bottom + 5) + "\"/>\n";
    labels += "<text x=\"" + x + "\" y=\"" + svg_number(area_bottom + 18) + "\">" +
              xml_text(step_caption(series.steps[i - 1], i)) + "</text>\n";
  }
  svg += "<g stroke=\"#222222\" stroke-width=\"1\">\n" + marks + "</g>\n";
  svg += "<g font-family=\"monospace\" font-size=\"11\" text-anchor=\"middle\" "
         "fill=\"#222222\">\n" + labels + "</g>\n";
}

}  // namespace

std::string render_chart(const PlotSeries& series, const ChartOptions& options) {
  const std::size_t n = series.steps.size();
  Values rate, depletion;
  rate.reserve(n);
  depletion.reserve(n);
  std::size_t rate_gaps = 0, depletion_gaps = 0;
  double lo = 0.0, hi = 0.0;  // the value axis always shows zero
  for (const PlotStep& step : series.steps) {
    rate.push_back(step.qwell);
    depletion.push_back(step.qs);
    for (const PlotValue& v : {step.qwell, step.qs}) {
      if (v.plotted()) {
        lo = std::min(lo, v.value);
        hi = std::max(hi, v.value);
      }
    }
    rate_gaps += step.qwell.plotted() ? 0 : 1;
    depletion_gaps += step.qs.plotted() ? 0 : 1;
  }
  // A little room beyond the data, so a rate at the largest value does not
  // run along the frame; zero stays on the frame when nothing is negative.
  const double room = (hi - lo) * headroom;
  const Scale s{std::max<std::size_t>(n, 1),
                choose_ticks(lo < 0.0 ? lo - room : lo, hi > 0.0 ? hi + room : hi,
                             max_value_intervals)};
  const bool markers =
      n > 0 && (steps_right - steps_left) / static_cast<double>(n) >= min_marker_spacing;
  const std::string heading =
      options.title.empty() ? "Pumping rate and streamflow depletion" : xml_text(options.title);
  const std::string mid_x = svg_number((area_left + area_right) / 2);
  const std::string mid_y = svg_number((area_top + area_bottom) / 2);

  std::string svg;
  svg.reserve(64 * 1024);
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + svg_number(page_width) +
         "\" height=\"" + svg_number(page_height) + "\" viewBox=\"0 0 " +
         svg_number(page_width) + " " + svg_number(page_height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<title>" + heading + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  if (!options.title.empty()) {
    svg += "<text x=\"" + svg_number(page_width / 2) +
           "\" y=\"28\" font-size=\"16\" font-weight=\"bold\" text-anchor=\"middle\">" +
           heading + "</text>\n";
  }

  append_value_axis(svg, s);
  append_step_axis(svg, series, s);

  svg += "<rect x=\"" + svg_number(area_left) + "\" y=\"" + svg_number(area_top) +
         "\" width=\"" + svg_number(area_right - area_left) + "\" height=\"" +
         svg_number(area_bottom - area_top) + "\" fill=\"none\" stroke=\"#222222\"/>\n";
  if (n == 0) {
    svg += "<text x=\"" + mid_x + "\" y=\"" + mid_y +
           "\" text-anchor=\"middle\" fill=\"#555555\">The plot file holds no pumping "
           "steps.</text>\n";
  }

  svg += "<text x=\"" + mid_x + "\" y=\"" + svg_number(area_bottom + 40) +
         "\" text-anchor=\"middle\">Pumping step, labelled by its date</text>\n";
  svg += "<text transform=\"translate(22," + mid_y +
         ") rotate(-90)\" text-anchor=\"middle\">Rate (cubic feet per second)</text>\n";

  const std::string rate_d = rate_path(rate, s);
  if (!rate_d.empty()) {
    svg += "<path d=\"" + rate_d + "\" fill=\"none\" stroke=\"" + std::string(rate_colour) +
           "\" stroke-width=\"2\" stroke-linejoin=\"miter\"/>\n";
  }
  const std::string depletion_d = depletion_path(depletion, s);
  if (!depletion_d.empty()) {
    svg += "<path d=\"" + depletion_d + "\" fill=\"none\" stroke=\"" +
           std::string(depletion_colour) +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
  }
  if (markers) {
    svg += "<g fill=\"" + std::string(depletion_colour) + "\">\n";
    for (std::size_t i = 0; i < n; ++i) {
      if (!depletion[i].plotted()) continue;
      svg += "<circle cx=\"" + svg_number(s.x(static_cast<double>(i + 1))) + "\" cy=\"" +
             svg_number(s.y(depletion[i].value)) + "\" r=\"3\"/>\n";
    }
    svg += "</g>\n";
  }

  // Legend, below the step axis so that it never covers the data.
  const double row1 = area_bottom + 68;
  const double row2 = area_bottom + 90;
  svg += "<g>\n";
  svg += "<path d=\"M" + point(area_left, row1) + "h12v-8h16\" fill=\"none\" stroke=\"" +
         std::string(rate_colour) + "\" stroke-width=\"2\"/>\n";
  svg += "<text x=\"" + svg_number(area_left + 36) + "\" y=\"" + svg_number(row1) +
         "\">Pumping rate of the step (QWELL)" + gap_note(rate_gaps) + "</text>\n";
  svg += "<path d=\"M" + point(area_left, row2 - 4) + "h28\" fill=\"none\" stroke=\"" +
         std::string(depletion_colour) + "\" stroke-width=\"2\"/>\n";
  if (markers) {
    svg += "<circle cx=\"" + svg_number(area_left + 14) + "\" cy=\"" + svg_number(row2 - 4) +
           "\" r=\"3\" fill=\"" + std::string(depletion_colour) + "\"/>\n";
  }
  svg += "<text x=\"" + svg_number(area_left + 36) + "\" y=\"" + svg_number(row2) +
         "\">Streamflow depletion at the end of the step (QS)" + gap_note(depletion_gaps) +
         "</text>\n";
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace rillmark::plot
