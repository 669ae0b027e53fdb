// The observation points' tables: drawdown over time and its summary.
#include "project/point_outputs.hpp"

#include <string>

#include "base/csv_field.hpp"
#include "project/csv_outputs.hpp"

namespace rillmark::project {
namespace {

const char* solution_name(const ObservationPoint& o) {
  switch (o.solution) {
    case DrawdownSolution::theis: return "theis";
    case DrawdownSolution::hunt1999: return "hunt1999";
    case DrawdownSolution::ward_lough: break;
  }
  return o.layer == WardLoughLayer::upper ? "ward_lough_upper" : "ward_lough_lower";
}

}  // namespace

void write_point_drawdown(std::ostream& out, const Project& p, const std::vector<PointDrawdown>& d) {
  const std::string length = length_token(p.units.length);
  out << "point,date,existing_" << length << ",proposed_" << length << ",all_" << length << "\n";
  const std::vector<std::string> labels = step_labels(p);
  std::string row;
  for (std::size_t k = 0; k < p.observation_points.size(); ++k) {
    for (std::size_t i = 0; i < p.steps; ++i) {
      const double e = d[k].existing[i], q = d[k].proposed[i];
      row.clear();
      append_split_row(row, p.observation_points[k].id, labels[i], e, q);
      out << row;
    }
  }
}

void write_point_summary(std::ostream& out, const Project& p, const std::vector<PointDrawdown>& d) {
  const std::string length = length_token(p.units.length);
  out << "point,solution,stream,wells,peak_drawdown_" << length << ",peak_date,end_drawdown_" << length << "\n";
  const std::vector<std::string> labels = step_labels(p);
  std::string row;
  for (std::size_t k = 0; k < p.observation_points.size(); ++k) {
    const ObservationPoint& o = p.observation_points[k];
    const PointSummary sum = summarize_point(p, d[k]);
    const std::pair<const char*, const DrawdownSummary*> parts[] = {
        {"existing", &sum.existing}, {"proposed", &sum.proposed}, {"all", &sum.all}};
    for (const auto& [name, s] : parts) {
      row.clear();
      row += csv_field(o.id);
      row += ',';
      row += solution_name(o);
      row += ',';
      if (o.solution != DrawdownSolution::theis) row += csv_field(p.streams[o.stream].id);
      row += ',';
      row += name;
      row += ',';
      append_number(row, s->peak);
      row += ',';
      row += p.steps == 0 ? std::string() : labels[s->peak_step];
      row += ',';
      append_number(row, s->final);
      row += '\n';
      out << row;
    }
  }
}

}  // namespace rillmark::project
