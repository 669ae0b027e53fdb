#pragma once
// Tasks computed on worker threads and committed strictly in task order by
// whichever thread holds the commit. A worker may run ahead of the commit
// by at most a window of tasks, so the results waiting to be committed stay
// bounded however many tasks there are.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "rillmark/parallel.hpp"

namespace rillmark::project {

// compute(k, state) for k in [first, last) on up to `threads` threads (0:
// every core), each worker with a state of its own from make_state() (a
// cache that must not outlive the call), and commit(k, result) in
// increasing k, one call at a time. The first exception stops the work and
// is rethrown.
template <typename Result, typename MakeState, typename Compute, typename Commit>
void run_in_order(std::size_t first, std::size_t last, unsigned threads, MakeState make_state, Compute compute,
                  Commit commit) {
  if (threads == 0) threads = hardware_threads();
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(last - first, 1)));
  const std::size_t window = 2 * static_cast<std::size_t>(threads) + 2;

  std::mutex m;
  std::condition_variable cv;
  std::map<std::size_t, Result> ready;
  std::size_t next_task = first, next_commit = first;
  bool committing = false;
  std::exception_ptr error;

  auto worker = [&] {
    std::unique_lock lock(m);
    try {
      auto state = make_state();
      for (;;) {
        cv.wait(lock, [&] { return error || next_task >= last || next_task < next_commit + window; });
        if (error || next_task >= last) return;
        const std::size_t k = next_task++;
        lock.unlock();
        Result r = compute(k, state);
        lock.lock();
        ready.emplace(k, std::move(r));
        if (committing) continue;
        committing = true;
        while (!error) {
          const auto it = ready.find(next_commit);
          if (it == ready.end()) break;
          Result next = std::move(it->second);
          ready.erase(it);
          lock.unlock();
          try {
            commit(next_commit, std::move(next));
          } catch (...) {
            lock.lock();
            committing = false;
            throw;
          }
          lock.lock();
          ++next_commit;
          cv.notify_all();
        }
        committing = false;
        cv.notify_all();
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      if (!error) error = std::current_exception();
      cv.notify_all();
    }
  };

  // A thread that cannot start leaves the work to those that did (the
  // results do not depend on their number).
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  } catch (const std::system_error&) {
  }
  worker();
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace rillmark::project
