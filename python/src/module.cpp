// rillmark._core: the C++ engine for the Python package. The pure-Python
// layer (rillmark/*.py) gives the public names, keywords, broadcasting and
// pandas forms; everything numerical happens here, with the GIL released.
#include "bindings.hpp"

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
