// A stand-in server on an ephemeral loopback port, running on a thread of its
// own for as long as the object lives.
#pragma once

#include <chrono>
#include <thread>
#include <utility>

#include "http_server.hpp"

namespace quorvo::cloudsim::testing {

class RunningServer {
 public:
  RunningServer(Service& service, ServerOptions options) : server_(service, std::move(options)) {
    auto bound = server_.bind();
    if (!bound) return;
    port_ = bound.value();
    thread_ = std::thread([this] { server_.run(); });
    while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RunningServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  // The bound port, or -1 when binding failed.
  int port() const { return port_; }

 private:
  HttpServer server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace quorvo::cloudsim::testing
