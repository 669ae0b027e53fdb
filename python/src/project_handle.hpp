#pragma once
// A loaded project as Python holds it, and the array forms of its results
// shared by the plain and the uncertainty bindings.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "bindings.hpp"
#include "rillmark/project.hpp"

namespace rillmark_python {

// Shared, so that a handle passed to several engine calls at once (worker
// threads of a Dask worker) is never copied.
struct ProjectHandle {
  std::shared_ptr<const rillmark::Project> p;
};

// The figures of a DepletionSummary in declaration order.
inline constexpr std::size_t kSummaryFields = 6;
void put_summary(double* row, const rillmark::DepletionSummary& s);
rillmark::DepletionSummary summary_of(const double* row);

// None for an empty vector (zeros).
py::object array_or_none(const std::vector<double>& v);
// A copy of a one-dimensional array, or an empty vector for None.
std::vector<double> vector_of(const std::optional<DoubleArray>& a);

// Progress to a Python callable, from whichever engine thread commits,
// at most ten times a second and always at the end.
class CallbackSink : public rillmark::ProjectSink {
 public:
  explicit CallbackSink(py::function f) : f_(std::move(f)) {}
  void progress(std::size_t done, std::size_t total) override {
    const auto now = std::chrono::steady_clock::now();
    if (done < total && shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    shown_ = true;
    last_ = now;
    py::gil_scoped_acquire gil;
    f_(done, total);
  }

 private:
  py::function f_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace rillmark_python
