/*
 * Calls Service::tick from its own thread at a steady pace until destruction; a pace of zero or
 * less starts no thread.
 */
#include "pacer.hpp"

namespace quorvo::cloudsim {

Pacer::Pacer(Service& svc, std::chrono::milliseconds pace) : svc_(svc), pace_(pace) {
  if (pace_.count() > 0) thread_ = std::thread([this] { run(); });
}

Pacer::~Pacer() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Pacer::run() {
  std::unique_lock lock(mu_);
  auto next = std::chrono::steady_clock::now() + pace_;
  while (!cv_.wait_until(lock, next, [this] { return stop_; })) {
    lock.unlock();
    svc_.tick();
    lock.lock();
    // Counted from the last deadline, so slow steps cause no drift.
    next += pace_;
  }
}

}  // namespace quorvo::cloudsim
