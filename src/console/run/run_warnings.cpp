#include "run/run_warnings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/value_text.hpp"
#include "run/depletion_series.hpp"
#include "run/unit_conversion.hpp"
#include "rillmark/parallel.hpp"
#include "run/stop_line.hpp"
#include "solutions/depletion_fraction.hpp"
#include "base/calendar_label.hpp"

namespace rillmark {
using namespace textio;
namespace {

// 0.01 day as the time-step check stores it, widened from single precision.
constexpr double kTolerance = static_cast<double>(0.01f);
constexpr std::size_t kSampleLags = 40;
constexpr double kShareToReport = 0.01;

std::string_view label_text(const DateLabel& label) { return {label.data(), label.size()}; }

std::string significant(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

}  // namespace

std::string schedule_dates_warning(const RUNREC& rec, unsigned threads) {
  const std::size_t n = rec.DATE.size();
  if (n < 3) return "";
  // Label i is compared with label i - 1 for i = 2 .. n - 1; each stretch of
  // labels finds its own first disagreement, and the earliest one is said.
  constexpr std::size_t kStretch = 4096;
  const std::size_t stretches = (n - 2 + kStretch - 1) / kStretch;
  std::vector<std::size_t> first(stretches, n);
  std::vector<double> apart(stretches, 0.0);
  parallel_for(stretches, threads, [&](std::size_t c) {
    const std::size_t begin = 2 + c * kStretch;
    const std::size_t end = std::min(n, begin + kStretch);
    auto previous = textio::parse_calendar_label(label_text(rec.DATE[begin - 1]));
    for (std::size_t i = begin; i < end; ++i) {
      const auto current = textio::parse_calendar_label(label_text(rec.DATE[i]));
      if (previous && current) {
        const double days = static_cast<double>(current->hours() - previous->hours()) / 24.0;
        if (std::fabs(days - rec.DELT) > kTolerance) {
          first[c] = i;
          apart[c] = days;
          return;
        }
      }
      previous = current;
    }
  });
  for (std::size_t c = 0; c < stretches; ++c) {
    if (first[c] == n) continue;
    const std::size_t i = first[c];
    const double days = apart[c];
    // Step i + 1 (from 1) is on line 6 + i of the input file.
    std::string label(label_text(rec.DATE[i]));
    label.erase(label.find_last_not_of(' ') + 1);
    return "rillmark: warning: the date label " + label + " on line " + std::to_string(6 + i) +
           " is " + value_text(days) + " days after the one before it, not DELT = " +
           value_text(rec.DELT) + "; the results take every step as " + value_text(rec.DELT) +
           (rec.DELT == 1.0 ? " day" : " days") + " long";
  }
  return "";
}

std::vector<double> sample_lags(const RUNREC& rec, std::size_t count) {
  std::vector<double> lags;
  if (rec.NPD <= 0) return lags;
  const double steps = rec.NPD;
  for (std::size_t k = 0; k < count; ++k) {
    const double j = std::round(std::pow(steps, static_cast<double>(k) / static_cast<double>(count - 1)));
    const double lag = j * rec.DELT;
    if (lags.empty() || lag != lags.back()) lags.push_back(lag);
  }
  if (rec.QWINIT != 0.0) lags.push_back(rec.INTIME + steps * rec.DELT);
  return lags;
}

std::string seven_point_accuracy_warning(const RUNREC& rec, unsigned threads) {
  if (rec.ISOLN != 3 || rec.accurate_aquitard) return "";
  const std::vector<double> lags = sample_lags(rec, kSampleLags);
  // The exact solution from the parameters alone: a copy of the whole
  // record would copy the schedule too, a megabyte of fresh memory for a
  // long run.
  RUNREC exact_rec;
  exact_rec.XWELL = rec.XWELL;
  exact_rec.DIFFUS = rec.DIFFUS;
  exact_rec.ISOLN = rec.ISOLN;
  exact_rec.SLEAK = rec.SLEAK;
  exact_rec.STOR = rec.STOR;
  exact_rec.SIGM = rec.SIGM;
  exact_rec.BP = rec.BP;
  exact_rec.RKPRME = rec.RKPRME;
  exact_rec.TRANS = rec.TRANS;
  exact_rec.accurate_aquitard = true;
  form_solution(exact_rec);
  std::vector<double> seven(lags.size()), exact(lags.size());
  try {
    parallel_for(lags.size(), threads, [&](std::size_t k) {
      seven[k] = DEPFRC(rec, lags[k]);
      exact[k] = DEPFRC(exact_rec, lags[k]);
    });
  } catch (...) {
    return "";  // parameters the exact evaluation refuses: nothing to compare
  }
  double largest = 0.0, worst = 0.0, worst_lag = 0.0;
  for (std::size_t k = 0; k < lags.size(); ++k) {
    if (!std::isfinite(seven[k]) || !std::isfinite(exact[k])) continue;
    largest = std::max(largest, std::fabs(exact[k]));
    const double difference = std::fabs(seven[k] - exact[k]);
    if (difference > worst) {
      worst = difference;
      worst_lag = lags[k];
    }
  }
  if (largest == 0.0 || worst <= kShareToReport * largest) return "";
  return "rillmark: warning: the default seven-point aquitard term puts the depletion fraction " +
         significant(worst, 3) + " from the exact one at a lag of " + significant(worst_lag, 6) +
         (worst_lag == 1.0 ? " day (" : " days (") + significant(100.0 * worst / largest, 3) +
         " % of the largest exact fraction, " + significant(largest, 3) +
         ", over this run's lags); --accurate gives the exact solution";
}

}  // namespace rillmark
