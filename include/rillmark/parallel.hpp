#pragma once
// The library's worker threads, for element-wise work of the caller's own
// spread the way the library spreads its own (the Python module's array
// functions do). Which thread runs a task never changes what the task
// computes, so results do not depend on the thread count.
#include <cstddef>
#include <functional>

namespace rillmark {

// The number of threads to use when the caller asks for 0 (all cores): the
// cores the process may run on (its affinity mask on Linux).
unsigned hardware_threads();

// Starts, in the background, the threads a parallel_for on `threads`
// threads will use (0: every core), so that their start overlaps with the
// caller's work until then; the next parallel_for waits for them.
void start_workers(unsigned threads);

// Calls task(0) .. task(count - 1), each exactly once, on up to `threads`
// threads (0: hardware_threads(); the calling thread included), handing out
// tasks in increasing order. The workers are started once and kept; one
// call uses them at a time, a second call from another thread waits for
// it, and a call from inside a task runs its tasks inline. An exception
// thrown by a task is rethrown here after every thread has stopped; the
// tasks not yet started are then skipped.
void parallel_for(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

}  // namespace rillmark
