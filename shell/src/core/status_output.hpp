// What `quorvo --status` prints and exits with, from the running panel's
// answer (or its absence): one rule for every system, whatever channel the
// answer came over (a Unix socket on Linux, a named pipe on Windows).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "core/result.hpp"

namespace quorvo::core {

// Status checks answer well within a second, whatever the panel is doing.
inline constexpr std::chrono::milliseconds kStatusLimit{800};
// Largest answer a client reads.
inline constexpr std::size_t kMaxAnswer = std::size_t{64} * 1024;

struct StatusOutput {
  int exit_code;      // kStatusWell, kStatusDegraded or kStatusNotRunning
  std::string text;   // for standard output
  std::string error;  // for standard error: why the panel could not be asked safely
};

// `answer`: the panel's snapshot as JSON text, or why none came. `held`: a
// panel holds this data folder or user (its lock or mutex), so a missing
// answer means running but not answering (degraded), not "not running". An
// answer that is no status snapshot means something of this user's answered,
// but not as the panel does: degraded, "malformed answer".
StatusOutput status_output(const Result<std::string>& answer, bool held,
                           const std::string& data_dir, bool as_json);

}  // namespace quorvo::core
