// Projects of many wells and streams: loading (errors as rillmark.ProjectError
// naming file, line and key), the project's parts as arrays, the whole run
// and the run of one chunk (for distributed engines), each with the GIL
// released while the engine computes, and a project as bytes for pickle.
#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "project/csv_outputs.hpp"
#include "project_bytes.hpp"
#include "project_handle.hpp"
#include "rillmark/project.hpp"

namespace rillmark_python {

py::object array_or_none(const std::vector<double>& v) {
  if (v.empty()) return py::none();
  return array_of(v);
}

std::vector<double> vector_of(const std::optional<DoubleArray>& a) {
  if (!a) return {};
  if (a->ndim() != 1) throw std::invalid_argument("a series must be a one-dimensional array");
  return std::vector<double>(a->data(), a->data() + a->size());
}

void put_summary(double* row, const rillmark::DepletionSummary& s) {
  row[0] = s.peak_depletion;
  row[1] = s.peak_time;
  row[2] = s.final_depletion;
  row[3] = s.depleted_volume;
  row[4] = s.pumped_volume;
  row[5] = s.depleted_share;
}

rillmark::DepletionSummary summary_of(const double* row) {
  return {row[0], row[1], row[2], row[3], row[4], row[5]};
}

namespace {

using rillmark::Project;

py::object* project_error = nullptr;

ProjectHandle hold(Project&& p) { return {std::make_shared<const Project>(std::move(p))}; }

// Existing depletion, proposed depletion, existing rates, proposed rates;
// None for an empty (all-zero) part.
py::tuple totals_tuple(const rillmark::StreamTotals& t) {
  return py::make_tuple(array_or_none(t.existing), array_or_none(t.proposed), array_or_none(t.existing_rates),
                        array_or_none(t.proposed_rates));
}

py::array_t<double> summaries_array(const std::vector<rillmark::DepletionSummary>& s) {
  py::array_t<double> out({static_cast<py::ssize_t>(s.size()), static_cast<py::ssize_t>(kSummaryFields)});
  double* d = out.mutable_data();
  for (std::size_t i = 0; i < s.size(); ++i) put_summary(d + i * kSummaryFields, s[i]);
  return out;
}

std::vector<double> vector_or_empty(const std::optional<DoubleArray>& a, std::size_t n) {
  if (!a) return {};
  if (a->ndim() != 1 || static_cast<std::size_t>(a->size()) != n) {
    throw std::invalid_argument("a stream total of " + std::to_string(a->size()) + " values on an axis of " +
                                std::to_string(n) + " steps");
  }
  return std::vector<double>(a->data(), a->data() + a->size());
}

// The run's series as rillmark-project --series writes them, into `path`.
class SeriesFile {
 public:
  SeriesFile(const Project& p, const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error(path + ": cannot write");
    sink_.emplace(p, out_);
  }
  rillmark::project::SeriesCsvSink& sink() { return *sink_; }
  void close() {
    out_.close();
    if (!out_) throw std::runtime_error(path_ + ": write failed");
  }

 private:
  std::string path_;
  std::ofstream out_;
  std::optional<rillmark::project::SeriesCsvSink> sink_;
};

py::tuple run_project(const ProjectHandle& h, unsigned threads, const std::optional<std::string>& series_path,
                      const std::optional<py::function>& progress) {
  const Project& p = *h.p;
  std::optional<CallbackSink> callback;
  if (progress) callback.emplace(*progress);
  rillmark::ProjectResults r;
  {
    py::gil_scoped_release release;
    const rillmark::ProjectRunOptions o{threads, rillmark::SumMethod::automatic};
    if (series_path) {
      SeriesFile file(p, *series_path);
      if (callback) file.sink().forward_progress(&*callback);
      r = rillmark::run(p, o, &file.sink());
      file.close();
    } else {
      r = rillmark::run(p, o, callback ? &*callback : nullptr);
    }
  }
  py::list totals;
  for (const rillmark::StreamTotals& t : r.streams) totals.append(totals_tuple(t));
  return py::make_tuple(totals, summaries_array(r.pair_summaries));
}

py::tuple run_chunk(const ProjectHandle& h, std::size_t chunk, unsigned threads,
                    const std::optional<std::string>& series_path) {
  const Project& p = *h.p;
  if (chunk >= rillmark::chunk_count(p)) {
    throw std::invalid_argument("chunk " + std::to_string(chunk) + " of a project of " +
                                std::to_string(rillmark::chunk_count(p)) + " chunks");
  }
  rillmark::ChunkResult c;
  {
    py::gil_scoped_release release;
    const rillmark::ProjectRunOptions o{threads, rillmark::SumMethod::automatic};
    if (series_path) {
      SeriesFile file(p, *series_path);
      c = rillmark::run_chunk(p, chunk, o, &file.sink());
      file.close();
    } else {
      c = rillmark::run_chunk(p, chunk, o);
    }
  }
  py::list totals;
  for (const rillmark::StreamTotals& t : c.totals) totals.append(totals_tuple(t));
  return py::make_tuple(c.streams, totals, summaries_array(c.pair_summaries));
}

py::array_t<double> summarize_stream(const ProjectHandle& h, const std::optional<DoubleArray>& existing,
                                     const std::optional<DoubleArray>& proposed,
                                     const std::optional<DoubleArray>& existing_rates,
                                     const std::optional<DoubleArray>& proposed_rates) {
  const Project& p = *h.p;
  rillmark::StreamTotals t{vector_or_empty(existing, p.steps), vector_or_empty(proposed, p.steps),
                           vector_or_empty(existing_rates, p.steps), vector_or_empty(proposed_rates, p.steps)};
  const rillmark::StreamSummary s = rillmark::summarize_stream(p, t);
  return summaries_array({s.existing, s.proposed, s.all});
}

// The summary columns as rillmark-project writes them: peak, final,
// volumes in the rate's volume unit, share; and the step of the peak
// (-1 when there is none).
py::tuple summary_table(const ProjectHandle& h, const DoubleArray& summaries) {
  const Project& p = *h.p;
  if (summaries.ndim() != 2 || summaries.shape(1) != static_cast<py::ssize_t>(kSummaryFields)) {
    throw std::invalid_argument("summaries must be an array of 6 columns");
  }
  const auto n = summaries.shape(0);
  const double volume = rillmark::volume_per_rate_time(p.units.rate, p.units.time);
  const double step = p.step_in_time_unit();
  py::array_t<double> values({n, static_cast<py::ssize_t>(5)});
  py::array_t<std::int64_t> peak_step(n);
  const double* in = summaries.data();
  double* v = values.mutable_data();
  std::int64_t* k = peak_step.mutable_data();
  for (py::ssize_t i = 0; i < n; ++i) {
    const double* s = in + i * kSummaryFields;
    v[i * 5 + 0] = s[0];
    v[i * 5 + 1] = s[2];
    v[i * 5 + 2] = s[3] * volume;
    v[i * 5 + 3] = s[4] * volume;
    v[i * 5 + 4] = s[5];
    k[i] = -1;
    if (std::isfinite(s[1])) {
      const double at = std::round(s[1] / step) - 1;
      if (at >= 0 && at < static_cast<double>(p.steps)) k[i] = static_cast<std::int64_t>(at);
    }
  }
  return py::make_tuple(values, peak_step);
}

const char* solution_name(rillmark::SolutionKind k) {
  switch (k) {
    case rillmark::SolutionKind::glover: return "glover";
    case rillmark::SolutionKind::hantush: return "hantush";
    case rillmark::SolutionKind::hunt1999: return "hunt1999";
    case rillmark::SolutionKind::hunt2003: return "hunt2003";
  }
  return "";
}

py::dict wells_of(const Project& p) {
  const std::size_t n = p.wells.size();
  std::vector<std::string> ids, status, sources;
  std::vector<double> x(n), y(n), t(n), s(n), sy(n), b(n), k(n);
  for (std::size_t i = 0; i < n; ++i) {
    const rillmark::ProjectWell& w = p.wells[i];
    ids.push_back(w.id);
    status.push_back(w.status == rillmark::WellStatus::existing ? "existing" : "proposed");
    sources.push_back(w.source);
    x[i] = w.location ? w.location->x : std::nan("");
    y[i] = w.location ? w.location->y : std::nan("");
    t[i] = w.aquifer.transmissivity;
    s[i] = w.aquifer.storativity;
    sy[i] = w.aquifer.specific_yield;
    b[i] = w.aquifer.aquitard_thickness;
    k[i] = w.aquifer.aquitard_conductivity;
  }
  py::dict d;
  d["id"] = ids;
  d["status"] = status;
  d["x"] = array_of(x);
  d["y"] = array_of(y);
  d["transmissivity"] = array_of(t);
  d["storativity"] = array_of(s);
  d["specific_yield"] = array_of(sy);
  d["aquitard_thickness"] = array_of(b);
  d["aquitard_conductivity"] = array_of(k);
  d["source"] = sources;
  return d;
}

py::dict streams_of(const Project& p) {
  std::vector<std::string> ids, solutions, evaluations, sources;
  std::vector<double> conductance, leakance;
  py::list points;
  for (const rillmark::ProjectStream& s : p.streams) {
    ids.push_back(s.id);
    solutions.push_back(solution_name(s.solution));
    evaluations.push_back(s.solution != rillmark::SolutionKind::hunt2003 ? ""
                          : s.evaluation == rillmark::Hunt2003Method::exact ? "exact"
                                                                            : "seven_point");
    sources.push_back(s.source);
    conductance.push_back(s.streambed_conductance);
    leakance.push_back(s.streambank_leakance);
    py::array_t<double> xy({static_cast<py::ssize_t>(s.points.size()), static_cast<py::ssize_t>(2)});
    for (std::size_t i = 0; i < s.points.size(); ++i) {
      xy.mutable_at(i, 0) = s.points[i].x;
      xy.mutable_at(i, 1) = s.points[i].y;
    }
    points.append(xy);
  }
  py::dict d;
  d["id"] = ids;
  d["solution"] = solutions;
  d["evaluation"] = evaluations;
  d["streambed_conductance"] = array_of(conductance);
  d["streambank_leakance"] = array_of(leakance);
  d["points"] = points;
  d["source"] = sources;
  return d;
}

py::dict pairs_of(const Project& p) {
  const std::size_t n = p.pairs.size();
  py::array_t<std::int64_t> well(n), stream(n);
  std::vector<double> distance(n), fraction(n);
  for (std::size_t i = 0; i < n; ++i) {
    well.mutable_at(i) = static_cast<std::int64_t>(p.pairs[i].well);
    stream.mutable_at(i) = static_cast<std::int64_t>(p.pairs[i].stream);
    distance[i] = p.pairs[i].distance;
    fraction[i] = p.pairs[i].fraction;
  }
  py::dict d;
  d["well"] = well;
  d["stream"] = stream;
  d["distance"] = array_of(distance);
  d["fraction"] = array_of(fraction);
  return d;
}

}  // namespace

void bind_project(py::module_& m) {
  project_error = new py::object(py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
      "rillmark.ProjectError",
      "A project file that cannot be run: a ValueError with the attributes file, line (1-based; 0 when not "
      "tied to a line), key (as 'wells[2].aquifer.storativity'; empty when none) and reason.",
      PyExc_ValueError, nullptr)));
  m.attr("ProjectError") = *project_error;
  py::register_exception_translator([](std::exception_ptr e) {
    try {
      if (e) std::rethrow_exception(e);
    } catch (const rillmark::ProjectError& err) {
      py::object error = (*project_error)(err.what());
      error.attr("file") = err.file();
      error.attr("line") = err.line();
      error.attr("key") = err.key();
      error.attr("reason") = err.reason();
      PyErr_SetObject(project_error->ptr(), error.ptr());
    }
  });

  m.attr("pairs_per_chunk") = rillmark::kPairsPerChunk;
  m.attr("summary_fields") = kSummaryFields;

  py::class_<ProjectHandle>(m, "Project")
      .def_property_readonly("name", [](const ProjectHandle& h) { return h.p->name; })
      .def_property_readonly("file", [](const ProjectHandle& h) { return h.p->file.string(); })
      .def_property_readonly("units",
                             [](const ProjectHandle& h) {
                               const rillmark::ProjectUnits& u = h.p->units;
                               py::dict d;
                               d["length"] = std::string(rillmark::unit_name(u.length));
                               d["time"] = std::string(rillmark::unit_name(u.time));
                               d["rate"] = std::string(rillmark::unit_name(u.rate));
                               d["volume"] = std::string(rillmark::volume_unit_name(u.rate));
                               d["rate_token"] = rillmark::project::rate_token(u.rate);
                               d["length_token"] = rillmark::project::length_token(u.length);
                               return d;
                             })
      .def_property_readonly("start", [](const ProjectHandle& h) { return h.p->start; })
      .def_property_readonly("step", [](const ProjectHandle& h) { return h.p->step; })
      .def_property_readonly("steps", [](const ProjectHandle& h) { return h.p->steps; })
      .def_property_readonly("pair_count", [](const ProjectHandle& h) { return h.p->pairs.size(); })
      .def_property_readonly("chunk_count", [](const ProjectHandle& h) { return rillmark::chunk_count(*h.p); })
      .def("step_labels", [](const ProjectHandle& h) { return rillmark::project::step_labels(*h.p); })
      .def("wells", [](const ProjectHandle& h) { return wells_of(*h.p); })
      .def("streams", [](const ProjectHandle& h) { return streams_of(*h.p); })
      .def("pairs", [](const ProjectHandle& h) { return pairs_of(*h.p); })
      .def(
          "rates_on_axis",
          [](const ProjectHandle& h, std::size_t well) {
            if (well >= h.p->wells.size()) throw py::index_error("well " + std::to_string(well) + " out of range");
            return array_of(h.p->rates_on_axis(well));
          },
          py::arg("well"))
      .def(py::pickle(
          [](const ProjectHandle& h) {
            std::string b;
            {
              py::gil_scoped_release release;
              b = project_to_bytes(*h.p);
            }
            return py::make_tuple(py::bytes(b));
          },
          [](const py::tuple& state) {
            if (state.size() != 1) throw std::invalid_argument("project state: one bytes object expected");
            const std::string b = state[0].cast<std::string>();
            py::gil_scoped_release release;
            return hold(project_from_bytes(b));
          }));

  m.def(
      "load_project",
      [](const std::string& path, unsigned threads) {
        py::gil_scoped_release release;
        return hold(rillmark::load_project(path, threads));
      },
      py::arg("path"), py::arg("threads"));
  m.def(
      "parse_project",
      [](const std::string& text, const std::string& file, unsigned threads) {
        py::gil_scoped_release release;
        return hold(rillmark::parse_project(text, file, threads));
      },
      py::arg("text"), py::arg("file"), py::arg("threads"));
  m.def("run_project", &run_project, py::arg("project"), py::arg("threads"), py::arg("series_path"),
        py::arg("progress"));
  m.def("run_chunk", &run_chunk, py::arg("project"), py::arg("chunk"), py::arg("threads"), py::arg("series_path"));
  m.def("summarize_stream", &summarize_stream, py::arg("project"), py::arg("existing"), py::arg("proposed"),
        py::arg("existing_rates"), py::arg("proposed_rates"));
  m.def("summary_table", &summary_table, py::arg("project"), py::arg("summaries"));
}

}  // namespace rillmark_python
