#include "gtk/systemd_notify.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "core/data_dir.hpp"
#include "core/service_watchdog.hpp"

namespace quorvo::gtk {

SystemdNotifier::SystemdNotifier() {
  const auto socket = core::process_env("NOTIFY_SOCKET");
  // An absolute path, or '@' for the abstract namespace; anything else is ignored.
  if (socket && (socket->front() == '/' || socket->front() == '@') &&
      socket->size() < sizeof(sockaddr_un::sun_path)) {
    socket_ = *socket;
    feed_every_ = core::watchdog_feed_interval(core::process_env("WATCHDOG_USEC"),
                                               core::process_env("WATCHDOG_PID"), ::getpid());
  }
  for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) ::unsetenv(name);
}

SystemdNotifier::~SystemdNotifier() {
  if (start_source_ != 0) g_source_remove(start_source_);
  if (feed_source_ != 0) g_source_remove(feed_source_);
}

void SystemdNotifier::start_with_main_loop() {
  if (!active() || start_source_ != 0 || feed_source_ != 0) return;
  start_source_ = g_idle_add(
      [](gpointer self) -> gboolean {
        auto* notifier = static_cast<SystemdNotifier*>(self);
        notifier->start_source_ = 0;
        notifier->send("READY=1");
        if (notifier->feed_every_) {
          const auto ms =
              std::chrono::duration_cast<std::chrono::milliseconds>(*notifier->feed_every_);
          notifier->feed_source_ = g_timeout_add(
              static_cast<guint>(std::max<long long>(1, ms.count())),
              [](gpointer n) -> gboolean {
                static_cast<SystemdNotifier*>(n)->send("WATCHDOG=1");
                return G_SOURCE_CONTINUE;
              },
              notifier);
        }
        return G_SOURCE_REMOVE;
      },
      this);
}

bool SystemdNotifier::send(std::string_view message) const {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_.data(), socket_.size());
  if (socket_.front() == '@') address.sun_path[0] = '\0';
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_.size());
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&address), length);
  ::close(fd);
  if (sent < 0) {
    std::cerr << "quorvo: cannot notify the service manager: " << std::strerror(errno) << '\n';
    return false;
  }
  return true;
}

}  // namespace quorvo::gtk
