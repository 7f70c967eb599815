#include "gtk/console_relay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/console_line.hpp"

namespace quorvo::gtk {
namespace {

// A console message longer than this is cut: nothing the panel writes comes near.
constexpr std::size_t kMaxMessage = std::size_t{64} * 1024;

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool ends_line(std::string_view text) { return !text.empty() && text.back() == '\n'; }

class Sorter {
 public:
  explicit Sorter(int to_stderr) : to_stderr_(to_stderr) {}

  void take(std::string_view record) {
    if (!console_.empty() && !core::is_console_record(record)) {
      // The rest of a console message written in several pieces.
      if (console_.size() < kMaxMessage) console_.append(record.substr(0, kMaxMessage));
      if (ends_line(record)) finish_console();
      return;
    }
    finish_console();
    if (core::is_console_record(record)) {
      console_.assign(record.substr(0, kMaxMessage));
      if (ends_line(record)) finish_console();
      return;
    }
    // Other writers (the shell itself, GLib, GStreamer) may write a line in
    // several pieces: whole lines go to the original standard error.
    pending_.append(record);
    const auto end = pending_.rfind('\n');
    if (end == std::string::npos) return;
    write_all(to_stderr_, std::string_view(pending_).substr(0, end + 1));
    pending_.erase(0, end + 1);
  }

  void finish() {
    finish_console();
    write_all(to_stderr_, pending_);
    pending_.clear();
  }

 private:
  void finish_console() {
    if (console_.empty()) return;
    write_all(STDOUT_FILENO, core::one_line(console_) + '\n');
    console_.clear();
  }

  int to_stderr_;
  std::string console_;
  std::string pending_;
};

// True once every writer has closed its end.
bool writers_gone(int from) {
  pollfd p{from, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

// Runs until every writer has closed the socket (normally: until exit). Each
// record is one write of one process: WebKit writes a console message in one
// piece, so its line breaks are told apart from the next writer's lines.
void relay(int from, int to_stderr) {
  Sorter sorter(to_stderr);
  std::vector<char> buffer(std::size_t{16} * 1024);
  while (true) {
    const auto size = ::recv(from, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 || (size == 0 && writers_gone(from))) break;
    if (static_cast<std::size_t>(size) > buffer.size())
      buffer.resize(static_cast<std::size_t>(size));
    const auto n = ::recv(from, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    sorter.take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  sorter.finish();
  ::close(from);
}

}  // namespace

ConsoleRelay::ConsoleRelay() {
  int fds[2];
  // A sequenced-packet socket keeps each write a record of its own, which a
  // pipe would not.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return;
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
