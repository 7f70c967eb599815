#include "guarded_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvo::cloudsim {

namespace {

thread_local const GuardedStream* current = nullptr;

// After refusing a request whose rest is still coming, stop sending and read
// a little of what is in flight before closing: closing with unread bytes
// resets the connection, and the peer could lose the answer.
void linger_and_close(int sock) {
  shutdown(sock, SHUT_WR);
  char sink[4096];
  std::size_t drained = 0;
  pollfd p{sock, POLLIN, 0};
  while (drained < (1U << 20U) && ::poll(&p, 1, 200) > 0) {
    const ssize_t n = ::recv(sock, sink, sizeof sink, 0);
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
  close(sock);
}

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.read_gap).count());
  set_write_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.write_gap).count());
  set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.keep_alive).count());
  set_payload_max_length(limits_.max_body);
  // The library's default sets SO_REUSEPORT, which lets a second stand-in
  // bind the same port and silently take half the connections.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

int GuardedServer::bind_port(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // The library listens with a backlog of 5: a burst of panels (re)connecting
  // at once overflowed it and waited out SYN retries. Listening again on a
  // listening socket only changes its backlog.
  if (bound > 0) ::listen(svr_sock_, limits_.backlog);
  return bound;
}

bool GuardedServer::head_too_long() { return current != nullptr && current->head_too_long(); }

bool GuardedServer::body_too_long() { return current != nullptr && current->body_too_long(); }

bool GuardedServer::process_and_close_socket(socket_t sock) {
  GuardedStream strm(sock, limits_, crowded_);
  const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
  bool ret = false;
  for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
    if (!strm.wait_for_request(stopping)) break;
    strm.start_request();
    bool closed = false;
    current = &strm;
    ret = process_request(strm, left == 1, closed, nullptr);
    current = nullptr;
    if (!ret || closed || strm.refused()) break;
  }
  if (strm.refused()) {
    linger_and_close(sock);
  } else {
    shutdown(sock, SHUT_RDWR);
    close(sock);
  }
  return ret;
}

}  // namespace quorvo::cloudsim
