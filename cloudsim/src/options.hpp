// Command line of quorvo-cloudsim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvo::cloudsim {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::uint64_t seed = 1;
  std::string scenario_file;  // empty: the built-in scenario
  std::string panel_dir;
  bool paused = false;
  double pace_s = 3.0;  // seconds per simulation step; 0: steps only on request
  bool quiet = false;   // no request lines on stderr
  int threads = 512;
  bool help = false;
};

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& erro);
std::string usage();

}  // namespace quorvo::cloudsim
