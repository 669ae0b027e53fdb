#include "parallel_chunks.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "rillmark/parallel.hpp"

namespace rillmark_python {
namespace {

constexpr std::size_t kRangesPerThread = 8;

}  // namespace

void for_chunks(std::size_t n, unsigned threads, std::size_t min_chunk,
                const std::function<void(std::size_t, std::size_t)>& work) {
  if (n == 0) return;
  const std::size_t by_size = std::max<std::size_t>(1, n / std::max<std::size_t>(1, min_chunk));
  const std::size_t workers = std::min<std::size_t>(std::max(1u, threads), by_size);
  if (workers == 1) {
    work(0, n);
    return;
  }
  // On the library's workers, kept between calls: starting fourteen threads
  // for every call cost about as much as the Glover fraction of 10^6 times
  // on all cores.
  const std::size_t ranges = std::min(by_size, workers * kRangesPerThread);
  std::vector<std::exception_ptr> errors(ranges);
  rillmark::parallel_for(ranges, static_cast<unsigned>(workers), [&](std::size_t r) {
    try {
      work(n * r / ranges, n * (r + 1) / ranges);
    } catch (...) {
      errors[r] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace rillmark_python
