// The worker pool: every piece of every job runs exactly once, however the jobs
// follow one another and however late a worker wakes for the one before.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/render/Workers.h"

namespace {

TEST(Workers, BackToBackJobsEachRunEveryPieceOnce) {
  if (engine::workerCount() < 2) GTEST_SKIP() << "one core: every job runs on the caller";
  // Small jobs of changing sizes, one straight after another: the pattern in which a
  // worker still leaving one job could take a piece of the next while it was being set up.
  std::packaged_task<int()> task([] {
    std::vector<std::atomic<int>> runs(8);
    for (int job = 0; job < 200000; ++job) {
      const int pieces = 2 + job % 7;
      for (int p = 0; p < pieces; ++p) runs[p] = 0;
      engine::parallelFor(pieces, [&](int p) { runs[p].fetch_add(1); });
      for (int p = 0; p < pieces; ++p)
        if (runs[p] != 1) return job;
    }
    return -1;
  });
  auto jobs = task.get_future();
  std::thread(std::move(task)).detach();  // a thread stuck in a job must not hold the test up on its way out
  // A job that never ends is the fault; a generous bound keeps it from stalling the suite.
  ASSERT_EQ(jobs.wait_for(std::chrono::minutes(2)), std::future_status::ready) << "a job never finished";
  EXPECT_EQ(jobs.get(), -1) << "a piece ran twice or not at all";
}

}  // namespace
