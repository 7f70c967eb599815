#include "core/shell_log.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>

#include "core/console_line.hpp"

namespace quorvo::core {
namespace {

constexpr std::string_view kPrefix = "quorvo: ";
constexpr std::string_view kCutMark = " [cut]";
// How long a full descriptor (a non-blocking one) is waited for before a
// line is given up: the shell must not stall on its log.
constexpr int kFullWaitMs = 1000;

bool continuation(unsigned char u) { return u >= 0x80 && u <= 0xbf; }

// The length of the valid UTF-8 character at the start of text, or 0.
std::size_t utf8_length(std::string_view text) {
  const auto at = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U;
  };
  const unsigned lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xbf;  // bounds of the second byte (no overlongs, no surrogates)
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!continuation(static_cast<unsigned char>(at(i)))) return 0;
  return length;
}

// One character of the text as it appears in a log line.
std::string shown(std::string_view character) {
  // The space keeps a lone line break from being taken as the final one.
  auto out = one_line(std::string(character) + ' ');
  out.pop_back();
  return out;
}

std::string invalid_byte(unsigned char u) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  return {'\\', 'x', kHex[u >> 4U], kHex[u & 0xfU]};
}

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

std::string log_record(std::string_view text) {
  constexpr std::size_t kBudget = kMaxLogRecord - kPrefix.size() - 1;
  constexpr std::size_t kCutBudget = kBudget - kCutMark.size();
  std::string body;
  std::size_t fits_with_mark = 0;
  while (!text.empty()) {
    const auto length = utf8_length(text);
    const auto u = static_cast<unsigned char>(text.front());
    std::string piece;
    if (length == 1 && u >= 0x20 && u != 0x7f) {
      piece.assign(1, text.front());
    } else if (length == 0) {
      piece = invalid_byte(u);
    } else {
      piece = shown(text.substr(0, length));
    }
    if (body.size() + piece.size() > kBudget) {
      body.resize(fits_with_mark);
      body += kCutMark;
      break;
    }
    body += piece;
    if (body.size() <= kCutBudget) fits_with_mark = body.size();
    text.remove_prefix(length == 0 ? 1 : length);
  }
  std::string record(kPrefix);
  record += body;
  record += '\n';
  return record;
}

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
