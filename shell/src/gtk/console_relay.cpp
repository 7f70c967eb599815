#include "gtk/console_relay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/console_sorter.hpp"

namespace quorvo::gtk {
namespace {

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// True once every writer has closed its end.
bool writers_gone(int from) {
  pollfd p{from, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

// The sender's process id, from the credentials the socket attaches to
// each record; 0 when there are none.
int sender_of(msghdr& header) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
      ucred cred{};
      std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
      return static_cast<int>(cred.pid);
    }
  }
  return 0;
}

// Runs until every writer has closed the socket (normally: until exit). Each
// record is one write of one process.
void relay(int from, int to_stderr, const std::shared_ptr<core::MutedWriters>& muted) {
  core::ConsoleSorter sorter([](std::string_view line) { write_all(STDOUT_FILENO, line); },
                             [to_stderr](std::string_view text) { write_all(to_stderr, text); });
  std::vector<char> buffer(std::size_t{16} * 1024);
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(ucred))> control{};
  while (true) {
    const auto size = ::recv(from, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 || (size == 0 && writers_gone(from))) break;
    if (static_cast<std::size_t>(size) > buffer.size())
      buffer.resize(static_cast<std::size_t>(size));
    iovec io{buffer.data(), buffer.size()};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    const auto n = ::recvmsg(from, &header, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    const auto writer = sender_of(header);
    const std::string_view record(buffer.data(), static_cast<std::size_t>(n));
    if (!muted->held(writer, record)) sorter.take(writer, record);
  }
  sorter.finish();
  ::close(from);
}

}  // namespace

ConsoleRelay::ConsoleRelay(std::shared_ptr<core::MutedWriters> muted) {
  int fds[2];
  // A sequenced-packet socket keeps each write a record of its own, which a
  // pipe would not.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return;
  // Each record then carries its writer's process id.
  const int on = 1;
  ::setsockopt(fds[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
  saved_stderr_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_stderr_ < 0 || ::dup2(fds[1], STDERR_FILENO) < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    if (saved_stderr_ >= 0) ::close(saved_stderr_);
    saved_stderr_ = -1;
    return;
  }
  ::close(fds[1]);
  const int target =
      ::fcntl(saved_stderr_, F_DUPFD_CLOEXEC, 0);  // owned by the relay thread, never closed
  std::thread(relay, fds[0], target, std::move(muted)).detach();
}

ConsoleRelay::~ConsoleRelay() {
  if (saved_stderr_ < 0) return;
  ::dup2(saved_stderr_, STDERR_FILENO);
  ::close(saved_stderr_);
}

}  // namespace quorvo::gtk
