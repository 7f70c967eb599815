// Writing log records to a descriptor, on POSIX systems (the Windows shell
// writes its records to a file: win/log_file.cpp).
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>

#include "core/shell_log.hpp"

namespace quorvo::core {
namespace {

// How long a full descriptor (a non-blocking one) is waited for before a
// line is given up: the shell must not stall on its log.
constexpr int kFullWaitMs = 1000;

// write(2) without SIGPIPE: on a socket the flag says so; on a pipe whose
// reader is gone the signal is held on this thread and taken back.
ssize_t write_quietly(int fd, std::string_view bytes) {
  const auto sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (sent >= 0 || errno != ENOTSOCK) return sent;
  sigset_t pipe_only;
  sigset_t previous;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  const auto written = ::write(fd, bytes.data(), bytes.size());
  const int saved = errno;
  if (written < 0 && saved == EPIPE && !was_pending) {
    const timespec none{};
    while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return written;
}

bool wait_writable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&p, 1, kFullWaitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

bool write_record(int fd, std::string_view record) {
  while (!record.empty()) {
    const auto n = write_quietly(fd, record);
    if (n >= 0) {
      record.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd)) continue;
    if (errno != EMSGSIZE || record.size() < 2) return false;
    // Refused as one record: two records of half the size each.
    const auto half = record.size() / 2;
    return write_record(fd, record.substr(0, half)) && write_record(fd, record.substr(half));
  }
  return true;
}

void log_line(std::string_view text) {
  const auto record = log_record(text);
  // Records from several threads are never interleaved, even when written in pieces.
  static std::mutex writing;
  const std::lock_guard lock(writing);
  write_record(STDERR_FILENO, record);
}

}  // namespace quorvo::core
