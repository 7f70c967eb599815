// The stages of the shell's life: starting (services, window and guard being
// built), running (the main loop serves the panel) and closing (every way of
// stopping ends here: a signal, the window closed, the service manager, the
// session ending). Each stage is entered once and in that order; the
// platform's owner of the shell (gtk/shell_app) acts on what these say.
#pragma once

#include <string>
#include <string_view>

namespace quorvo::core {

class ShellLife {
 public:
  enum class Stage { kStarting, kRunning, kClosing };

  Stage stage() const { return stage_; }

  // Start-up is done and the main loop takes over. False (and nothing
  // changes) when the shell is already closing.
  bool started();

  // Any way of stopping. True only the first time: the caller then runs the
  // one close path; later requests (a second signal, the window closed while
  // closing) are already being served.
  bool close(std::string_view why);

  // Why the shell is closing ("" while it is not).
  const std::string& close_reason() const { return close_reason_; }

  // Whether the panel's web process ending now is a fault to report and
  // recover from (and whether the panel is still watched at all). While
  // closing it is expected: the engine ends with the shell, and a whole
  // process group may have been signalled.
  bool process_end_is_fault() const { return stage_ != Stage::kClosing; }

 private:
  Stage stage_ = Stage::kStarting;
  std::string close_reason_;
};

}  // namespace quorvo::core
