// The drawdown at a project's observation points: each well's rates on the
// axis superposed with the drawdown at the point as the unit response.
#include "rillmark/observation_points.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace rillmark {
namespace {

// The point of the polyline nearest p, and the direction of the segment it
// lies on (unit length). For a tie the first segment in order wins, so the
// frame is the same on every run.
struct NearestOnLine {
  Point at;
  Point direction;
  double distance;
};

NearestOnLine nearest_on_polyline(Point p, const std::vector<Point>& line) {
  NearestOnLine best{{0, 0}, {0, 0}, std::numeric_limits<double>::infinity()};
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Point a = line[i], b = line[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) continue;
    double u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (length * length);
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    const Point at{a.x + u * dx, a.y + u * dy};
    const double d = std::hypot(p.x - at.x, p.y - at.y);
    if (d < best.distance) best = {at, {dx / length, dy / length}, d};
  }
  return best;
}

double streambed_conductance_of(const ProjectStream& s) {
  return s.solution == SolutionKind::glover ? std::numeric_limits<double>::infinity() : s.streambed_conductance;
}

}  // namespace

double rate_to_volume_per_time(const ProjectUnits& u) {
  const double metres = metres_per(u.length);
  return cubic_metres_per_second_per(u.rate) * seconds_per(u.time) / (metres * metres * metres);
}

Response point_response(const Project& p, std::size_t point, std::size_t well) {
  const ObservationPoint& o = p.observation_points.at(point);
  const ProjectWell& w = p.wells.at(well);
  if (!w.location) {
    throw std::invalid_argument("well '" + w.id + "' has no location: the drawdown at a point needs it");
  }
  const Point q = o.location, at = *w.location;
  if (o.solution == DrawdownSolution::theis) {
    const Theis theis({w.aquifer.transmissivity, w.aquifer.storativity});
    return drawdown_response(theis, std::hypot(q.x - at.x, q.y - at.y));
  }
  const ProjectStream& s = p.streams.at(o.stream);
  const NearestOnLine n = nearest_on_polyline(at, s.points);
  if (!(n.distance > 0) || !std::isfinite(n.distance)) {
    throw std::invalid_argument("well '" + w.id + "' is on stream '" + s.id +
                                "' (or the stream has no segment): no frame for the Hunt (1999) drawdown");
  }
  // The frame of the solution: x from the stream towards the well, y along
  // the stream's tangent; the well at (distance, 0).
  const Point normal{(at.x - n.at.x) / n.distance, (at.y - n.at.y) / n.distance};
  const double x = (q.x - n.at.x) * normal.x + (q.y - n.at.y) * normal.y;
  const double y = (q.x - n.at.x) * n.direction.x + (q.y - n.at.y) * n.direction.y;
  if (o.solution == DrawdownSolution::ward_lough) {
    const AquiferProperties& a = w.aquifer;
    const WardLough ward_lough({n.distance, a.transmissivity, a.storativity, a.upper_transmissivity,
                                a.upper_storativity, a.leaky_layer_conductivity, a.leaky_layer_thickness,
                                streambed_conductance_of(s)});
    return drawdown_response(ward_lough, o.layer, x, y);
  }
  const Hunt1999Drawdown hunt({n.distance, w.aquifer.transmissivity, w.aquifer.storativity, streambed_conductance_of(s)});
  return drawdown_response(hunt, x, y);
}

std::vector<PointDrawdown> drawdown_at_points(const Project& p, unsigned threads) {
  std::vector<PointDrawdown> out(p.observation_points.size());
  const double to_volume = rate_to_volume_per_time(p.units);
  const SuperpositionOptions options{threads, SumMethod::automatic};
  for (PointDrawdown& d : out) {
    d.existing.assign(p.steps, 0.0);
    d.proposed.assign(p.steps, 0.0);
  }
  // Well by well, each well's schedule prepared once for every point; each
  // point still sums its wells in file order.
  std::vector<double> s(p.steps);
  for (std::size_t w = 0; w < p.wells.size(); ++w) {
    const std::vector<double> rates = p.rates_on_axis(w);
    PreparedSchedule schedule(UniformSchedule{p.step_in_time_unit(), rates});
    for (std::size_t k = 0; k < p.observation_points.size(); ++k) {
      depletion(point_response(p, k, w), schedule, s, options);
      std::vector<double>& total = p.wells[w].status == WellStatus::existing ? out[k].existing : out[k].proposed;
      for (std::size_t i = 0; i < p.steps; ++i) total[i] += to_volume * s[i];
    }
  }
  return out;
}

namespace {

DrawdownSummary summary_of(const std::vector<double>& s) {
  DrawdownSummary r;
  if (s.empty()) return r;
  r.peak = s[0];
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] > r.peak) {
      r.peak = s[i];
      r.peak_step = i;
    }
  }
  r.final = s.back();
  return r;
}

}  // namespace

PointSummary summarize_point(const Project& p, const PointDrawdown& d) {
  std::vector<double> all(p.steps);
  for (std::size_t i = 0; i < p.steps; ++i) all[i] = d.existing[i] + d.proposed[i];
  return {summary_of(d.existing), summary_of(d.proposed), summary_of(all)};
}

}  // namespace rillmark
