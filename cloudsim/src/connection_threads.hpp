#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace quorvo::cloudsim {

// The HTTP library serves each connection on one task from start to close,
// and a kept-alive connection of a polling panel never closes. With a fixed
// pool, the connections beyond its size waited forever for an answer. Here
// every connection gets a thread of its own at once, up to `max` at a time;
// only beyond that does one wait for a connection to close.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(std::size_t max);
  void enqueue(std::function<void()> fn) override;
  void shutdown() override;
  // True while connections wait for a thread.
  bool crowded();

 private:
  void run(std::function<void()> fn);

  std::size_t max_;
  std::mutex mu_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> waiting_;
  std::size_t running_ = 0;
};

}  // namespace quorvo::cloudsim
