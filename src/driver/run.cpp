#include "driver/run.hpp"

#include <istream>
#include <ostream>
#include <string>

#include "driver/depletion_series.hpp"
#include "driver/file_setup.hpp"
#include "driver/options.hpp"
#include "input/reader.hpp"
#include "input/run_record.hpp"
#include "report/layouts.hpp"
#include "solutions/bessel_i0.hpp"
#include "textio/message.hpp"
#include "textio/record.hpp"
#include "textio/stops.hpp"

namespace rillmark {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// Per-second inputs to per-day, once, after the summary has echoed them as
// read; then the values formed once per run.
void convert_units(RUNREC& rec) {
  rec.DIFFUS *= kSecondsPerDay;
  rec.TRANS *= kSecondsPerDay;
  rec.RKPRME *= kSecondsPerDay;
  // For code 1 SLEAK is a length (the streambank leakance) and stays as read.
  if (rec.ISOLN >= 2) rec.SLEAK *= kSecondsPerDay;
  rec.XSQDIF = rec.XWELL * rec.XWELL / rec.DIFFUS;
  if (rec.ISOLN == 3) {
    rec.EPS = rec.STOR / rec.SIGM;
    rec.RLAM = rec.XWELL * rec.SLEAK / rec.TRANS;
    rec.RKAP = rec.XWELL * rec.XWELL * (rec.RKPRME / rec.BP) / rec.TRANS;
  }
}

void write_results(const RUNREC& rec, RunFiles& files, bool plot) {
  std::string out;
  report::results_table_heading(out);
  files.report.write(out);
  if (plot) {
    out.clear();
    report::plot_heading(out);
    files.plot.write(out);
  }
  std::string row;
  for (std::size_t i = 0; i < rec.QS.size(); ++i) {
    const std::string_view date(rec.DATE[i].data(), rec.DATE[i].size());
    row.clear();
    report::results_row(row, date, rec.QWELL[i], rec.QS[i]);
    files.report.write(row);
    if (plot) {
      row.clear();
      report::plot_row(row, date, rec.QWELL[i], rec.QS[i]);
      files.plot.write(row);
    }
  }
}

// One pass through a run: files, input, conversion, results, close.
void DRIVER(const CommandLine& cl, std::istream& in, std::ostream& console, unsigned threads,
            RunFiles& files) {
  RUNREC rec;
  rec.accurate_aquitard = cl.accurate;
  const std::vector<std::string>& names = cl.names;
  int iflag = GETFIL(names, rec, files, console);
  if (iflag == -1) iflag = ASKFIL(rec, files, in, console);
  READIN(rec, files.input, files.report, console);
  convert_units(rec);

  std::string out;
  report::results_heading(out);
  files.report.write(out);
  try {
    const double d0 = initial_depletion(rec);
    out.clear();
    report::initial_depletion(out, d0);
    files.report.write(out);
    compute_depletion(rec, threads);
  } catch (const BesselArgumentError&) {
    console << textio::Message().text("ERROR IN ARGUMENT TO MODIFIED BESSEL FUNCTION").line();
    throw RunStopped{};
  }
  write_results(rec, files, iflag == 1);
}

void close_all(RunFiles& files) {
  files.input.close();
  files.report.close();
  files.plot.close();
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, unsigned threads) {
  const CommandLine cl = parse_command_line(args);
  if (!cl.unknown_option.empty()) {
    err << "rillmark: unknown option '" << cl.unknown_option << "' (see rillmark --help)"
        << textio::kLineEnd << std::flush;
    return kStatusStopped;
  }
  if (cl.help || cl.version) {
    out << (cl.help ? usage_text() : version_text()) << std::flush;
    return kStatusDone;
  }
  RunFiles files;
  int status = kStatusDone;
  try {
    try {
      DRIVER(cl, in, out, threads, files);
    } catch (const RunStopped&) {
      status = kStatusStopped;
    }
    close_all(files);
  } catch (const FatalIoError& e) {
    out.flush();
    err << diagnostic(e) << textio::kLineEnd << std::flush;
    return kStatusFatalIo;
  }
  out.flush();
  return status;
}

}  // namespace rillmark
