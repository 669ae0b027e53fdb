#include "rillmark/parallel.hpp"

#include "base/platform.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace rillmark {
namespace {

// True on the pool's own threads, so that a task that itself asks for
// parallel work runs it inline instead of waiting for the pool.
thread_local bool on_pool_thread = false;

// Worker threads started once and kept, so that the several parallel phases
// of a run do not each pay for starting and joining threads. One job at a
// time; a job takes as many workers as it asks for and the caller works too.
//
// A job is announced by a new generation number; a worker that has just
// finished one watches for the next for a while (kSpins rounds, about
// 100 us) before it sleeps, so that the phases of one computation, which
// follow each other within microseconds, find their workers awake (waking a
// sleeping thread costs tens of microseconds, the same order as a phase of
// a schedule of 10^5 steps). Waits are on the atomic values themselves
// (futexes), not on a lock the woken threads would then queue for.
class WorkerPool {
 public:
  void run(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
    std::lock_guard job(job_mutex_);
    while (starting_.load()) starting_.wait(true);
    const std::uint32_t announced = generation_.load();
    const unsigned helpers = add_workers(threads - 1, announced);
    task_ = &task;
    count_ = count;
    next_.store(0);
    failed_.store(false);
    error_ = nullptr;
    seats_.store(helpers);
    generation_.store(announced + 1);
    generation_.notify_all();
    // The caller works as one of the job's threads: a task that asks for
    // parallel work on it runs that inline too, as on the workers (the job
    // lock is held, so a second job could never start).
    const bool was_on_pool = on_pool_thread;
    on_pool_thread = true;
    drain();
    on_pool_thread = was_on_pool;
    seats_.store(0);  // workers arriving only now stay out of this job
    for (unsigned round = 0;; ++round) {
      const unsigned busy = busy_.load();
      if (busy == 0) break;
      if (round < kSpins) {
        platform::spin_pause();
      } else {
        busy_.wait(busy);
      }
    }
    if (error_) std::rethrow_exception(error_);
  }

  // Starts the workers of a job of `threads` threads on a thread of its
  // own, so that the caller goes on meanwhile; the next job waits for it.
  // The starter is detached (a run that stops before its next job never
  // waits for it) and says when it is done through `starting_`.
  void start(unsigned threads) {
    std::lock_guard job(job_mutex_);
    if (starting_.load() || workers_ >= threads - 1) return;
    starting_.store(true);
    try {
      std::thread([this, threads] {
        add_workers(threads - 1, generation_.load());
        starting_.store(false);
        starting_.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to start them: the next job starts them itself.
      starting_.store(false);
    }
  }

 private:
  static constexpr unsigned kSpins = 4096;

  // Starts workers up to `helpers` (under job_mutex_, or on the starter,
  // which jobs wait for); returns how many there are, fewer
  // when no more threads can be had (the process limit). A job then goes on
  // with the workers there are, down to the calling thread alone: which
  // thread runs a task changes nothing it computes. A new worker counts the
  // job announced after `announced`, if one is being set up, as one to join.
  unsigned add_workers(unsigned helpers, std::uint32_t announced) {
    while (workers_ < helpers) {
      try {
        std::thread([this, announced] { work(announced); }).detach();
        ++workers_;
      } catch (const std::system_error&) {
        return workers_;
      }
    }
    return helpers;
  }

  void work(std::uint32_t seen) {
    on_pool_thread = true;
    for (;;) {
      for (unsigned round = 0; generation_.load() == seen; ++round) {
        if (round < kSpins) {
          platform::spin_pause();
        } else {
          generation_.wait(seen);
        }
      }
      seen = generation_.load();
      // Counted busy before taking a seat: the caller, once it has closed
      // the seats, waits for every worker that may have taken one.
      busy_.fetch_add(1);
      unsigned free = seats_.load();
      while (free > 0 && !seats_.compare_exchange_weak(free, free - 1)) {
      }
      if (free > 0) drain();
      if (busy_.fetch_sub(1) == 1) busy_.notify_all();
    }
  }

  void drain() {
    for (;;) {
      const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
      if (i >= count_ || failed_.load(std::memory_order_relaxed)) return;
      try {
        (*task_)(i);
      } catch (...) {
        std::lock_guard lock(error_mutex_);
        if (!error_) error_ = std::current_exception();
        failed_ = true;
      }
    }
  }

  std::mutex job_mutex_;
  unsigned workers_ = 0;  // under job_mutex_, or by the starter
  std::atomic<bool> starting_{false};  // a starter is adding workers
  std::mutex error_mutex_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::exception_ptr error_;
  // 32 bits: the width the system's wait on an address takes directly.
  std::atomic<std::uint32_t> generation_{0};
  std::atomic<unsigned> seats_{0};
  std::atomic<unsigned> busy_{0};
};

// The process's pool. A forked child has none of its parent's threads, so
// it starts a pool of its own. Pools live until the process ends.
WorkerPool& pool() {
  static std::mutex mutex;
  static WorkerPool* current = nullptr;
  static std::int64_t owner = 0;
  std::lock_guard lock(mutex);
  if (current == nullptr || owner != platform::process_id()) {
    current = new WorkerPool;
    owner = platform::process_id();
  }
  return *current;
}

}  // namespace

unsigned hardware_threads() { return platform::usable_cores(); }

void start_workers(unsigned threads) {
  if (threads == 0) threads = hardware_threads();
  if (threads <= 1 || on_pool_thread) return;
  pool().start(threads);
}

void parallel_for(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
  if (threads == 0) threads = hardware_threads();
  const std::size_t workers = std::min<std::size_t>(threads, count);
  if (workers <= 1 || on_pool_thread) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  pool().run(count, static_cast<unsigned>(workers), task);
}

}  // namespace rillmark
