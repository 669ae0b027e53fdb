// The worker pool: every index once on any number of threads and with jobs
// from several threads, the first exception rethrown once every thread has
// stopped, nested calls inline, and a pool of its own in a forked child.
#include "rillmark/parallel.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/platform.hpp"

namespace rillmark {
namespace {

TEST(ParallelFor, EveryIndexExactlyOnceForAnyThreadCount) {
  for (const unsigned threads : {0u, 1u, 2u, 7u, 64u}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{10007}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " tasks");
      std::vector<std::atomic<int>> runs(count);
      parallel_for(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
    }
  }
}

// Short jobs back to back from several threads at once, each asking for a
// different number of workers: workers still watching for the last job,
// late to a job, or woken from sleep must each join at most the job that is
// open, and no job may end while a worker is still in it.
TEST(ParallelFor, ShortJobsFromSeveralThreadsBackToBack) {
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (unsigned c = 0; c < 4; ++c) {
    callers.emplace_back([&, c] {
      for (int job = 0; job < 300; ++job) {
        const std::size_t count = 1 + static_cast<std::size_t>(job * 7 + c) % 97;
        std::vector<std::atomic<int>> runs(count);
        parallel_for(count, 2 + (c + static_cast<unsigned>(job)) % 6, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (const auto& r : runs) {
          if (r.load() != 1) ++wrong;
        }
        // Now and then long enough for the workers to fall asleep.
        if (job % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Workers started ahead (once, twice, for more threads than a job then
// asks for) serve the jobs that follow as if the jobs had started them.
TEST(ParallelFor, WorkersStartedAheadServeTheNextJobs) {
  for (const unsigned threads : {3u, 9u, 0u}) {
    start_workers(threads);
    start_workers(threads);
    for (const unsigned job_threads : {2u, threads}) {
      std::vector<std::atomic<int>> runs(5000);
      parallel_for(runs.size(), job_threads, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << i;
    }
  }
}

TEST(ParallelFor, FirstExceptionRethrownAfterEveryThreadHasStopped) {
  std::atomic<int> running{0};
  std::atomic<bool> first_thrown{false};
  std::atomic<int> started{0};
  try {
    parallel_for(1000, 8, [&](std::size_t i) {
      ++running;
      ++started;
      if (i == 3) {
        first_thrown = true;
        --running;
        throw std::runtime_error("first");
      }
      if (i == 5) {
        // Thrown well after the first has been caught and kept.
        while (!first_thrown) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        --running;
        throw std::runtime_error("second");
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      --running;
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(running.load(), 0);      // no task still running after the rethrow
  EXPECT_LT(started.load(), 1000);  // the tasks not yet started were skipped
  // The pool is usable after a failed job.
  std::atomic<int> after{0};
  parallel_for(100, 8, [&](std::size_t) { ++after; });
  EXPECT_EQ(after.load(), 100);
}

TEST(ParallelFor, NestedCallRunsInlineOnTheTaskThread) {
  std::atomic<int> inner_elsewhere{0};
  std::atomic<int> inner_runs{0};
  parallel_for(16, 4, [&](std::size_t) {
    const auto me = std::this_thread::get_id();
    parallel_for(8, 4, [&](std::size_t) {
      ++inner_runs;
      if (std::this_thread::get_id() != me) ++inner_elsewhere;
    });
  });
  EXPECT_EQ(inner_runs.load(), 16 * 8);
  EXPECT_EQ(inner_elsewhere.load(), 0);
}

TEST(ParallelFor, AForkedChildRunsItsOwnPool) {
  if (!platform::kTellsForkedChild) GTEST_SKIP() << "this build cannot tell a forked child from its parent";
  // Start the parent's workers first: the child has none of them.
  parallel_for(64, 4, [](std::size_t) {});
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<std::atomic<int>> runs(5000);
    parallel_for(runs.size(), 4, [&](std::size_t i) { runs[i].fetch_add(1); });
    for (const auto& r : runs) {
      if (r.load() != 1) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace rillmark
