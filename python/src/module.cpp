// rillmark._core: the C++ engine for the Python package. The pure-Python
// layer (rillmark/*.py) gives the public names, keywords, broadcasting and
// pandas forms; everything numerical happens here, with the GIL released.
#include "bindings.hpp"

#include <algorithm>

namespace rillmark_python {

py::array_t<double> new_array(std::size_t n) {
  return py::array_t<double>(static_cast<py::ssize_t>(n));
}

py::array_t<double> array_of(const std::vector<double>& v) {
  py::array_t<double> out = new_array(v.size());
  std::copy(v.begin(), v.end(), out.mutable_data());
  return out;
}

std::span<const double> span_of(const DoubleArray& a) { return {a.data(), static_cast<std::size_t>(a.size())}; }

}  // namespace rillmark_python

PYBIND11_MODULE(_core, m) {
  m.doc() = "The C++ engine of rillmark; use the names of the rillmark package instead.";
  rillmark_python::bind_errors(m);
  rillmark_python::bind_solutions(m);
  rillmark_python::bind_superposition(m);
  rillmark_python::bind_groups(m);
  rillmark_python::bind_console_file(m);
  rillmark_python::bind_drawdown(m);
  rillmark_python::bind_project(m);
  rillmark_python::bind_uncertainty(m);
}
