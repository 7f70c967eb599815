// Whether a page's processes keep the processor busy past a bound: more than
// `share` of one core over every stretch of `span` (by default 80 % for
// 30 s). A page may burst (a player decoding a key frame, a heavy script at
// start); only a sustained load counts. The platform reads the processes'
// CPU time (user + system, summed) and feeds it here with the time of the
// reading; a new set of processes (a reload) starts the watch afresh.
// Pure: time and CPU time come in as arguments.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

namespace quorvo::core {

struct CpuBound {
  double share = 0.8;
  std::chrono::milliseconds span{30000};
};

class CpuWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Cpu = std::chrono::milliseconds;  // CPU time used so far

  using Bound = CpuBound;

  explicit CpuWatch(Bound bound = {}) : bound_(bound) {}

  const Bound& bound() const { return bound_; }

  // A reading at `now`: true when the last `span` used more than `share` of
  // a core. The watch then starts afresh.
  bool over(Cpu used, Clock::time_point now);

  // The processes changed (a new one, or none): forget earlier readings.
  void restart() { readings_.clear(); }

 private:
  struct Reading {
    Clock::time_point at;
    Cpu used;
  };
  Bound bound_;
  std::deque<Reading> readings_;
};

// A bound from QUORVO_VIDEO_CPU_BOUND, for tests that cannot wait 30 s or
// that run on a machine too loaded to give a page 80 % of a core: "S" or
// "S,P", S seconds and P percent of a core; nothing when invalid.
std::optional<CpuBound> parse_cpu_bound(std::string_view text);

// The video page's bound: QUORVO_VIDEO_CPU_BOUND's, or the default (with a
// log line when the variable holds something else).
CpuBound video_cpu_bound();

}  // namespace quorvo::core
