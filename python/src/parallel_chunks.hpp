#pragma once
// Element-wise work over large arrays, spread over threads. Each element is
// computed the same way whichever thread takes it, so results never depend
// on the thread count.
#include <cstddef>
#include <functional>

namespace rillmark_python {

// Calls work(begin, end) over consecutive ranges that cover [0, n), on up to
// `threads` of the library's threads (the calling one included). Ranges are
// at least `min_chunk` elements long (a sleeping worker takes tens of
// microseconds to wake)
// and there are several per thread, handed out in order as threads become
// free: the cost of an element can vary a hundredfold along an array (the
// aquitard term over a range of times), and other processes take cores.
// Every range runs even when one throws; the exception of the range that
// begins first is rethrown once every thread has stopped. As each range
// stops at its first error, that is the error of the first failing element,
// whatever the thread count.
void for_chunks(std::size_t n, unsigned threads, std::size_t min_chunk,
                const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace rillmark_python
