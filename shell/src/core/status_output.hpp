// What `quorvo --status` prints and exits with, from the running panel's
// answer (or its absence): one rule for every system, whatever channel the
// answer came over (a Unix socket on Linux, a named pipe on Windows).
#pragma once

#include <string>

#include "core/result.hpp"

namespace quorvo::core {

struct StatusOutput {
  int exit_code;     // kStatusWell, kStatusDegraded or kStatusNotRunning
  std::string text;  // for standard output
};

// `answer`: the panel's snapshot as JSON text, or why none came. `held`: a
// panel holds this data folder or user (its lock or mutex), so a missing
// answer means running but not answering (degraded), not "not running".
StatusOutput status_output(const Result<std::string>& answer, bool held,
                           const std::string& data_dir, bool as_json);

}  // namespace quorvo::core
