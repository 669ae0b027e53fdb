#pragma once
// The CSV tables of a project run: comma-separated, LF line ends, one header
// row, numbers in the shortest form that reads back to the same double
// (NaN for a share of nothing pumped). Rows are labelled by the date of
// their step as in the pumping records; a depletion is the value at the end
// of that step.
#include <ostream>
#include <string>
#include <vector>

#include "rillmark/project.hpp"

namespace rillmark::project {

// The shortest text that reads back to `v`; "NaN", "Infinity", "-Infinity".
void append_number(std::string& out, double v);
// One row of a table of existing, proposed and all: `id,label,e,q,e+q` and
// the line end.
void append_split_row(std::string& row, const std::string& id, const std::string& label, double existing,
                      double proposed);

// The date label of each step of the axis: dates when the axis starts at
// midnight and steps whole days, date-times otherwise.
std::vector<std::string> step_labels(const Project& p);

// stream,date,existing_<rate>,proposed_<rate>,all_<rate>: each stream's
// depletion over time, streams in file order.
void write_stream_depletion(std::ostream& out, const Project& p, const ProjectResults& r);

// well,stream,status,distance_<length>,fraction, and the summary figures.
void write_pair_summary(std::ostream& out, const Project& p, const ProjectResults& r);

// stream,wells (existing, proposed, all), and the summary figures.
void write_stream_summary(std::ostream& out, const Project& p, const ProjectResults& r);

// Every pair's series as rows well,stream,date,depletion_<rate>, encoded on
// the worker threads and written in pair order.
class SeriesCsvSink : public ProjectSink {
 public:
  SeriesCsvSink(const Project& p, std::ostream& out);
  bool wants_series() const override { return true; }
  std::string encode(std::span<const PairSeriesView> block) override;
  void commit(std::size_t block, std::string&& encoded) override;

  // Passes progress on to another sink (the progress line).
  void forward_progress(ProjectSink* to) { progress_to_ = to; }
  void progress(std::size_t done, std::size_t total) override {
    if (progress_to_) progress_to_->progress(done, total);
  }

 private:
  const Project& p_;
  std::ostream& out_;
  std::vector<std::string> labels_;
  ProjectSink* progress_to_ = nullptr;
};

// The summary columns' header (with its line end), and a summary's values
// appended to a row (with its line end).
std::string summary_header(const Project& p);
void append_summary(std::string& row, const Project& p, const std::vector<std::string>& labels,
                    const DepletionSummary& s);

// The tokens of units in column names: cfs, gpm, m3_per_d, L_per_s; ft, m;
// ft3, gal, m3, L.
std::string rate_token(RateUnit u);
std::string length_token(LengthUnit u);

}  // namespace rillmark::project
