#include "connection_threads.hpp"

#include <thread>

namespace quorvo::cloudsim {

ConnectionThreads::ConnectionThreads(std::size_t max) : max_(max > 0 ? max : 1) {}

void ConnectionThreads::enqueue(std::function<void()> fn) {
  std::lock_guard lock(mu_);
  if (running_ >= max_) {
    waiting_.push_back(std::move(fn));
    return;
  }
  ++running_;
  std::thread([this, fn = std::move(fn)]() mutable { run(std::move(fn)); }).detach();
}

void ConnectionThreads::run(std::function<void()> fn) {
  for (;;) {
    fn();
    std::lock_guard lock(mu_);
    if (waiting_.empty()) {
      --running_;
      idle_.notify_all();
      return;
    }
    fn = std::move(waiting_.front());
    waiting_.pop_front();
  }
}

bool ConnectionThreads::crowded() {
  std::lock_guard lock(mu_);
  return !waiting_.empty();
}

void ConnectionThreads::shutdown() {
  // The server has stopped accepting; its connections end on their own
  // (keep-alive timeout), and it must not be destroyed before they have.
  std::unique_lock lock(mu_);
  idle_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace quorvo::cloudsim
