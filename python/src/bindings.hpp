#pragma once
// The parts of the module rillmark._core, each bound in its own file.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "rillmark/solutions.hpp"
#include "rillmark/superposition.hpp"

namespace rillmark_python {

namespace py = pybind11;

// Arrays as the module takes them: C-contiguous doubles, converted from any
// array-like (a copy only when the caller's array is not already that).
using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A solution held by Python: rillmark::Solution is a std::variant, which
// pybind11 would otherwise convert to and from its alternatives.
struct SolutionHandle {
  rillmark::Solution solution;
};

// A new one-dimensional array of n doubles.
py::array_t<double> new_array(std::size_t n);
// A new one-dimensional array holding a copy of v.
py::array_t<double> array_of(const std::vector<double>& v);
// The values of a, without a copy.
std::span<const double> span_of(const DoubleArray& a);

// The superposition of a response over uniform steps (method "automatic",
// "direct" or "fft"), over rates changing at given times, and of pulses at
// given times, each with the GIL released.
py::array_t<double> superpose_uniform(const rillmark::Response& r, const DoubleArray& rates, double step,
                                      double initial_rate, double initial_time, unsigned threads,
                                      const std::string& method);
py::array_t<double> superpose_changes(const rillmark::Response& r, const DoubleArray& times,
                                      const DoubleArray& rates, double end, double initial_rate,
                                      double initial_time, unsigned threads);
py::array_t<double> superpose_pulses(const rillmark::Response& r, const DoubleArray& starts, const DoubleArray& stops,
                                     const DoubleArray& rates, const DoubleArray& times, unsigned threads);

void bind_errors(py::module_& m);
void bind_solutions(py::module_& m);
void bind_superposition(py::module_& m);
void bind_groups(py::module_& m);
void bind_console_file(py::module_& m);
void bind_drawdown(py::module_& m);
void bind_project(py::module_& m);
void bind_uncertainty(py::module_& m);

}  // namespace rillmark_python
