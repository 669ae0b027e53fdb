// The solutions: a handle on one solution (its fraction over an array of
// times, spread over threads), the broadcast evaluation over arrays of
// parameters, and the inverse questions (time to a fraction, distance for a
// fraction).
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bindings.hpp"
#include "parallel_chunks.hpp"
#include "rillmark/groups.hpp"
#include "rillmark/inverse.hpp"
#include "solution_kinds.hpp"

namespace rillmark_python {
namespace {

py::array_t<double> same_shape(const py::array& like) {
  std::vector<py::ssize_t> shape(like.shape(), like.shape() + like.ndim());
  return py::array_t<double>(shape);
}

// work(t, out) over contiguous ranges of the times on the threads, into an
// array of the shape of t, the GIL released.
template <typename Work>
py::array_t<double> over_times(const SolutionHandle& h, const DoubleArray& t, unsigned threads, const Work& work) {
  py::array_t<double> out = same_shape(t);
  const std::size_t n = static_cast<std::size_t>(t.size());
  const double* tp = t.data();
  double* op = out.mutable_data();
  {
    py::gil_scoped_release release;
    for_chunks(n, threads, elements_per_thread(h.solution), [&](std::size_t b, std::size_t e) {
      work(std::span<const double>(tp + b, e - b), std::span<double>(op + b, e - b));
    });
  }
  return out;
}

py::array_t<double> handle_fraction(const SolutionHandle& h, const DoubleArray& t, unsigned threads) {
  return over_times(h, t, threads, [&](std::span<const double> ts, std::span<double> out) {
    rillmark::fraction(h.solution, ts, out);
  });
}

py::array_t<double> handle_aquitard_term(const SolutionHandle& h, const DoubleArray& t, unsigned threads) {
  const auto* s = std::get_if<rillmark::Hunt2003>(&h.solution);
  if (s == nullptr) throw std::invalid_argument("only the Hunt (2003) solution has an aquitard term");
  return over_times(h, t, threads, [&](std::span<const double> ts, std::span<double> out) {
    for (std::size_t i = 0; i < ts.size(); ++i) out[i] = s->aquitard_term(ts[i]);
  });
}

const char* handle_name(const SolutionHandle& h) {
  static constexpr const char* names[] = {"glover", "hantush", "hunt1999", "hunt2003", "ward_lough"};
  return names[h.solution.index()];
}

// What the solution tells of its parameters (the console file's solutions
// are built from what the file holds, so these are the values used).
py::dict handle_parameters(const SolutionHandle& h) {
  py::dict d;
  if (const auto* g = std::get_if<rillmark::Glover>(&h.solution)) {
    d["distance"] = g->distance();
    d["diffusivity"] = g->diffusivity();
  } else if (const auto* p = std::get_if<rillmark::Hunt1999>(&h.solution)) {
    const rillmark::Hunt1999Parameters& q = p->parameters();
    d["distance"] = q.distance;
    d["transmissivity"] = q.transmissivity;
    d["storativity"] = q.storativity;
    d["streambed_conductance"] = q.streambed_conductance;
  } else if (const auto* a = std::get_if<rillmark::Hunt2003>(&h.solution)) {
    const rillmark::Hunt2003Parameters& q = a->parameters();
    d["distance"] = q.distance;
    d["transmissivity"] = q.transmissivity;
    d["storativity"] = q.storativity;
    d["streambed_conductance"] = q.streambed_conductance;
    d["specific_yield"] = q.specific_yield;
    d["aquitard_thickness"] = q.aquitard_thickness;
    d["aquitard_conductivity"] = q.aquitard_conductivity;
    d["method"] = q.method == rillmark::Hunt2003Method::exact ? "exact" : "seven_point";
  }
  return d;
}

py::dict handle_aquitard_groups(const SolutionHandle& h) {
  const auto* s = std::get_if<rillmark::Hunt2003>(&h.solution);
  if (s == nullptr) throw std::invalid_argument("only the Hunt (2003) solution has aquitard groups");
  const rillmark::AquitardGroups g = rillmark::aquitard_groups(s->parameters());
  py::dict d;
  d["eps"] = g.eps;
  d["kappa"] = g.kappa;
  d["lambda"] = g.lambda;
  return d;
}

SolutionHandle handle_make(Kind kind, const std::vector<double>& parameters) {
  if (parameters.size() != parameter_count(kind)) {
    throw std::invalid_argument("expected " + std::to_string(parameter_count(kind)) + " parameters, got " +
                                std::to_string(parameters.size()));
  }
  return SolutionHandle{make_solution(kind, parameters.data())};
}

// The fraction of solution `kind` at element i of arrays that each hold one
// value (broadcast to every element) or n values. Runs of elements with the
// same parameters share one solution, so a grid of times by parameter sets
// builds each solution once per run and evaluates it over the run's times.
py::array_t<double> fraction_grid(Kind kind, const DoubleArray& t, const std::vector<DoubleArray>& parameters,
                                  unsigned threads) {
  const std::size_t count = parameter_count(kind);
  if (parameters.size() != count) {
    throw std::invalid_argument("expected " + std::to_string(count) + " parameter arrays, got " +
                                std::to_string(parameters.size()));
  }
  std::size_t n = static_cast<std::size_t>(t.size());
  for (const DoubleArray& p : parameters) n = std::max(n, static_cast<std::size_t>(p.size()));
  auto fits = [n](const py::array& a) { return a.size() == 1 || static_cast<std::size_t>(a.size()) == n; };
  if (!fits(t) || !std::all_of(parameters.begin(), parameters.end(), fits)) {
    throw std::invalid_argument("every array must hold one value or as many as the largest");
  }
  std::vector<const double*> p(count);
  std::vector<bool> varies(count);
  bool any_varies = false;
  for (std::size_t k = 0; k < count; ++k) {
    p[k] = parameters[k].data();
    varies[k] = parameters[k].size() != 1;
    any_varies = any_varies || varies[k];
  }
  const bool t_varies = t.size() != 1 || n == 1;
  const double* tp = t.data();
  py::array_t<double> out = new_array(n);
  double* op = out.mutable_data();
  if (n == 0) return out;

  auto value = [&](std::size_t k, std::size_t i) { return p[k][varies[k] ? i : 0]; };
  auto same_parameters = [&](std::size_t i, std::size_t j) {
    for (std::size_t k = 0; k < count; ++k) {
      if (varies[k] && std::memcmp(&p[k][i], &p[k][j], sizeof(double)) != 0) return false;
    }
    return true;
  };
  {
    py::gil_scoped_release release;
    for_chunks(n, threads, elements_per_thread(kind), [&](std::size_t b, std::size_t e) {
      std::vector<double> values(count);
      std::size_t i = b;
      while (i < e) {
        for (std::size_t k = 0; k < count; ++k) values[k] = value(k, i);
        rillmark::Solution s = [&] {
          try {
            return make_solution(kind, values.data());
          } catch (const std::invalid_argument& error) {
            throw ElementError(i, error.what());
          }
        }();
        std::size_t j = i + 1;
        if (!any_varies) {
          j = e;
        } else {
          while (j < e && same_parameters(i, j)) ++j;
        }
        if (t_varies) {
          rillmark::fraction(s, std::span<const double>(tp + i, j - i), std::span<double>(op + i, j - i));
        } else {
          std::fill(op + i, op + j, rillmark::fraction(s, tp[0]));
        }
        i = j;
      }
    });
  }
  return out;
}

py::array_t<double> time_to_fraction_array(const SolutionHandle& h, const DoubleArray& fractions, unsigned threads) {
  py::array_t<double> out = same_shape(fractions);
  const double* fp = fractions.data();
  double* op = out.mutable_data();
  {
    py::gil_scoped_release release;
    for_chunks(static_cast<std::size_t>(fractions.size()), threads, 1, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) op[i] = rillmark::time_to_fraction(h.solution, fp[i]);
    });
  }
  return out;
}

py::array_t<double> distance_for_fraction_array(Kind kind, const std::vector<double>& parameters,
                                                const DoubleArray& fractions, const DoubleArray& times,
                                                unsigned threads) {
  if (parameters.size() != parameter_count(kind)) throw std::invalid_argument("wrong number of parameters");
  const std::size_t n = static_cast<std::size_t>(std::max(fractions.size(), times.size()));
  if ((fractions.size() != 1 && static_cast<std::size_t>(fractions.size()) != n) ||
      (times.size() != 1 && static_cast<std::size_t>(times.size()) != n)) {
    throw std::invalid_argument("fractions and times must hold one value or as many as the other");
  }
  // The parameters are checked once, here; the library moves the well.
  const rillmark::Solution solution = make_solution(kind, parameters.data());
  const double* fp = fractions.data();
  const double* tp = times.data();
  const bool f_varies = fractions.size() != 1, t_varies = times.size() != 1;
  py::array_t<double> out = new_array(n);
  double* op = out.mutable_data();
  {
    py::gil_scoped_release release;
    for_chunks(n, threads, 1, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) {
        op[i] = rillmark::distance_for_fraction(solution, fp[f_varies ? i : 0], tp[t_varies ? i : 0]);
      }
    });
  }
  return out;
}

}  // namespace

void bind_solutions(py::module_& m) {
  py::enum_<Kind>(m, "Kind")
      .value("glover", Kind::glover)
      .value("glover_diffusivity", Kind::glover_diffusivity)
      .value("hantush", Kind::hantush)
      .value("hantush_diffusivity", Kind::hantush_diffusivity)
      .value("hunt1999", Kind::hunt1999)
      .value("hunt2003_exact", Kind::hunt2003_exact)
      .value("hunt2003_seven_point", Kind::hunt2003_seven_point);

  py::class_<SolutionHandle>(m, "Solution")
      .def("fraction", &handle_fraction, py::arg("t"), py::arg("threads"))
      .def("aquitard_term", &handle_aquitard_term, py::arg("t"), py::arg("threads"))
      .def_property_readonly("name", &handle_name)
      .def_property_readonly("clamps_initial_rate",
                             [](const SolutionHandle& h) {
                               const auto* a = std::get_if<rillmark::Hunt2003>(&h.solution);
                               return a != nullptr && a->clamps_initial_rate();
                             })
      .def("parameters", &handle_parameters)
      .def("aquitard_groups", &handle_aquitard_groups);

  m.def("make_solution", &handle_make, py::arg("kind"), py::arg("parameters"));
  m.def("parameter_count", &parameter_count, py::arg("kind"));
  m.def("fraction_grid", &fraction_grid, py::arg("kind"), py::arg("t"), py::arg("parameters"), py::arg("threads"));
  m.def("time_to_fraction", &time_to_fraction_array, py::arg("solution"), py::arg("fractions"), py::arg("threads"));
  m.def("distance_for_fraction", &distance_for_fraction_array, py::arg("kind"), py::arg("parameters"),
        py::arg("fractions"), py::arg("times"), py::arg("threads"));
}

}  // namespace rillmark_python
