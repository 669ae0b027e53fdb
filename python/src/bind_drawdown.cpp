// The Ward and Lough (2011) depletion and the drawdown solutions (Theis,
// Hunt 1999, Ward and Lough in both layers): element-wise evaluation over
// broadcast arrays of times, points and parameters, and their responses for
// the superposition sums, each with the GIL released.
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "parallel_chunks.hpp"
#include "rillmark/drawdown.hpp"
#include "solution_kinds.hpp"

namespace rillmark_python {
namespace {

// Arrays of one element (the same for every element) or of n.
struct Columns {
  std::vector<DoubleArray> arrays;
  std::size_t n = 1;

  Columns(std::vector<DoubleArray> a, std::size_t size) : arrays(std::move(a)), n(size) {
    for (const DoubleArray& x : arrays) {
      if (x.size() != 1 && static_cast<std::size_t>(x.size()) != n) {
        throw std::invalid_argument("an argument holds " + std::to_string(x.size()) + " values for " +
                                    std::to_string(n) + " elements");
      }
    }
  }
  double at(std::size_t column, std::size_t i) const {
    const DoubleArray& x = arrays[column];
    return x.data()[x.size() == 1 ? 0 : i];
  }
  bool all_one(std::size_t first, std::size_t last) const {
    for (std::size_t c = first; c < last; ++c) {
      if (arrays[c].size() != 1) return false;
    }
    return true;
  }
};

rillmark::WardLoughParameters ward_lough_parameters(const Columns& c, std::size_t first, std::size_t i) {
  return {c.at(first, i),     c.at(first + 1, i), c.at(first + 2, i), c.at(first + 3, i),
          c.at(first + 4, i), c.at(first + 5, i), c.at(first + 6, i), c.at(first + 7, i)};
}

rillmark::TheisParameters theis_parameters(const Columns& c, std::size_t first, std::size_t i) {
  return {c.at(first, i), c.at(first + 1, i)};
}

rillmark::Hunt1999DrawdownParameters hunt_parameters(const Columns& c, std::size_t first, std::size_t i) {
  return {c.at(first, i), c.at(first + 1, i), c.at(first + 2, i), c.at(first + 3, i)};
}

// Evaluates value(solution, i) for every element, the solution built from
// the parameter columns [first, c.arrays.size()): once when every column is
// one number (its constructor's message as it is), else per element (the
// message with the element's index).
template <typename Solution, typename Make, typename Value>
void evaluate(const Columns& c, std::size_t first, unsigned threads, std::size_t min_chunk, Make make,
              Value value) {
  if (c.all_one(first, c.arrays.size())) {
    const Solution s(make(c, first, 0));
    py::gil_scoped_release release;
    for_chunks(c.n, threads, min_chunk, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) value(s, i);
    });
    return;
  }
  py::gil_scoped_release release;
  for_chunks(c.n, threads, min_chunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const auto p = make(c, first, i);
      try {
        const Solution s(p);
        value(s, i);
      } catch (const std::invalid_argument& e) {
        throw ElementError(i, e.what());
      }
    }
  });
}

std::vector<DoubleArray> joined(std::vector<DoubleArray> front, const std::vector<DoubleArray>& parameters,
                                std::size_t count) {
  if (parameters.size() != count) {
    throw std::invalid_argument(std::to_string(parameters.size()) + " parameters for a solution of " +
                                std::to_string(count));
  }
  front.insert(front.end(), parameters.begin(), parameters.end());
  return front;
}

py::array_t<double> ward_lough_fraction_grid(const DoubleArray& t, const std::vector<DoubleArray>& parameters,
                                             unsigned threads) {
  const Columns c(joined({t}, parameters, 8), static_cast<std::size_t>(t.size()));
  py::array_t<double> out = new_array(c.n);
  double* o = out.mutable_data();
  evaluate<rillmark::WardLough>(c, 1, threads, 64, ward_lough_parameters,
                                [&](const rillmark::WardLough& s, std::size_t i) { o[i] = s.fraction(c.at(0, i)); });
  return out;
}

py::tuple ward_lough_drawdown_grid(const DoubleArray& t, const DoubleArray& x, const DoubleArray& y,
                                   const std::vector<DoubleArray>& parameters, unsigned threads) {
  const Columns c(joined({t, x, y}, parameters, 8), static_cast<std::size_t>(t.size()));
  py::array_t<double> lower = new_array(c.n), upper = new_array(c.n);
  double* lo = lower.mutable_data();
  double* up = upper.mutable_data();
  evaluate<rillmark::WardLough>(c, 3, threads, 1, ward_lough_parameters,
                                [&](const rillmark::WardLough& s, std::size_t i) {
                                  const rillmark::WardLoughDrawdown d =
                                      s.drawdown(c.at(0, i), c.at(1, i), c.at(2, i));
                                  lo[i] = d.lower;
                                  up[i] = d.upper;
                                });
  return py::make_tuple(lower, upper);
}

py::array_t<double> theis_drawdown_grid(const DoubleArray& t, const DoubleArray& r,
                                        const std::vector<DoubleArray>& parameters, unsigned threads) {
  const Columns c(joined({t, r}, parameters, 2), static_cast<std::size_t>(t.size()));
  py::array_t<double> out = new_array(c.n);
  double* o = out.mutable_data();
  evaluate<rillmark::Theis>(c, 2, threads, 8192, theis_parameters, [&](const rillmark::Theis& s, std::size_t i) {
    o[i] = s.drawdown(c.at(0, i), c.at(1, i));
  });
  return out;
}

py::array_t<double> hunt1999_drawdown_grid(const DoubleArray& t, const DoubleArray& x, const DoubleArray& y,
                                           const std::vector<DoubleArray>& parameters, unsigned threads) {
  const Columns c(joined({t, x, y}, parameters, 4), static_cast<std::size_t>(t.size()));
  py::array_t<double> out = new_array(c.n);
  double* o = out.mutable_data();
  evaluate<rillmark::Hunt1999Drawdown>(c, 3, threads, 128, hunt_parameters,
                                       [&](const rillmark::Hunt1999Drawdown& s, std::size_t i) {
                                         o[i] = s.drawdown(c.at(0, i), c.at(1, i), c.at(2, i));
                                       });
  return out;
}

rillmark::WardLough ward_lough(const std::array<double, 8>& p) {
  return rillmark::WardLough({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
}

rillmark::WardLoughLayer layer_of(const std::string& name) {
  if (name == "lower") return rillmark::WardLoughLayer::lower;
  if (name == "upper") return rillmark::WardLoughLayer::upper;
  throw std::invalid_argument("layer '" + name + "' is not 'lower' or 'upper'");
}

}  // namespace

void bind_drawdown(py::module_& m) {
  py::class_<rillmark::Response>(m, "Response", "A unit response for the superposition sums.")
      .def("__call__", [](const rillmark::Response& r, double t) { return r(t); });
  m.def("ward_lough_fraction_grid", &ward_lough_fraction_grid, py::arg("t"), py::arg("parameters"),
        py::arg("threads"));
  m.def("ward_lough_drawdown_grid", &ward_lough_drawdown_grid, py::arg("t"), py::arg("x"), py::arg("y"),
        py::arg("parameters"), py::arg("threads"));
  m.def("theis_drawdown_grid", &theis_drawdown_grid, py::arg("t"), py::arg("r"), py::arg("parameters"),
        py::arg("threads"));
  m.def("hunt1999_drawdown_grid", &hunt1999_drawdown_grid, py::arg("t"), py::arg("x"), py::arg("y"),
        py::arg("parameters"), py::arg("threads"));
  m.def("ward_lough_depletion_response",
        [](const std::array<double, 8>& p) { return rillmark::Response(ward_lough(p)); }, py::arg("parameters"));
  m.def("ward_lough_drawdown_response",
        [](const std::array<double, 8>& p, const std::string& layer, double x, double y) {
          return rillmark::drawdown_response(ward_lough(p), layer_of(layer), x, y);
        },
        py::arg("parameters"), py::arg("layer"), py::arg("x"), py::arg("y"));
  m.def("theis_drawdown_response",
        [](const std::array<double, 2>& p, double r) {
          return rillmark::drawdown_response(rillmark::Theis({p[0], p[1]}), r);
        },
        py::arg("parameters"), py::arg("r"));
  m.def("hunt1999_drawdown_response",
        [](const std::array<double, 4>& p, double x, double y) {
          return rillmark::drawdown_response(rillmark::Hunt1999Drawdown({p[0], p[1], p[2], p[3]}), x, y);
        },
        py::arg("parameters"), py::arg("x"), py::arg("y"));
  m.def("superpose_uniform", &superpose_uniform, py::arg("response"), py::arg("rates"), py::arg("step"),
        py::arg("initial_rate"), py::arg("initial_time"), py::arg("threads"), py::arg("method"));
  m.def("superpose_changes", &superpose_changes, py::arg("response"), py::arg("times"), py::arg("rates"),
        py::arg("end"), py::arg("initial_rate"), py::arg("initial_time"), py::arg("threads"));
  m.def("superpose_pulses", &superpose_pulses, py::arg("response"), py::arg("starts"), py::arg("stops"),
        py::arg("rates"), py::arg("times"), py::arg("threads"));
}

}  // namespace rillmark_python
