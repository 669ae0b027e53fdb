#include "superposition/parallel.hpp"

#include "base/platform.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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
class WorkerPool {
 public:
  void run(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
    std::lock_guard job(job_mutex_);
    if (starter_.joinable()) starter_.join();
    {
      std::lock_guard lock(mutex_);
      const unsigned helpers = add_workers(threads - 1);
      task_ = &task;
      count_ = count;
      next_ = 0;
      failed_ = false;
      error_ = nullptr;
      seats_ = helpers;
      busy_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    // The caller works as one of the job's threads: a task that asks for
    // parallel work on it runs that inline too, as on the workers (the job
    // lock is held, so a second job could never start).
    const bool was_on_pool = on_pool_thread;
    on_pool_thread = true;
    drain();
    on_pool_thread = was_on_pool;
    std::unique_lock lock(mutex_);
    seats_ = 0;  // workers waking only now stay out of this job
    done_.wait(lock, [this] { return busy_ == 0; });
    if (error_) std::rethrow_exception(error_);
  }

  // Starts the workers of a job of `threads` threads on a thread of its
  // own, so that the caller goes on meanwhile; the next job waits for it.
  void start(unsigned threads) {
    std::lock_guard job(job_mutex_);
    if (starter_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      if (workers_.size() >= threads - 1) return;
    }
    try {
      starter_ = std::thread([this, threads] {
        std::lock_guard lock(mutex_);
        add_workers(threads - 1);
      });
    } catch (const std::system_error&) {
      // No thread to start them: the next job starts them itself.
    }
  }

 private:
  // Starts workers up to `helpers`, under mutex_; returns how many there
  // are, fewer when no more threads can be had (the process limit). A job
  // then goes on with the workers there are, down to the calling thread
  // alone: which thread runs a task changes nothing it computes.
  unsigned add_workers(unsigned helpers) {
    while (workers_.size() < helpers) {
      // A new worker counts the job being set up, if any, as one to join.
      try {
        workers_.emplace_back([this, seen = generation_] { work(seen); });
      } catch (const std::system_error&) {
        return static_cast<unsigned>(workers_.size());
      }
      workers_.back().detach();
    }
    return helpers;
  }

  void work(std::uint64_t seen) {
    on_pool_thread = true;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (seats_ == 0) continue;
      --seats_;
      ++busy_;
      lock.unlock();
      drain();
      lock.lock();
      if (--busy_ == 0) done_.notify_all();
    }
  }

  void drain() {
    for (;;) {
      const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
      if (i >= count_ || failed_.load(std::memory_order_relaxed)) return;
      try {
        (*task_)(i);
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
        failed_ = true;
      }
    }
  }

  std::mutex job_mutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  std::thread starter_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::exception_ptr error_;
  unsigned seats_ = 0;
  unsigned busy_ = 0;
  std::uint64_t generation_ = 0;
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
