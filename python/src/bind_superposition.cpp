// Superposition and summaries: the depletion over uniform steps, over rates
// changing at arbitrary times, and of pulses of pumping, and the summary
// figures of a series, each with the GIL released.
#include <pybind11/stl.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "rillmark/summaries.hpp"
#include "rillmark/superposition.hpp"

namespace rillmark_python {
namespace {

rillmark::SumMethod sum_method(const std::string& name) {
  if (name == "automatic") return rillmark::SumMethod::automatic;
  if (name == "direct") return rillmark::SumMethod::direct;
  if (name == "fft") return rillmark::SumMethod::fft;
  throw std::invalid_argument("sum method '" + name + "' is not 'automatic', 'direct' or 'fft'");
}

}  // namespace

py::array_t<double> superpose_uniform(const rillmark::Response& r, const DoubleArray& rates, double step,
                                      double initial_rate, double initial_time, unsigned threads,
                                      const std::string& method) {
  rillmark::UniformSchedule s{step, span_of(rates), initial_rate, initial_time};
  rillmark::SuperpositionOptions o;
  o.threads = threads;
  o.method = sum_method(method);
  py::array_t<double> out = new_array(static_cast<std::size_t>(rates.size()));
  std::span<double> result(out.mutable_data(), static_cast<std::size_t>(rates.size()));
  {
    py::gil_scoped_release release;
    rillmark::depletion(r, s, result, o);
  }
  return out;
}

py::array_t<double> superpose_changes(const rillmark::Response& r, const DoubleArray& times,
                                      const DoubleArray& rates, double end, double initial_rate,
                                      double initial_time, unsigned threads) {
  if (times.size() != rates.size()) throw std::invalid_argument("times and rates differ in length");
  rillmark::ChangeSchedule s{span_of(times), span_of(rates), end, initial_rate, initial_time};
  std::vector<double> result;
  {
    py::gil_scoped_release release;
    result = rillmark::depletion(r, s, threads);
  }
  return array_of(result);
}

py::array_t<double> superpose_pulses(const rillmark::Response& r, const DoubleArray& starts, const DoubleArray& stops,
                                     const DoubleArray& rates, const DoubleArray& times, unsigned threads) {
  if (starts.size() != stops.size() || starts.size() != rates.size()) {
    throw std::invalid_argument("starts, stops and rates of the pulses differ in length");
  }
  std::vector<rillmark::Pulse> pulses(static_cast<std::size_t>(starts.size()));
  for (std::size_t k = 0; k < pulses.size(); ++k) pulses[k] = {starts.data()[k], stops.data()[k], rates.data()[k]};
  std::vector<double> result;
  {
    py::gil_scoped_release release;
    result = rillmark::depletion_at(r, pulses, span_of(times), threads);
  }
  return array_of(result);
}

namespace {

py::tuple summary_tuple(const rillmark::DepletionSummary& s) {
  return py::make_tuple(s.peak_depletion, s.peak_time, s.final_depletion, s.depleted_volume, s.pumped_volume,
                        s.depleted_share);
}

py::tuple summarize_uniform(double step, const DoubleArray& rates, const DoubleArray& depletion) {
  if (rates.size() != depletion.size()) throw std::invalid_argument("rates and depletion differ in length");
  rillmark::UniformSchedule s{step, span_of(rates)};
  return summary_tuple(rillmark::summarize(s, span_of(depletion)));
}

py::tuple summarize_changes(const DoubleArray& times, double end, const DoubleArray& rates,
                            const DoubleArray& depletion) {
  if (times.size() != rates.size() || rates.size() != depletion.size()) {
    throw std::invalid_argument("times, rates and depletion differ in length");
  }
  return summary_tuple(rillmark::summarize(span_of(times), end, span_of(rates), span_of(depletion)));
}

}  // namespace

void bind_superposition(py::module_& m) {
  // A solution's depletion: the superposition of its own response.
  m.def("depletion_uniform",
        [](const SolutionHandle& h, const DoubleArray& rates, double step, double initial_rate, double initial_time,
           unsigned threads, const std::string& method) {
          return superpose_uniform(rillmark::Response(h.solution), rates, step, initial_rate, initial_time, threads,
                                   method);
        },
        py::arg("solution"), py::arg("rates"), py::arg("step"),
        py::arg("initial_rate"), py::arg("initial_time"), py::arg("threads"), py::arg("method"));
  m.def("depletion_changes",
        [](const SolutionHandle& h, const DoubleArray& times, const DoubleArray& rates, double end,
           double initial_rate, double initial_time, unsigned threads) {
          return superpose_changes(rillmark::Response(h.solution), times, rates, end, initial_rate, initial_time,
                                   threads);
        },
        py::arg("solution"), py::arg("times"), py::arg("rates"),
        py::arg("end"), py::arg("initial_rate"), py::arg("initial_time"), py::arg("threads"));
  m.def("depletion_pulses",
        [](const SolutionHandle& h, const DoubleArray& starts, const DoubleArray& stops, const DoubleArray& rates,
           const DoubleArray& times, unsigned threads) {
          return superpose_pulses(rillmark::Response(h.solution), starts, stops, rates, times, threads);
        },
        py::arg("solution"), py::arg("starts"), py::arg("stops"),
        py::arg("rates"), py::arg("times"), py::arg("threads"));
  m.def("summarize_uniform", &summarize_uniform, py::arg("step"), py::arg("rates"), py::arg("depletion"));
  m.def("summarize_changes", &summarize_changes, py::arg("times"), py::arg("end"), py::arg("rates"),
        py::arg("depletion"));
}

}  // namespace rillmark_python
