// Command line of quorvo-cloudsim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace quorvo::cloudsim {

inline constexpr double kDemoPace = 24.0;
inline constexpr double kFastPace = 3.0;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::uint64_t seed = 1;
  std::string scenario_file;  // empty: the built-in scenario
  std::string panel_dir;
  bool paused = false;
  // Seconds per simulation step; 0: steps only on request. The default gives
  // the demo municipality a call about every 30 s; --fast, one every 4 s.
  double pace_s = kDemoPace;
  bool quiet = false;  // no request lines on stderr
  int threads = 512;
  bool help = false;
};

// The options of `args` (the arguments after the program name), or why they
// cannot be read.
core::Result<Options> parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace quorvo::cloudsim
