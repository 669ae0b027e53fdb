#include "plot/label_thinning.hpp"

#include <limits>

namespace rillmark::plot {

std::size_t label_stride(double pixels_per_step, double label_width, double min_gap) {
  const double needed = label_width + min_gap;
  static constexpr std::size_t mantissas[] = {1, 2, 5};
  constexpr std::size_t largest = std::numeric_limits<std::size_t>::max() / 10;
  for (std::size_t scale = 1; scale <= largest; scale *= 10) {
    for (const std::size_t m : mantissas) {
      const std::size_t stride = m * scale;
      if (static_cast<double>(stride) * pixels_per_step >= needed) return stride;
    }
  }
  return largest;
}

}  // namespace rillmark::plot
