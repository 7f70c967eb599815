// The signals that ask the shell to stop (SIGTERM, SIGINT, SIGHUP), read on
// the GLib default main loop.
//
// They are blocked in every thread from the start of main() and read from a
// signalfd, so none can end the process before its handler exists (a stop
// during start-up waits for the main loop instead of killing the shell), and
// the processes the web engine starts inherit the block: a signal sent to the
// whole process group (a session ending, a logout) reaches the shell's own
// close path, and the engine's processes end with the shell after it has
// written its storage, not before.
#pragma once

#include <glib.h>

#include <functional>
#include <string_view>
#include <vector>

namespace quorvo::glib {

class StopSignals {
 public:
  // Blocks the stop signals in the calling thread and the threads it starts
  // later. Call first thing in main(), before any thread exists.
  static void block();

  // Hands each stop signal's name ("SIGTERM", …) to `stop` on the default
  // main loop. A thread that a library started before main() does not block
  // them: GLib's own handler takes a signal the kernel gives that thread.
  explicit StopSignals(std::function<void(std::string_view)> stop);
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

 private:
  static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);

  std::function<void(std::string_view)> stop_;
  int fd_ = -1;
  std::vector<guint> sources_;
};

}  // namespace quorvo::glib
