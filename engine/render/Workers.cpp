#include "engine/render/Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// The cores this process may run on: a program pinned to one core (taskset) gets one.
unsigned usableCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // a page without threads: whatever the browser says it has, the pool stays empty
#elif defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

class Pool {
 public:
  Pool() {
    unsigned n = std::clamp(usableCores(), 1u, 8u);
    for (unsigned i = 1; i < n; ++i) threads_.emplace_back([this] { loop(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  int size() const { return static_cast<int>(threads_.size()) + 1; }

  void run(int count, const std::function<void(int)>& fn) {
    std::unique_lock<std::mutex> lock(m_);
    // A worker still on its way out of the last job could take a piece of this one
    // half set up, and leave it never counted as done: wait until none is working.
    idle_.wait(lock, [this] { return active_ == 0; });
    job_ = &fn;
    count_ = count;
    next_ = 0;
    pending_ = count;
    ++generation_;
    wake_.notify_all();
    lock.unlock();
    work();
    lock.lock();
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
  }

 private:
  void work() {
    for (;;) {
      int i = next_.fetch_add(1);
      if (i >= count_) return;
      (*job_.load())(i);
      if (pending_.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> lock(m_);
        done_.notify_all();
      }
    }
  }
  void loop() {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || (generation_ != seen && job_); });
      if (quit_) return;
      seen = generation_;
      ++active_;
      lock.unlock();
      work();
      lock.lock();
      if (--active_ == 0) idle_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_, idle_;
  int active_ = 0;  // workers inside work(), counted under m_
  std::atomic<const std::function<void(int)>*> job_{nullptr};
  std::atomic<int> next_{0}, pending_{0};
  std::atomic<int> count_{0};
  unsigned generation_ = 0;
  bool quit_ = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

// One job at a time: a second caller (another thread) simply runs its pieces itself.
std::mutex& busy() {
  static std::mutex m;
  return m;
}

}  // namespace

int workerCount() {
  return pool().size();
}

namespace {

// Background tasks: a queue served by a few low-priority threads.
class Background {
 public:
  Background() { start(defaultThreads()); }
  ~Background() { stop(); }

  static int defaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    // Decoding is the main load; two threads keep a second core busy without crowding the frame's.
    return static_cast<int>(std::clamp(usableCores(), 1u, 2u));
#endif
  }

  void start(int count) {
    std::lock_guard<std::mutex> lock(m_);
    quit_ = false;
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { loop(); });
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
  }
  int threads() const {
    return static_cast<int>(threads_.size());
  }

  void push(std::function<bool()> step, bool first = false) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (first)
        queue_.push_front(std::move(step));
      else
        queue_.push_back(std::move(step));
    }
    wake_.notify_one();
  }
  // One step of the first task; a task with more to do stays first in the queue,
  // so tasks still finish in the order they were given.
  bool runOne() {
    std::function<bool()> step;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (queue_.empty()) return false;
      step = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    const bool more = step();
    {
      std::lock_guard<std::mutex> lock(m_);
      if (more) queue_.push_front(std::move(step));
    }
    finished();
    return true;
  }
  bool pending() {
    std::lock_guard<std::mutex> lock(m_);
    return !queue_.empty();
  }
  void waitAll() {
    if (threads_.empty()) {
      while (runOne()) {
      }
      return;
    }
    std::unique_lock<std::mutex> lock(m_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  }

 private:
  void finished() {
    std::lock_guard<std::mutex> lock(m_);
    if (--running_ == 0 && queue_.empty()) idle_.notify_all();
  }
  void loop() {
#if defined(__linux__)
    // Linux gives each thread its own nice value: the frame's thread comes first on a busy core.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      if (quit_ && queue_.empty()) return;
      std::function<bool()> step = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
      lock.unlock();
      // A thread of its own has no frame to make way for: the steps run back to back.
      while (step()) {
      }
      lock.lock();
      if (--running_ == 0 && queue_.empty()) idle_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::deque<std::function<bool()>> queue_;
  std::mutex m_;
  std::condition_variable wake_, idle_;
  int running_ = 0;
  bool quit_ = false;
};

Background& background() {
  static Background b;
  return b;
}

}  // namespace

void runInBackground(std::function<void()> task) {
  if (task)
    background().push([task = std::move(task)] {
      task();
      return false;
    });
}

void runInBackgroundInSteps(std::function<bool()> step, bool first) {
  if (step) background().push(std::move(step), first);
}

int backgroundThreads() {
  return background().threads();
}

void setBackgroundThreads(int count) {
  Background& b = background();
  b.waitAll();
  b.stop();
  b.start(count < 0 ? Background::defaultThreads() : std::min(count, 8));
}

bool runBackgroundSlice(double budgetMs) {
  Background& b = background();
  const auto start = std::chrono::steady_clock::now();
  while (b.runOne()) {
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs) break;
  }
  return b.pending();
}

void finishBackgroundTasks() {
  background().waitAll();
}

void parallelFor(int count, const std::function<void(int)>& fn) {
  if (count <= 0) return;
  std::unique_lock<std::mutex> lock(busy(), std::try_to_lock);
  if (count == 1 || pool().size() == 1 || !lock.owns_lock()) {
    for (int i = 0; i < count; ++i) fn(i);
    return;
  }
  pool().run(count, fn);
}

namespace {

struct OffFrame {
  std::function<void(bool)> done;
  bool finished = false;
  bool answer = false;
};

struct OffFrameList {
  std::mutex m;
  std::condition_variable finished;
  std::deque<std::shared_ptr<OffFrame>> items;
};

OffFrameList& offFrame() {
  static OffFrameList list;
  return list;
}

std::atomic<bool> offFrameInBackground{false};

struct Writes {
  std::mutex m;
  std::condition_variable ended;
  std::map<std::string, int> running;
};

Writes& writes() {
  static Writes w;
  return w;
}

}  // namespace

void setOffFrameWorkInBackground(bool on) {
  if (!on) finishOffFrameWork(true);
  offFrameInBackground = on;
}

void runOffFrame(std::function<bool()> work, std::function<void(bool)> done) {
  runOffFrameInSteps(
      [work = std::move(work)](bool& answer) {
        answer = work();
        return false;
      },
      std::move(done));
}

void runOffFrameInSteps(std::function<bool(bool& answer)> step, std::function<void(bool)> done) {
  if (!offFrameInBackground) {
    bool answer = false;
    while (step(answer)) {
    }
    done(answer);
    return;
  }
  auto item = std::make_shared<OffFrame>();
  item->done = std::move(done);
  OffFrameList& list = offFrame();
  {
    std::lock_guard<std::mutex> lock(list.m);
    list.items.push_back(item);
  }
  runInBackgroundInSteps([item, step = std::move(step)] {
    bool answer = false;
    if (step(answer)) return true;
    OffFrameList& l = offFrame();
    {
      std::lock_guard<std::mutex> lock(l.m);
      item->answer = answer;
      item->finished = true;
    }
    l.finished.notify_all();
    return false;
  });
}

void finishOffFrameWork(bool wait) {
  OffFrameList& list = offFrame();
  for (;;) {
    std::shared_ptr<OffFrame> item;
    {
      std::unique_lock<std::mutex> lock(list.m);
      if (list.items.empty()) return;
      item = list.items.front();
      if (!item->finished) {
        if (!wait) return;
        if (backgroundThreads() == 0) {
          // No thread will do it: the work waits in the queue for this one.
          lock.unlock();
          runBackgroundSlice(0);
          continue;
        }
        list.finished.wait(lock, [&] { return item->finished; });
      }
      list.items.pop_front();
    }
    item->done(item->answer);
  }
}

void beginFileWrite(const std::string& path) {
  std::lock_guard<std::mutex> lock(writes().m);
  ++writes().running[path];
}

void endFileWrite(const std::string& path) {
  Writes& w = writes();
  {
    std::lock_guard<std::mutex> lock(w.m);
    if (--w.running[path] <= 0) w.running.erase(path);
  }
  w.ended.notify_all();
}

bool fileBeingWritten(const std::string& path) {
  std::lock_guard<std::mutex> lock(writes().m);
  return writes().running.count(path) > 0;
}

void waitForFileWrite(const std::string& path) {
  Writes& w = writes();
  std::unique_lock<std::mutex> lock(w.m);
  while (w.running.count(path)) {
    if (backgroundThreads() == 0) {
      lock.unlock();
      runBackgroundSlice(0);
      lock.lock();
      continue;
    }
    w.ended.wait(lock);
  }
}

}  // namespace engine
