/*
 * Sends the service manager's state messages as single datagrams. The constructor takes the socket
 * name and feed interval from the environment; an empty socket_ then turns the notifier off.
 * Readiness and the watchdog feed run from main loop sources, so they stop when the loop does.
 */
#include "gtk/systemd_notify.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/data_dir.hpp"
#include "core/service_watchdog.hpp"
#include "core/shell_log.hpp"

namespace quorvo::gtk {

SystemdNotifier::SystemdNotifier() {
  const auto socket = core::process_env("NOTIFY_SOCKET");
  // An absolute path, or '@' for the abstract namespace; anything else is ignored.
  if (socket && (socket->front() == '/' || socket->front() == '@') &&
      socket->size() < sizeof(sockaddr_un::sun_path)) {
    // Shorter than sun_path, so send() can copy it whole: with Linux's 108 bytes, 107 is the
    // longest accepted.
    socket_ = *socket;
    feed_every_ = core::watchdog_feed_interval(core::process_env("WATCHDOG_USEC"),
                                               core::process_env("WATCHDOG_PID"), ::getpid());
  }
  // Removed even when the socket name was ignored.
  for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) ::unsetenv(name);
}

SystemdNotifier::~SystemdNotifier() = default;

void SystemdNotifier::start_with_main_loop() {
  // Does nothing while the idle call is pending or the feed is running.
  if (!active() || start_source_ || feed_source_) return;
  start_source_ = glib::Timeout::idle([this] {
    start_source_ = glib::Timeout();
    send("READY=1");
    if (feed_every_) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*feed_every_);
      // An interval under 1 ms, say 500 µs, truncates to 0 and would fire without pause; it
      // becomes 1 ms.
      feed_source_ = glib::Timeout::repeating(std::max(ms, std::chrono::milliseconds(1)),
                                              [this] { send("WATCHDOG=1"); });
    }
  });
}

void SystemdNotifier::stopping() const {
  if (active()) send("STOPPING=1");
}

// Needs a non-empty socket_, which the callers check through active().
bool SystemdNotifier::send(std::string_view message) const {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_.data(), socket_.size());
  if (socket_.front() == '@') address.sun_path[0] = '\0';
  // The exact length matters for abstract names, where trailing zero bytes would count as part of
  // the name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_.size());
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&address), length);
  ::close(fd);
  if (sent < 0) {
    core::log_line(std::string("cannot notify the service manager: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace quorvo::gtk
