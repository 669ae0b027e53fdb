// The console program's input file through the library's reader: the
// problem, the depletion as the console program computes it, and the file
// written back.
#include <pybind11/stl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "rillmark/console_file.hpp"

namespace rillmark_python {
namespace {

rillmark::ConsoleReadOptions options(bool exact_aquitard) {
  rillmark::ConsoleReadOptions o;
  o.exact_aquitard = exact_aquitard;
  return o;
}

}  // namespace

void bind_console_file(py::module_& m) {
  using P = rillmark::ConsoleProblem;
  py::class_<P>(m, "ConsoleProblem")
      .def_readonly("title", &P::title)
      .def_readonly("well_id", &P::well_id)
      .def_readonly("solution_code", &P::solution_code)
      .def_readonly("distance_ft", &P::distance_ft)
      .def_readonly("diffusivity_or_transmissivity", &P::diffusivity_or_transmissivity)
      .def_readonly("streambed", &P::streambed)
      .def_readonly("storativity", &P::storativity)
      .def_readonly("specific_yield", &P::specific_yield)
      .def_readonly("streambed_to_aquifer_ft", &P::streambed_to_aquifer_ft)
      .def_readonly("aquitard_thickness_ft", &P::aquitard_thickness_ft)
      .def_readonly("aquitard_conductivity", &P::aquitard_conductivity)
      .def_readonly("stream_width_ft", &P::stream_width_ft)
      .def_readonly("step_days", &P::step_days)
      .def_readonly("initial_time_days", &P::initial_time_days)
      .def_readonly("initial_rate_cfs", &P::initial_rate_cfs)
      .def_readonly("date_labels", &P::date_labels)
      .def_property_readonly("rates_cfs", [](const P& p) { return array_of(p.rates_cfs); })
      .def_readonly("exact_aquitard", &P::exact_aquitard)
      .def("solution", [](const P& p) { return SolutionHandle{p.solution()}; });

  m.def(
      "read_console_file",
      [](const std::string& path, bool exact_aquitard) {
        py::gil_scoped_release release;
        return rillmark::read_console_file(path, options(exact_aquitard));
      },
      py::arg("path"), py::arg("exact_aquitard"));
  m.def(
      "parse_console_file",
      [](const std::string& text, const std::string& name, bool exact_aquitard) {
        return rillmark::parse_console_file(text, name, options(exact_aquitard));
      },
      py::arg("text"), py::arg("name"), py::arg("exact_aquitard"));
  m.def("write_console_file", &rillmark::write_console_file, py::arg("problem"));
  m.def(
      "console_depletion",
      [](const P& p, unsigned threads) {
        std::vector<double> d;
        {
          py::gil_scoped_release release;
          d = rillmark::console_depletion(p, threads);
        }
        return array_of(d);
      },
      py::arg("problem"), py::arg("threads"));
  m.def("console_initial_depletion", &rillmark::console_initial_depletion, py::arg("problem"));
}

}  // namespace rillmark_python
