/*
 * Feeds the HTTP library from a 4096-byte buffer and enforces time and size limits on the way.
 * read refills the buffer only when it is spent, then passes the bytes it is about to hand out
 * through count, so bytes of a following request stay buffered and uncounted. For each request the
 * server calls wait_for_request, then start_request, then lets the library read. A limit hit while
 * reading sets a flag that is never cleared, which ends the connection's use.
 */
#include "guarded_stream.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvo::cloudsim {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kBlankLine = 0x0D0A0D0AU;  // "\r\n\r\n" ends the head

bool poll_for(int sock, short events, milliseconds wait) {
  pollfd p{sock, events, 0};
  int r = 0;
  do {
    // A negative timeout would make poll wait forever, so an overdue wait becomes an immediate
    // check.
    r = ::poll(&p, 1, static_cast<int>(std::max<milliseconds::rep>(0, wait.count())));
  } while (r < 0 && errno == EINTR);
  // Errors and hang-ups also count as ready; the recv or send that follows reports them.
  return r > 0;
}

// On failure `ip` and `port` keep the caller's values. NI_NUMERICHOST yields the address as
// digits, without a DNS lookup.
void address_of(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  auto* sa = reinterpret_cast<sockaddr*>(&ss);
  if ((peer ? getpeername(sock, sa, &len) : getsockname(sock, sa, &len)) != 0) return;
  char host[NI_MAXHOST];
  if (getnameinfo(sa, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0) ip = host;
  if (ss.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in&>(ss).sin_port);
  if (ss.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6&>(ss).sin6_port);
}

}  // namespace

// `limits` is kept by reference and must outlive the stream. `crowded` may be empty; it is tested
// before each call.
GuardedStream::GuardedStream(int sock, const ConnectionLimits& limits,
                             std::function<bool()> crowded)
    : sock_(sock), limits_(limits), crowded_(std::move(crowded)) {
  start_request();
}

// Leaves the buffer alone, as it may already hold the start of this request. Called after the idle
// wait, so that wait does not eat into request_time.
void GuardedStream::start_request() {
  in_head_ = true;
  head_tail_ = 0;
  head_bytes_ = 0;
  body_bytes_ = 0;
  deadline_ = Clock::now() + limits_.request_time;
}

bool GuardedStream::wait_for_request(const std::function<bool()>& stopping) {
  if (off_ < len_) return true;  // the next request came with the last one
  const auto start = Clock::now();
  const auto until = start + limits_.keep_alive;
  // Short slices, so a stopping server and waiting connections are noticed.
  constexpr milliseconds kSlice{100};
  for (;;) {
    const auto now = Clock::now();
    if (now >= until || stopping()) return false;
    // With the default 250 ms gap and 100 ms slices, an idle peer is let go at about 300 ms when
    // others wait. This is no refusal: timed_out_ stays false.
    if (crowded_ && crowded_() && now - start >= limits_.crowded_gap) return false;
    const auto left = std::chrono::duration_cast<milliseconds>(until - now);
    if (poll_for(sock_, POLLIN, std::min(kSlice, left))) return true;
  }
}

bool GuardedStream::wait_readable(bool for_request_bytes) {
  if (off_ < len_) return true;
  const milliseconds gap = crowded_ && crowded_() ? limits_.crowded_gap : limits_.read_gap;
  auto wait = gap;
  if (for_request_bytes) {
    // The deadline caps the gap, so a peer trickling bytes cannot stretch a request: 29 s into the
    // default 30 s, the wait is at most 1 s, not 5.
    wait = std::min(wait, std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now()));
  }
  if (wait.count() <= 0 || !poll_for(sock_, POLLIN, wait)) {
    timed_out_ = true;
    return false;
  }
  return true;
}

// The head may end in the middle of a chunk: if its blank line closes at byte 300 of 4096, the
// other 3796 count as body. head_tail_ holds the last four bytes, so the blank line is found even
// when split across reads.
bool GuardedStream::count(const char* data, std::size_t n) {
  std::size_t i = 0;
  for (; in_head_ && i < n; ++i) {
    if (++head_bytes_ > limits_.max_head) {
      head_too_long_ = true;
      return false;
    }
    head_tail_ = (head_tail_ << 8U) | static_cast<unsigned char>(data[i]);
    if (head_tail_ == kBlankLine) in_head_ = false;
  }
  body_bytes_ += n - i;
  if (body_bytes_ > limits_.max_body + limits_.framing_allowance) {
    body_too_long_ = true;
    return false;
  }
  return true;
}

bool GuardedStream::is_readable() const {
  return off_ < len_ || poll_for(sock_, POLLIN, limits_.read_gap);
}

bool GuardedStream::is_writable() const { return poll_for(sock_, POLLOUT, limits_.write_gap); }

ssize_t GuardedStream::read(char* ptr, std::size_t size) {
  if (off_ == len_) {
    if (!wait_readable(true)) return -1;
    ssize_t n = 0;
    do {
      n = ::recv(sock_, buf_, sizeof buf_, 0);
    } while (n < 0 && errno == EINTR);
    // 0 is the peer's orderly close and a negative value an error; the buffer stays empty in both
    // cases.
    if (n <= 0) return n;
    off_ = 0;
    len_ = static_cast<std::size_t>(n);
  }
  const std::size_t take = std::min(size, len_ - off_);
  // Counted before copying, so a chunk that breaks a limit never reaches the library.
  if (!count(buf_ + off_, take)) return -1;
  std::memcpy(ptr, buf_ + off_, take);
  off_ += take;
  return static_cast<ssize_t>(take);
}

ssize_t GuardedStream::write(const char* ptr, std::size_t size) {
  if (!poll_for(sock_, POLLOUT, limits_.write_gap)) return -1;
  ssize_t n = 0;
  do {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE. The result may
    // be less than `size`, and the caller must send the rest.
    n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n;
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  address_of(sock_, true, ip, port);
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const {
  address_of(sock_, false, ip, port);
}

}  // namespace quorvo::cloudsim
