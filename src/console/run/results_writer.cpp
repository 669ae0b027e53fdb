#include "run/results_writer.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report/layouts.hpp"
#include "report/plot_row.hpp"
#include "rillmark/parallel.hpp"

namespace rillmark {

// The rows are formatted in chunks on every core, a window of chunks at a
// time so the text held stays small.
void write_results(const RUNREC& rec, RunFiles& files, bool plot, unsigned threads) {
  std::string out;
  report::results_table_heading(out);
  files.report.write(out);
  if (plot) {
    out.clear();
    report::plot_heading(out);
    files.plot.write(out);
  }
  constexpr std::size_t kChunk = 2048;
  const std::size_t n = rec.QS.size();
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  const std::size_t window = std::min<std::size_t>(chunks, threads == 0 ? hardware_threads() : threads);
  std::vector<std::string> report_rows(window), plot_rows(window);
  for (std::size_t first = 0; first < chunks; first += window) {
    const std::size_t count = std::min(window, chunks - first);
    parallel_for(count, threads, [&](std::size_t c) {
      report_rows[c].clear();
      plot_rows[c].clear();
      const std::size_t begin = (first + c) * kChunk;
      for (std::size_t i = begin; i < std::min(n, begin + kChunk); ++i) {
        const std::string_view date(rec.DATE[i].data(), rec.DATE[i].size());
        report::results_row(report_rows[c], date, rec.QWELL[i], rec.QS[i]);
        if (plot) report::plot_row(plot_rows[c], date, rec.QWELL[i], rec.QS[i]);
      }
    });
    for (std::size_t c = 0; c < count; ++c) {
      files.report.write(report_rows[c]);
      if (plot) files.plot.write(plot_rows[c]);
    }
  }
}

}  // namespace rillmark
