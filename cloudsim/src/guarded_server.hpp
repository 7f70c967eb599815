// The HTTP library's server, reading every connection through a
// GuardedStream (guarded_stream.hpp) and listening with a backlog sized for
// a few hundred panels instead of the library's fixed 5.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "guarded_stream.hpp"

namespace quorvo::cloudsim {

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits);

  // Like bind_to_port / bind_to_any_port (port 0), then widens the backlog;
  // returns the port, or -1.
  int bind_port(const std::string& host, int port);

  // Says whether connections are waiting for a thread (see GuardedStream).
  void set_crowded(std::function<bool()> crowded) { crowded_ = std::move(crowded); }

  // What the stream of the request being served on this thread ran into;
  // for the error handler, which only sees the request.
  static bool head_too_long();
  static bool body_too_long();

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  std::function<bool()> crowded_;
};

}  // namespace quorvo::cloudsim
