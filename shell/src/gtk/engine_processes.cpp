/*
 * Takes a snapshot of the shell's own WebKit children by reading each numeric directory in /proc.
 * read_process() parses one stat line and rejects processes with another name or parent;
 * engine_processes() collects the rest. Each call reads afresh, so a process in the result may
 * have ended since.
 */
#include "gtk/engine_processes.hpp"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace quorvo::gtk {
namespace {

// A stat file that cannot be read gives empty text, so no parentheses are found and the result is
// empty. The name runs from the first "(" to the last ")": "12 (a) b) S 7" gives the name "a) b",
// state S and parent 7.
std::optional<EngineProcess> read_process(const std::filesystem::path& dir, pid_t parent) {
  std::ifstream file(dir / "stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // "pid (name) state ppid ...": the name may hold spaces and parentheses.
  const auto open = stat.find('(');
  const auto close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  EngineProcess p;
  p.name = stat.substr(open + 1, close - open - 1);
  if (!p.name.starts_with("WebKit")) return {};
  std::istringstream rest(stat.substr(close + 1));
  // Fields 3 on: state, ppid, then up to utime (14), stime (15) and rss (24).
  std::string field;
  long long ppid = 0;
  long long utime = 0;
  long long stime = 0;
  long long rss_pages = 0;
  rest >> p.state >> ppid;
  // State and parent are fields 3 and 4 and already consumed, so counting starts at 5. Fields must
  // be read in order even when unused.
  for (int i = 5; i <= 24 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
    if (i == 24) rss_pages = std::stoll(field);
  }
  if (ppid != parent) return {};
  const auto pid_text = dir.filename().string();
  std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), p.pid);
  static const long kTicks = sysconf(_SC_CLK_TCK);
  static const long kPageKib = sysconf(_SC_PAGESIZE) / 1024;
  // Clock ticks to milliseconds: 150 user and 50 system ticks at 100 ticks a second give 200 *
  // 1000 / 100 = 2000 ms.
  p.cpu = std::chrono::milliseconds((utime + stime) * 1000 / (kTicks > 0 ? kTicks : 100));
  p.rss_kib = rss_pages * kPageKib;
  return p;
}

}  // namespace

std::vector<EngineProcess> engine_processes() {
  std::vector<EngineProcess> found;
  std::error_code ec;
  const pid_t self = getpid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const auto name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    try {
      if (auto p = read_process(entry.path(), self)) found.push_back(std::move(*p));
    } catch (const std::exception&) {
      // The process ended while it was read.
    }
  }
  return found;
}

std::set<pid_t> pids_of(const std::vector<EngineProcess>& processes) {
  std::set<pid_t> pids;
  for (const auto& p : processes) pids.insert(p.pid);
  return pids;
}

void continue_and_end_stopped_engine_processes() {
  for (const auto& p : engine_processes()) {
    if (!p.stopped()) continue;
    // A stopped process does not act on SIGTERM until it is continued; without SIGCONT the request
    // would stay pending.
    kill(p.pid, SIGCONT);
    kill(p.pid, SIGTERM);
  }
}

}  // namespace quorvo::gtk
