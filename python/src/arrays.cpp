// The module's arrays: new ones, copies of vectors, views of the caller's.
#include <algorithm>

#include "bindings.hpp"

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
