#include "run/results_writer.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/layouts.hpp"
#include "report/plot_row.hpp"
#include "rillmark/parallel.hpp"
#include "textio/number_format.hpp"

namespace rillmark {
namespace {

// A row's two values stand in the report and in the plot file as the same
// F10.4 fields: each is formatted once for both rows.
static_assert(report::kPlotRate.width() == report::kResultsValueWidth &&
              report::kPlotDepletion.width() == report::kResultsValueWidth &&
              report::kPlotDecimals == report::kResultsValueDecimals);

constexpr std::size_t kChunk = 512;
// A row of each file with its CR LF, to make room for a chunk's rows.
constexpr std::size_t kReportRowBytes = 48;
constexpr std::size_t kPlotRowBytes = report::kPlotRowLength + 2;

// The texts of one round: per chunk, its report rows and its plot rows.
struct RoundTexts {
  std::vector<std::string> report, plot;
  std::size_t chunks = 0;
};

}  // namespace

// The rows are formatted in chunks on every core, a round of one chunk per
// thread at a time, while one thread writes the round before: its texts go
// out in the order of the rows (each chunk's report rows, then its plot
// rows), so the files receive their bytes, and a failed write is met, in
// the same order as row by row. Two rounds' buffers, made ready on this
// thread, serve every round in turn, so the text held, and the memory first
// touched, stays at two rounds' worth however long the run.
void write_results(const RUNREC& rec, RunFiles& files, bool plot, unsigned threads) {
  std::string out;
  report::results_table_heading(out);
  files.report.write(out);
  if (plot) {
    out.clear();
    report::plot_heading(out);
    files.plot.write(out);
  }
  const std::size_t n = rec.QS.size();
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  const std::size_t round = std::min<std::size_t>(chunks, threads == 0 ? hardware_threads() : threads);
  if (round == 0) return;
  std::array<RoundTexts, 2> texts;
  for (RoundTexts& t : texts) {
    t.report.resize(round);
    t.plot.resize(round);
    for (std::size_t c = 0; c < round; ++c) {
      t.report[c].reserve(kChunk * kReportRowBytes);
      if (plot) t.plot[c].reserve(kChunk * kPlotRowBytes);
    }
  }
  const auto format = [&](RoundTexts& t, std::size_t first, std::size_t c) {
    // The texts are built in strings of this thread's own: the strings of
    // the round lie side by side, and appending to them in place would
    // pass their cache lines from core to core on every field.
    std::string report, plot_text;
    report.swap(t.report[c]);
    plot_text.swap(t.plot[c]);
    report.clear();
    plot_text.clear();
    std::string qwell, qs;
    const std::size_t begin = (first + c) * kChunk;
    for (std::size_t i = begin; i < std::min(n, begin + kChunk); ++i) {
      const std::string_view date(rec.DATE[i].data(), rec.DATE[i].size());
      qwell.clear();
      qs.clear();
      textio::put_F(qwell, report::kResultsValueWidth, report::kResultsValueDecimals, rec.QWELL[i]);
      textio::put_F(qs, report::kResultsValueWidth, report::kResultsValueDecimals, rec.QS[i]);
      report::results_row_fields(report, date, qwell, qs);
      if (plot) report::plot_row_fields(plot_text, date, qwell, qs);
    }
    t.report[c].swap(report);
    t.plot[c].swap(plot_text);
  };
  const auto write = [&](const RoundTexts& t) {
    for (std::size_t c = 0; c < t.chunks; ++c) {
      files.report.write(t.report[c]);
      if (plot) files.plot.write(t.plot[c]);
    }
  };
  // Job r formats round r and, as its first task, writes round r - 1; job
  // 0 cuts the old contents of the two files instead, one task each.
  const std::size_t rounds = (chunks + round - 1) / round;
  for (std::size_t r = 0; r <= rounds; ++r) {
    RoundTexts& now = texts[r % 2];
    const RoundTexts& before = texts[(r + 1) % 2];
    const std::size_t first = r * round;
    now.chunks = r < rounds ? std::min(round, chunks - first) : 0;
    const std::size_t writes = r > 0 ? 1 : (plot ? 2 : 1);
    parallel_for(writes + now.chunks, threads, [&](std::size_t task) {
      if (r == 0 && task < writes) {
        (task == 0 ? files.report : files.plot).prepare();
      } else if (task < writes) {
        write(before);
      } else {
        format(now, first, task - writes);
      }
    });
  }
}

}  // namespace rillmark
