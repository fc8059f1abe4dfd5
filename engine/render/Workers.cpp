#include "engine/render/Workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

class Pool {
 public:
  Pool() {
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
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
      lock.unlock();
      work();
      lock.lock();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_;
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

int workerCount() { return pool().size(); }

void parallelFor(int count, const std::function<void(int)>& fn) {
  if (count <= 0) return;
  std::unique_lock<std::mutex> lock(busy(), std::try_to_lock);
  if (count == 1 || pool().size() == 1 || !lock.owns_lock()) {
    for (int i = 0; i < count; ++i) fn(i);
    return;
  }
  pool().run(count, fn);
}

}  // namespace engine
