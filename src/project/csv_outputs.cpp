#include "project/csv_outputs.hpp"

#include <cmath>

#include "base/csv_field.hpp"
#include "base/value_text.hpp"
#include "base/civil_time.hpp"

namespace rillmark::project {

namespace {

const char* status_name(WellStatus s) { return s == WellStatus::existing ? "existing" : "proposed"; }

// The label of the step whose end is `end_time` (in the project's time unit).
std::string step_label_of_end(const Project& p, const std::vector<std::string>& labels, double end_time) {
  if (!std::isfinite(end_time) || labels.empty()) return "";
  const double k = std::round(end_time / p.step_in_time_unit()) - 1;
  if (k < 0 || k >= static_cast<double>(labels.size())) return "";
  return labels[static_cast<std::size_t>(k)];
}

}  // namespace

void append_summary(std::string& row, const Project& p, const std::vector<std::string>& labels,
                    const DepletionSummary& s) {
  const double volume = volume_per_rate_time(p.units.rate, p.units.time);
  append_number(row, s.peak_depletion);
  row += ',';
  row += step_label_of_end(p, labels, s.peak_time);
  row += ',';
  append_number(row, s.final_depletion);
  row += ',';
  append_number(row, s.depleted_volume * volume);
  row += ',';
  append_number(row, s.pumped_volume * volume);
  row += ',';
  append_number(row, s.depleted_share);
  row += '\n';
}

std::string summary_header(const Project& p) {
  const std::string rate = rate_token(p.units.rate);
  const std::string vol(volume_unit_name(p.units.rate));
  return "peak_depletion_" + rate + ",peak_date,final_depletion_" + rate + ",depleted_volume_" + vol +
         ",pumped_volume_" + vol + ",depleted_share\n";
}

std::string rate_token(RateUnit u) {
  switch (u) {
    case RateUnit::cfs: return "cfs";
    case RateUnit::gpm: return "gpm";
    case RateUnit::cubic_metres_per_day: return "m3_per_d";
    case RateUnit::litres_per_second: return "L_per_s";
  }
  return "";
}

std::string length_token(LengthUnit u) { return u == LengthUnit::feet ? "ft" : "m"; }

void append_number(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v > 0 ? "Infinity" : "-Infinity";
  } else {
    out += value_text(v);
  }
}

void append_split_row(std::string& row, const std::string& id, const std::string& label, double existing,
                      double proposed) {
  row += csv_field(id);
  row += ',';
  row += label;
  row += ',';
  append_number(row, existing);
  row += ',';
  append_number(row, proposed);
  row += ',';
  append_number(row, existing + proposed);
  row += '\n';
}

std::vector<std::string> step_labels(const Project& p) {
  const bool dates = p.start % 86400 == 0 && p.step % 86400 == 0;
  std::vector<std::string> labels;
  labels.reserve(p.steps);
  for (std::size_t k = 0; k < p.steps; ++k) {
    labels.push_back(format_iso_time(p.start + static_cast<std::int64_t>(k) * p.step, dates));
  }
  return labels;
}

void write_stream_depletion(std::ostream& out, const Project& p, const ProjectResults& r) {
  const std::string rate = rate_token(p.units.rate);
  out << "stream,date,existing_" << rate << ",proposed_" << rate << ",all_" << rate << "\n";
  const std::vector<std::string> labels = step_labels(p);
  std::string row;
  for (std::size_t s = 0; s < p.streams.size(); ++s) {
    const StreamTotals& t = r.streams[s];
    for (std::size_t k = 0; k < p.steps; ++k) {
      const double e = t.existing.empty() ? 0.0 : t.existing[k];
      const double q = t.proposed.empty() ? 0.0 : t.proposed[k];
      row.clear();
      append_split_row(row, p.streams[s].id, labels[k], e, q);
      out << row;
    }
  }
}

void write_pair_summary(std::ostream& out, const Project& p, const ProjectResults& r) {
  out << "well,stream,status,distance_" << length_token(p.units.length) << ",fraction," << summary_header(p);
  const std::vector<std::string> labels = step_labels(p);
  std::string row;
  for (std::size_t i = 0; i < p.pairs.size(); ++i) {
    const ProjectPair& pair = p.pairs[i];
    row.clear();
    row += csv_field(p.wells[pair.well].id) + ',' + csv_field(p.streams[pair.stream].id) + ',' + status_name(p.wells[pair.well].status) + ',';
    append_number(row, pair.distance);
    row += ',';
    append_number(row, pair.fraction);
    row += ',';
    append_summary(row, p, labels, r.pair_summaries[i]);
    out << row;
  }
}

void write_stream_summary(std::ostream& out, const Project& p, const ProjectResults& r) {
  out << "stream,wells," << summary_header(p);
  const std::vector<std::string> labels = step_labels(p);
  std::string row;
  for (std::size_t s = 0; s < p.streams.size(); ++s) {
    const StreamSummary sum = summarize_stream(p, r.streams[s]);
    const std::pair<const char*, const DepletionSummary*> parts[] = {
        {"existing", &sum.existing}, {"proposed", &sum.proposed}, {"all", &sum.all}};
    for (const auto& [name, d] : parts) {
      row.clear();
      row += csv_field(p.streams[s].id) + ',' + name + ',';
      append_summary(row, p, labels, *d);
      out << row;
    }
  }
}

SeriesCsvSink::SeriesCsvSink(const Project& p, std::ostream& out) : p_(p), out_(out), labels_(step_labels(p)) {
  out_ << "well,stream,date,depletion_" << rate_token(p.units.rate) << "\n";
}

std::string SeriesCsvSink::encode(std::span<const PairSeriesView> block) {
  std::string text;
  if (!block.empty()) text.reserve(block.size() * block[0].depletion.size() * (labels_.empty() ? 40 : labels_[0].size() + 40));
  for (const PairSeriesView& v : block) {
    const ProjectPair& pair = p_.pairs[v.pair];
    const std::string prefix = csv_field(p_.wells[pair.well].id) + ',' + csv_field(p_.streams[pair.stream].id) + ',';
    for (std::size_t k = 0; k < v.depletion.size(); ++k) {
      text += prefix;
      text += labels_[k];
      text += ',';
      append_number(text, v.depletion[k]);
      text += '\n';
    }
  }
  return text;
}

void SeriesCsvSink::commit(std::size_t, std::string&& encoded) {
  out_.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
}

}  // namespace rillmark::project
