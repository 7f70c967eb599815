// Drives the living simulation: one step every `pace` of real time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "service.hpp"

namespace quorvo::cloudsim {

class Pacer {
 public:
  Pacer(Service& svc, std::chrono::milliseconds pace);
  ~Pacer();  // stops and joins
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;

 private:
  void run();

  Service& svc_;
  std::chrono::milliseconds pace_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace quorvo::cloudsim
