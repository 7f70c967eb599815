// The document's console lines on the shell's standard output.
//
// WebKitGTK (API 4.1) offers no console signal to the app; with the setting
// enable-write-console-messages-to-stdout its web processes write each
// console message to their standard error, as
// "app://panel/x.js:3:12: CONSOLE LOG text", in one write or, when longer
// than 8 KiB, in pieces. The relay puts a sequenced-packet socket behind
// standard error before any web process starts (they inherit it) and sorts
// the writes on a thread of its own (core/console_sorter):
// console messages to standard output, each as exactly one line with its
// line breaks and control characters escaped (standard output goes to the
// system journal, where a page must not forge lines); everything else to the
// original standard error. The page's console object is left untouched.
// Writes of a muted process (the video page's web processes, see
// core/muted_writers) are counted and dropped before sorting.
#pragma once

#include <memory>

#include "core/muted_writers.hpp"

namespace quorvo::gtk {

class ConsoleRelay {
 public:
  // Starts relaying; on failure (no socket) standard error stays as it was.
  explicit ConsoleRelay(std::shared_ptr<core::MutedWriters> muted);
  ConsoleRelay(const ConsoleRelay&) = delete;
  ConsoleRelay& operator=(const ConsoleRelay&) = delete;
  // Gives standard error back to the process (web processes still running
  // keep relaying until they end).
  ~ConsoleRelay();

 private:
  int saved_stderr_ = -1;
};

}  // namespace quorvo::gtk
