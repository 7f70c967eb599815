#include "gtk/console_relay.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <thread>

namespace quorvo::gtk {
namespace {

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool is_console_line(std::string_view line) {
  return line.find(": CONSOLE ") != std::string_view::npos;
}

// Runs until every writer has closed the pipe (normally: until exit).
void relay(int from, int to_stderr) {
  std::string pending;
  char buffer[4096];
  while (true) {
    const auto n = ::read(from, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
      const std::string_view line(pending.data() + start, end + 1 - start);
      write_all(is_console_line(line) ? STDOUT_FILENO : to_stderr, line);
      start = end + 1;
    }
    pending.erase(0, start);
  }
  write_all(to_stderr, pending);
  ::close(from);
}

}  // namespace

ConsoleRelay::ConsoleRelay() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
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
  std::thread(relay, fds[0], target).detach();
}

ConsoleRelay::~ConsoleRelay() {
  if (saved_stderr_ < 0) return;
  ::dup2(saved_stderr_, STDERR_FILENO);
  ::close(saved_stderr_);
}

}  // namespace quorvo::gtk
