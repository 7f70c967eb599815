// The HTTP face of the service: the two endpoints with CORS, the control
// interface for its owner only (control_access.hpp), an optional static
// folder, one log line per request.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "control_access.hpp"
#include "core/result.hpp"
#include "line_writer.hpp"
#include "service.hpp"

namespace quorvo::cloudsim {

class ConnectionThreads;
class GuardedServer;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8787;        // 0: any free port
  std::string panel_dir;  // served at "/" when not empty
  std::size_t max_body = 1U << 20U;
  int threads = 512;          // connections served at once, one thread each
  LineWriter* log = nullptr;  // request lines; none when null
};

class HttpServer {
 public:
  HttpServer(Service& svc, ServerOptions opts);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the socket; returns the port (the free one chosen for port 0).
  core::Result<int> bind();
  // Serves until stop(); call after bind().
  void run();
  void stop();
  bool running() const;

 private:
  void routes();
  void log_line(const std::string& line);

  Service& svc_;
  ServerOptions opts_;
  std::unique_ptr<GuardedServer> http_;
  std::atomic<ConnectionThreads*> threads_{nullptr};  // while serving
};

}  // namespace quorvo::cloudsim
