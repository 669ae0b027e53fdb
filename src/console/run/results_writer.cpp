#include "run/results_writer.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report/layouts.hpp"
#include "report/plot_row.hpp"
#include "superposition/parallel.hpp"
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

}  // namespace

// The rows are formatted in chunks on every core, a round of one chunk per
// thread at a time; the round's texts are written in the order of the rows
// (each chunk's report rows, then its plot rows) and their buffers, made
// ready on this thread, serve every round, so the text held, and the memory
// first touched, stays at one round's worth however long the run.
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
  std::vector<std::string> report_rows(round), plot_rows(round);
  for (std::size_t c = 0; c < round; ++c) {
    report_rows[c].reserve(kChunk * kReportRowBytes);
    if (plot) plot_rows[c].reserve(kChunk * kPlotRowBytes);
  }
  for (std::size_t first = 0; first < chunks; first += round) {
    const std::size_t count = std::min(round, chunks - first);
    parallel_for(count, threads, [&](std::size_t c) {
      // The texts are built in strings of this thread's own: the strings of
      // the round lie side by side, and appending to them in place would
      // pass their cache lines from core to core on every field.
      std::string report, plot_text;
      report.swap(report_rows[c]);
      plot_text.swap(plot_rows[c]);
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
      report_rows[c].swap(report);
      plot_rows[c].swap(plot_text);
    });
    for (std::size_t c = 0; c < count; ++c) {
      files.report.write(report_rows[c]);
      if (plot) files.plot.write(plot_rows[c]);
    }
  }
}

}  // namespace rillmark
