// One connection's socket as the HTTP library reads it, with bounds the
// library does not apply itself: the size of a request's head (request line
// and headers, which the library buffers without limit), the bytes of its
// body on the wire (chunked bodies are not held to the library's payload
// limit), the gap between two reads and the time a whole request may take.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace quorvo::cloudsim {

struct ConnectionLimits {
  std::size_t max_head = 64U << 10U;  // request line and headers, together
  std::size_t max_body = 1U << 20U;   // the payload limit of the routes
  // Chunk framing is counted too; this much on top of max_body covers any
  // honest framing of a body within the limit.
  std::size_t framing_allowance = 256U << 10U;
  std::chrono::milliseconds read_gap{5000};       // longest wait for the next bytes
  std::chrono::milliseconds crowded_gap{250};     // the same while connections wait for a thread
  std::chrono::milliseconds request_time{30000};  // first byte of a request to its last
  std::chrono::milliseconds write_gap{5000};
  std::chrono::milliseconds keep_alive{5000};  // idle wait for the next request
  int backlog = 1024;                          // pending connections the kernel holds
};

class GuardedStream final : public httplib::Stream {
 public:
  // `crowded` says whether other connections are waiting for a thread; slow
  // and idle peers are then let go sooner.
  GuardedStream(int sock, const ConnectionLimits& limits, std::function<bool()> crowded);

  // Called before each request: counters and the request's deadline restart.
  void start_request();
  // Waits for the first bytes of the next request; false when the peer stays
  // idle past the keep-alive time, closes, or `stopping` turns true.
  bool wait_for_request(const std::function<bool()>& stopping);

  bool head_too_long() const { return head_too_long_; }
  bool body_too_long() const { return body_too_long_; }
  // A limit was hit: the rest of the request is unread, so the connection
  // cannot carry another one.
  bool refused() const { return head_too_long_ || body_too_long_ || timed_out_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

 private:
  bool wait_readable(bool for_request_bytes);
  bool count(const char* data, std::size_t n);

  int sock_;
  const ConnectionLimits& limits_;
  std::function<bool()> crowded_;
  char buf_[4096];
  std::size_t off_ = 0;
  std::size_t len_ = 0;
  bool in_head_ = true;
  unsigned head_tail_ = 0;  // last bytes of the head, to find its blank line
  std::size_t head_bytes_ = 0;
  std::size_t body_bytes_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  bool head_too_long_ = false;
  bool body_too_long_ = false;
  bool timed_out_ = false;
};

}  // namespace quorvo::cloudsim
