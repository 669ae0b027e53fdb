#include "input/reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/value_text.hpp"
#include "input/input_hints.hpp"
#include "rillmark/parallel.hpp"
#include "input/time_step_check.hpp"
#include "report/layouts.hpp"
#include "textio/free_form.hpp"
#include "textio/number_format.hpp"
#include "textio/stops.hpp"

namespace rillmark {
namespace {

using textio::FreeItem;
using textio::TextItem;


constexpr std::size_t kLineLength = 140;

// Record codes of the input lines, as the input error report names them.
enum RecordCode { kTitle = 1, kWellId = 2, kParameters = 3, kInitial = 4, kSteps = 5, kSchedule = 6 };

// The values of each record, as a refusal names them.
constexpr const char* kValueNames[] = {
    "",
    "the title",
    "the well identifier",
    "XWELL, DIFFUS, ISOLN, SLEAK, STOR, SIGM, BPP, BP, RKPRME, STRWTH, DELT",
    "INTIME, QWINIT",
    "NPD",
    "the date label and the pumping rate",
};

class Reader {
 public:
  Reader(RUNREC& rec, textio::InputFile& input, textio::OutputFile& report, ReadDetails* details)
      : rec_(rec), input_(input), report_(report), details_(details) {}

  // Copies the next input line into LINE, `width` characters of it. The
  // end of the file says which line was due and what it should have held.
  void next_line(std::size_t width, int record_code, int step = 0) {
    ++line_number_;
    irec_ = record_code;
    try {
      input_.read_line(width, rec_.LINE);
    } catch (textio::FatalIoError& e) {
      if (e.number == 24) e.hint = input_ended_hint(line_number_, record_code, step, rec_.NPD);
      throw;
    }
    rec_.LINE.resize(kLineLength, ' ');
    if (details_ != nullptr) details_->record_code = record_code;
  }

  // Makes `line`, line `line_number` of the file, the line last read, as
  // if it had just been copied in.
  void set_line(std::string_view line, int record_code, int line_number) {
    rec_.LINE.assign(line);
    rec_.LINE.resize(kLineLength, ' ');
    irec_ = record_code;
    line_number_ = line_number;
    if (details_ != nullptr) details_->record_code = record_code;
  }

  // Rethrows the failure of a free-form read of the line last read, with
  // the hint a line-by-line read gives it.
  [[noreturn]] void rethrow_read_failure(const std::exception_ptr& failure) {
    try {
      std::rethrow_exception(failure);
    } catch (textio::FatalIoError& error) {
      if (error.number == 24) error.hint = values_ran_out_hint(line_number_, irec_);
      if (details_ != nullptr) details_->line = line_number_;
      throw;
    }
  }

  // Rethrows the failure to read the line due as schedule line `step`.
  [[noreturn]] void rethrow_line_failure(const std::exception_ptr& failure, int step) {
    try {
      std::rethrow_exception(failure);
    } catch (textio::FatalIoError& e) {
      const int line = kSteps + step;
      if (e.number == 24) e.hint = input_ended_hint(line, kSchedule, step, rec_.NPD);
      throw;
    }
  }

  // A free-form read of LINE; a malformed value ends the run with the input
  // error report.
  void read_values(std::initializer_list<FreeItem> items) {
    int e = 0;
    try {
      e = textio::RDFREE(rec_.LINE, items);
    } catch (textio::FatalIoError& error) {
      if (error.number == 24) error.hint = values_ran_out_hint(line_number_, irec_);
      if (details_ != nullptr) details_->line = line_number_;
      throw;
    }
    if (e != 0) RDERR();
  }

  [[noreturn]] void RDERR() {
    std::string out;
    report::input_error(out, irec_, rec_.LINE);
    report_.write(out);
    textio::RunStopped why;
    why.reason = textio::RunStopped::Reason::input_error;
    why.line = line_number_;
    why.record = irec_;
    stop(why, std::string("cannot read ") + kValueNames[irec_] +
                  " from the line: a value is malformed or of the wrong type");
  }

  // Ends the run after the message of a refused input has been written:
  // `why` for the console program's stop line, `reason` and `line` (the
  // line of the file at fault, 0 for the one last read) for the library's
  // refusal of the file.
  [[noreturn]] void stop(const textio::RunStopped& why, std::string reason, int line = 0) {
    if (details_ != nullptr) {
      details_->stop_reason = std::move(reason);
      details_->line = line != 0 ? line : line_number_;
      if (line != 0) details_->record_code = line < kSchedule ? line : kSchedule;
    }
    throw why;
  }

  template <typename Layout, typename... Values>
  void write(Layout layout, Values... values) {
    out_.clear();
    layout(out_, values...);
    report_.write(out_);
  }

 private:
  RUNREC& rec_;
  textio::InputFile& input_;
  textio::OutputFile& report_;
  ReadDetails* details_;
  int irec_ = 0;
  int line_number_ = 0;  // of the input file, from 1
  std::string out_;
};

// Why the time-step check refused the schedule.
std::string time_step_refusal(const RUNREC& rec) {
  if (rec.DELT > kMaxStepDays) {
    return "time step DELT " + value_text(rec.DELT) + " is longer than 28 days";
  }
  int hours[2];
  const double step = label_step(rec.DATE[0], rec.DATE[1], hours);
  return "the first two date labels imply a step of " + value_text(step) +
         " days, not DELT " + value_text(rec.DELT);
}

// The line of the file of schedule step `step` (from 1).
int line_of_step(std::size_t step) { return kSteps + static_cast<int>(step); }

// The schedule lines in batches: a batch of lines is read in one go, its
// values are taken from every line at once on the threads, then the
// outcomes are met in the order of the lines, so the first unusable line
// ends the run as it would line by line (a line's own error before a later
// line's end of file). The schedule grows batch by batch, so a large NPD
// costs nothing until its lines are actually there.
void read_schedule(Reader& r, RUNREC& rec, textio::InputFile& input, unsigned threads) {
  constexpr std::size_t kBatch = 1 << 16;
  constexpr std::size_t kWidth = 120;
  constexpr std::size_t kLinesPerTask = 512;
  const std::size_t npd = rec.NPD > 0 ? static_cast<std::size_t>(rec.NPD) : 0;
  // Enough lines for several tasks: the pool's threads start while the
  // lines are read.
  if (npd >= 4 * kLinesPerTask) start_workers(threads);
  textio::LineBlock lines;
  // Line k of the batch as LINE would hold it: its 120 characters, then
  // blanks to the 140 of LINE.
  const auto line_text = [&](std::size_t k) {
    std::string text(kLineLength, ' ');
    textio::fit_line(lines[k], kWidth, text.data());
    return text;
  };
  // The first unusable line of a task: its error number, or the fatal
  // error it raised.
  constexpr std::size_t kAllRead = static_cast<std::size_t>(-1);
  struct Outcome {
    std::size_t line = kAllRead;
    int error = 0;
    std::exception_ptr failure;
  };
  std::vector<Outcome> outcomes;
  for (std::size_t first = 0; first < npd; first += lines.size()) {
    const std::size_t wanted = std::min(kBatch, npd - first);
    const std::exception_ptr read_failure = input.read_lines(wanted, kWidth, lines);
    const std::size_t count = lines.size();
    rec.DATE.resize(first + count);
    rec.QWELL.resize(first + count, 0.0);
    // Each task stops at its first unusable line and keeps what went wrong.
    const std::size_t tasks = (count + kLinesPerTask - 1) / kLinesPerTask;
    outcomes.assign(tasks, Outcome{});
    parallel_for(tasks, threads, [&](std::size_t t) {
      char text[kLineLength];
      std::memset(text + kWidth, ' ', kLineLength - kWidth);
      for (std::size_t k = t * kLinesPerTask; k < std::min(count, (t + 1) * kLinesPerTask); ++k) {
        const std::size_t i = first + k;
        rec.DATE[i].fill(' ');
        rec.QWELL[i] = 0.0;
        textio::fit_line(lines[k], kWidth, text);
        try {
          const FreeItem items[] = {TextItem(rec.DATE[i]), &rec.QWELL[i]};
          const int error = textio::RDFREE(std::string_view(text, kLineLength), items);
          if (error != 0) {
            outcomes[t] = {k, error, nullptr};
            return;
          }
        } catch (...) {
          outcomes[t] = {k, 0, std::current_exception()};
          return;
        }
      }
    });
    for (const Outcome& o : outcomes) {
      if (o.line == kAllRead) continue;
      r.set_line(line_text(o.line), kSchedule, line_of_step(first + o.line + 1));
      if (o.failure) r.rethrow_read_failure(o.failure);
      r.RDERR();
    }
    if (count > 0) r.set_line(line_text(count - 1), kSchedule, line_of_step(first + count));
    if (read_failure) r.rethrow_line_failure(read_failure, static_cast<int>(first + count + 1));
  }
}

void write_summary(Reader& r, const RUNREC& rec, double strwth, double bpp) {
  r.write(report::title_line, std::string_view(rec.TITLE).substr(0, 70));
  r.write(report::summary_heading);
  r.write(report::well_identifier, std::string_view(rec.WELLID));
  r.write(report::well_distance, rec.XWELL);
  if (rec.ISOLN <= 1) {
    r.write(report::diffusivity, rec.DIFFUS);
  } else if (rec.ISOLN == 2) {
    r.write(report::transmissivity_storativity, rec.TRANS, rec.STOR);
  } else if (rec.ISOLN == 3) {
    r.write(report::aquitard_group, rec.TRANS, rec.RKPRME, rec.STOR, rec.SIGM, strwth, rec.BP, bpp);
  }
  r.write(report::streambank_code, rec.ISOLN);
  if (rec.ISOLN == 3 && rec.accurate_aquitard) r.write(report::accurate_aquitard_note);
  if (rec.ISOLN > 3) {
    r.write(report::invalid_code_message);
    textio::RunStopped why;
    why.reason = textio::RunStopped::Reason::invalid_code;
    why.code = rec.ISOLN;
    r.stop(why, "solution code ISOLN " + std::to_string(rec.ISOLN) + " is not 0, 1, 2 or 3",
           kParameters);
  }
  if (rec.ISOLN == 1) {
    r.write(report::streambank_leakance, rec.SLEAK);
  } else if (rec.ISOLN >= 2) {
    r.write(report::streambed_conductance, rec.SLEAK);
  }
  if (rec.ISOLN == 1 && rec.SLEAK <= 0.0) {
    r.write(report::leakance_message);
    textio::RunStopped why;
    why.reason = textio::RunStopped::Reason::leakance;
    why.value = rec.SLEAK;
    r.stop(why,
           "streambank leakance SLEAK " + value_text(rec.SLEAK) +
               " is not above 0 for solution code 1",
           kParameters);
  }
  r.write(report::initial_time, rec.INTIME);
  r.write(report::initial_pumping_rate, rec.QWINIT);
  r.write(report::number_of_steps, rec.NPD);
  r.write(report::time_step, rec.DELT);
}

}  // namespace

const char* record_values(int record_code) {
  return record_code >= kTitle && record_code <= kSchedule ? kValueNames[record_code] : "";
}

void READIN(RUNREC& rec, textio::InputFile& input, textio::OutputFile& report, std::ostream& console,
            unsigned threads, ReadDetails* details) {
  Reader r(rec, input, report, details);
  r.write(report::banner);

  r.next_line(kLineLength, kTitle);
  rec.TITLE.assign(rec.LINE, 0, 70);
  rec.TITLE.resize(100, ' ');

  r.next_line(kLineLength, kWellId);
  rec.WELLID.assign(rec.LINE, 0, 20);

  // The stream width and the depth of the streambed below the stream serve
  // only code 3's streambed conductance and the summary.
  double bpp = 0.0;
  double strwth = 0.0;
  r.next_line(kLineLength, kParameters);
  r.read_values({&rec.XWELL, &rec.DIFFUS, &rec.ISOLN, &rec.SLEAK, &rec.STOR, &rec.SIGM, &bpp,
                 &rec.BP, &rec.RKPRME, &strwth, &rec.DELT});
  if (std::fabs(rec.DELT) < kMinStep) rec.DELT = 1.0;
  if (rec.ISOLN == 2 || rec.ISOLN == 3) rec.TRANS = rec.DIFFUS;
  if (rec.ISOLN == 3 && std::fabs(rec.RKPRME) > kMinConductivity) {
    rec.SLEAK = rec.RKPRME * strwth / bpp;
  }

  r.next_line(120, kInitial);
  r.read_values({&rec.INTIME, &rec.QWINIT});

  r.next_line(100, kSteps);
  r.read_values({&rec.NPD});

  read_schedule(r, rec, input, threads);

  if (details != nullptr) {
    details->bpp = bpp;
    details->strwth = strwth;
  }
  if (rec.NPD > 1) {
    try {
      CHKSTP(rec, console);
    } catch (const textio::RunStopped& why) {
      // The parameter line for DELT itself, else the second schedule line.
      r.stop(why, time_step_refusal(rec), rec.DELT > kMaxStepDays ? kParameters : kSchedule + 1);
    }
  }
  write_summary(r, rec, strwth, bpp);
}

}  // namespace rillmark
