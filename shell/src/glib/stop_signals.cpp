/*
 * Hands stop signals to one callback on the default main loop by two routes. Signals blocked by
 * block() stay pending until the signalfd is read, which gives their names; the GLib handlers take
 * those delivered to a thread that does not block them.
 */
#include "glib/stop_signals.hpp"

#include <glib-unix.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

namespace quorvo::glib {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

std::string_view name_of(unsigned sig) {
  switch (sig) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace

void StopSignals::block() {
  const sigset_t set = stop_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(std::function<void(std::string_view)> stop) : stop_(std::move(stop)) {
  const sigset_t set = stop_set();
  fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ >= 0) sources_.push_back(g_unix_fd_add(fd_, G_IO_IN, &StopSignals::on_readable, this));
  for (const int sig : kStopSignals) {
    sources_.push_back(g_unix_signal_add(
        sig,
        [](gpointer data) -> gboolean {
          // GLib does not say which signal: a stop is a stop.
          static_cast<StopSignals*>(data)->stop_("a stop signal");
          return G_SOURCE_CONTINUE;
        },
        this));
  }
}

StopSignals::~StopSignals() {
  // The sources go before the descriptor is closed, so the loop never polls a closed one or calls
  // back into a destroyed object.
  for (const guint id : sources_) g_source_remove(id);
  if (fd_ >= 0) ::close(fd_);
}

gboolean StopSignals::on_readable(gint fd, GIOCondition /*condition*/, gpointer self) {
  signalfd_siginfo info{};
  while (true) {
    const auto n = ::read(fd, &info, sizeof info);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor does not block, so the loop ends here once nothing is pending; SIGTERM and
    // SIGINT pending together give two calls to stop_ in one pass.
    if (n != static_cast<ssize_t>(sizeof info)) return G_SOURCE_CONTINUE;
    static_cast<StopSignals*>(self)->stop_(name_of(info.ssi_signo));
  }
}

}  // namespace quorvo::glib
