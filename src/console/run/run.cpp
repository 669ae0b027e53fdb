#include "run/run.hpp"

#include <algorithm>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "run/depletion_series.hpp"
#include "run/file_setup.hpp"
#include "run/options.hpp"
#include "rillmark/parallel.hpp"
#include "run/run_warnings.hpp"
#include "run/stop_line.hpp"
#include "run/unit_conversion.hpp"
#include "input/reader.hpp"
#include "input/run_record.hpp"
#include "report/csv_results.hpp"
#include "report/layouts.hpp"
#include "run/results_writer.hpp"
#include "numerics/bessel_i0.hpp"
#include "textio/message.hpp"
#include "textio/record.hpp"
#include "textio/stops.hpp"

namespace rillmark {
using namespace textio;
namespace {

// The results as CSV, written after the report and plot rows.
void write_csv(const RUNREC& rec, const std::string& name, const RunFiles& files) {
  OutputFile csv;
  if (csv.open(name, kUnitCsv) != 0) throw open_failure(kUnitCsv, full_path(name));
  const bool clash = csv.is_regular() &&
                     ((files.input.is_open() && csv.id() == files.input.id()) ||
                      (files.report.is_open() && csv.id() == files.report.id()) ||
                      (files.plot.is_open() && csv.id() == files.plot.id()));
  if (clash) {
    csv.close();  // nothing was written to it
    throw open_failure(kUnitCsv, csv.path());
  }
  std::string out;
  report::csv_header(out);
  for (std::size_t i = 0; i < rec.QS.size(); ++i) {
    report::csv_row(out, i + 1, std::string_view(rec.DATE[i].data(), rec.DATE[i].size()),
                    rec.QWELL[i], rec.QS[i]);
    if (out.size() >= 1 << 16) {
      csv.write(out);
      out.clear();
    }
  }
  csv.write(out);
  csv.close();
}

void warn(std::ostream& err, const std::string& line) {
  if (!line.empty()) err << line << kErrorLineEnd << std::flush;
}

// One pass through a run: files, input, conversion, results, close.
void DRIVER(const CommandLine& cl, std::istream& in, std::ostream& console, std::ostream& err,
            unsigned threads, RunFiles& files) {
  RUNREC rec;
  rec.accurate_aquitard = cl.accurate;
  const std::vector<std::string>& names = cl.names;
  int iflag = GETFIL(names, rec, files, console);
  if (iflag == -1) iflag = ASKFIL(rec, files, in, console);
  READIN(rec, files.input, files.report, console, threads);
  convert_units(rec);
  warn(err, schedule_dates_warning(rec, threads));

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
    RunStopped stop;
    stop.reason = RunStopped::Reason::bessel_argument;
    throw stop;
  }
  warn(err, seven_point_accuracy_warning(rec, threads));
  write_results(rec, files, iflag == 1, threads);
  if (!cl.csv_file.empty()) write_csv(rec, cl.csv_file, files);
}

void close_all(RunFiles& files) {
  files.input.close();
  files.report.close();
  files.plot.close();
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, unsigned threads) {
  RunFiles files;
  try {
    const CommandLine cl = parse_command_line(args);
    if (!cl.usage_error.empty()) {
      err << "rillmark: " << cl.usage_error << " (see rillmark --help)" << kErrorLineEnd
          << std::flush;
      return kStatusStopped;
    }
    if (cl.help || cl.version) {
      out << (cl.help ? usage_text() : version_text()) << std::flush;
      return kStatusDone;
    }
    std::optional<RunStopped> stopped;
    try {
      try {
        DRIVER(cl, in, out, err, threads, files);
      } catch (const RunStopped& stop) {
        stopped = stop;
      }
      close_all(files);
    } catch (const FatalIoError& e) {
      out.flush();
      err << diagnostic(e) << kErrorLineEnd;
      if (!e.hint.empty()) err << "rillmark: " << e.hint << kErrorLineEnd;
      err << std::flush;
      return kStatusFatalIo;
    }
    out.flush();
    if (!stopped) return kStatusDone;
    // Said once the report holds its message.
    err << stop_line(*stopped, files.input_name, files.report_name) << kErrorLineEnd << std::flush;
    return kStatusStopped;
  } catch (const std::exception& e) {
    // Nothing the run expects, such as memory exhausted: one line, and the
    // files keep every line written so far (their destructors write them).
    out.flush();
    err << "rillmark: fatal: " << e.what() << kErrorLineEnd << std::flush;
    return kStatusFatalIo;
  } catch (...) {
    out.flush();
    err << "rillmark: fatal: unexpected failure" << kErrorLineEnd << std::flush;
    return kStatusFatalIo;
  }
}

}  // namespace rillmark
