#pragma once
// Which steps of the step axis get a date label, so that neighbouring
// labels never overlap.
#include <cstddef>

namespace rillmark::plot {

// The smallest stride of the sequence 1, 2, 5, 10, 20, 50, ... for which
// labels `label_width` pixels wide, centred on every stride-th step and
// `pixels_per_step` apart, leave at least `min_gap` pixels between them.
// Labelled steps are 1, 1 + stride, 1 + 2 * stride, ... (1-based).
std::size_t label_stride(double pixels_per_step, double label_width, double min_gap);

// Whether the 1-based step carries a label for the given stride.
constexpr bool is_labelled(std::size_t step, std::size_t stride) {
  return (step - 1) % stride == 0;
}

}  // namespace rillmark::plot
