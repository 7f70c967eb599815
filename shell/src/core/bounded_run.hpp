// Runs a helper program (a desktop tool's own command-line interface) and
// waits for it a bounded time: an argument vector, never a shell line; no
// input, its output discarded; a program that overruns is killed, and every
// child is reaped.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace quorvo::core {

// Ok when the program ran and exited 0 within `limit`; otherwise says why.
// `argv[0]` is looked up in PATH.
Status run_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace quorvo::core
