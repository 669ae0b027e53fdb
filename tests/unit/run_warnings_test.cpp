#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/calendar_label.hpp"
#include "input/run_record.hpp"
#include "run/run_warnings.hpp"

namespace rillmark {
namespace {

// Daily labels yyyymmddhh from 2000-01-01, `count` of them; the labels at
// the given steps (from 0) are moved `shift_hours` later.
std::vector<DateLabel> daily_labels(std::size_t count, const std::vector<std::size_t>& shifted,
                                    int shift_hours) {
  const long long start = textio::calendar_day_number(2000, 1, 1) * 24;
  std::vector<DateLabel> labels(count);
  for (std::size_t i = 0; i < count; ++i) {
    long long hours = start + 24 * static_cast<long long>(i);
    for (const std::size_t s : shifted) {
      if (s == i) hours += shift_hours;
    }
    int year = 0, month = 0, day = 0;
    textio::calendar_date(hours / 24, year, month, day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d", year, month, day, static_cast<int>(hours % 24));
    std::copy(text, text + 10, labels[i].begin());
  }
  return labels;
}

// The first label out of step is named wherever it lies, on one thread or
// on many, also when a later stretch of labels holds one too.
TEST(ScheduleDatesWarning, NamesTheFirstLabelOutOfStep) {
  const struct {
    std::vector<std::size_t> shifted;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{2}, " on line 8 is 1.5 days after"},
      {{9000}, " on line 9006 is 1.5 days after"},
      {{9000, 5000}, " on line 5006 is 1.5 days after"},
      {{4097, 12000}, " on line 4103 is 1.5 days after"},
      {{4098}, " on line 4104 is 1.5 days after"},
      {{19999}, " on line 20005 is 1.5 days after"},
  };
  for (const auto& c : cases) {
    RUNREC rec;
    rec.DELT = 1.0;
    rec.DATE = daily_labels(20000, c.shifted, 12);
    for (const unsigned threads : {1u, 3u, 0u}) {
      const std::string warning = schedule_dates_warning(rec, threads);
      if (c.expected.empty()) {
        EXPECT_EQ(warning, "") << threads;
      } else {
        EXPECT_NE(warning.find(c.expected), std::string::npos) << warning << " on " << threads;
      }
    }
  }
}

}  // namespace
}  // namespace rillmark
