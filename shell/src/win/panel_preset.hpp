// The preset as the Windows program hands it on: read once at start from
// the policy keys (each problem logged), then given to the document by the
// same script as on Linux (core::preset_script), so the document applies it
// at a start with no stored settings and after a logout, and an operator's
// save wins.
#pragma once

#include <optional>
#include <string>

#include "core/preset.hpp"

namespace quorvo::win {

// Reads the machine's and the user's policy values; logs each problem.
core::Preset read_preset();

// For the window: the script to add before the document's scripts, if any.
std::optional<std::string> preset_script_from_policy();

}  // namespace quorvo::win
