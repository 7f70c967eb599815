// The HTTP face of the service: the two endpoints with CORS, the control
// interface for loopback peers, an optional static folder, one log line per
// request.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "line_writer.hpp"
#include "service.hpp"

namespace httplib {
class Server;
}

namespace quorvo::cloudsim {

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

  // Binds the socket; returns the port, or -1 when binding failed.
  int bind();
  // Serves until stop(); call after bind().
  void run();
  void stop();
  bool running() const;

 private:
  void routes();
  void log_line(const std::string& line);

  Service& svc_;
  ServerOptions opts_;
  std::unique_ptr<httplib::Server> http_;
};

// True for 127.0.0.0/8, ::1 and IPv4-mapped loopback addresses.
bool is_loopback(const std::string& addr);

}  // namespace quorvo::cloudsim
