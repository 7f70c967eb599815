// Talks to systemd when the shell runs as a Type=notify service: READY=1
// once the main loop runs, then WATCHDOG=1 at half the watchdog timeout from
// a timer of that main loop. A shell whose main loop is stuck stops feeding
// the watchdog, and systemd restarts it.
//
// The notify protocol is one text datagram to the AF_UNIX socket named by
// NOTIFY_SOCKET; the shell writes it itself rather than linking libsystemd
// for two messages. Outside systemd (no NOTIFY_SOCKET) nothing is sent.
#pragma once

#include <glib.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "glib/main_context.hpp"

namespace quorvo::gtk {

class SystemdNotifier {
 public:
  // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID, then removes them
  // from the environment so the web processes do not inherit them. Build it
  // before other threads start.
  SystemdNotifier();
  SystemdNotifier(const SystemdNotifier&) = delete;
  SystemdNotifier& operator=(const SystemdNotifier&) = delete;
  ~SystemdNotifier();

  // Sends READY=1 and starts feeding the watchdog once the default main
  // loop runs.
  void start_with_main_loop();

  // Tells the service manager the shell is closing.
  void stopping() const;

  bool active() const { return !socket_.empty(); }

 private:
  bool send(std::string_view message) const;

  std::string socket_;
  std::optional<std::chrono::microseconds> feed_every_;
  glib::Timeout start_source_;
  glib::Timeout feed_source_;
};

}  // namespace quorvo::gtk
