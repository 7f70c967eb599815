// The web engine's processes (web and network processes, children of the
// shell) as Linux shows them in /proc: WebKitGTK 4.1 tells the shell no
// process id, so the video view finds its own by what appears when it
// loads, and reads their CPU time and memory here.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace quorvo::gtk {

struct EngineProcess {
  pid_t pid = 0;
  std::string name;                  // as the kernel keeps it (15 characters at most)
  char state = '?';                  // 'T' or 't': stopped
  std::chrono::milliseconds cpu{0};  // user + system time so far
  long long rss_kib = 0;
  bool network() const { return name.starts_with("WebKitNetwork"); }
  bool stopped() const { return state == 'T' || state == 't'; }
};

// The shell's child processes whose name starts with "WebKit".
std::vector<EngineProcess> engine_processes();

std::set<pid_t> pids_of(const std::vector<EngineProcess>& processes);

// At exit: a stopped engine process would never see the shell end and would
// stay behind, stopped; each is continued, then asked to end.
void continue_and_end_stopped_engine_processes();

}  // namespace quorvo::gtk
