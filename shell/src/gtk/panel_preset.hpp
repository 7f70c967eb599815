// The preset settings as the shell hands them on: read once at start (bad
// files and keys logged), the monitor for the window when the operator has
// chosen none, and the script that gives the document the rest.
#pragma once

#include <optional>
#include <string>

#include "core/preset.hpp"

namespace quorvo::gtk {

// Reads the system's and the user's settings files; logs each problem.
core::Preset read_preset();

// The operator's stored monitor wins; else the preset's; else none.
std::optional<std::string> monitor_or_preset(std::optional<std::string> chosen,
                                             const core::Preset& preset);

// A script for the page's own world that defines QUORVO_PRESET read-only
// before the document's scripts run; none when the preset is empty.
std::optional<std::string> preset_script(const core::Preset& preset);

}  // namespace quorvo::gtk
