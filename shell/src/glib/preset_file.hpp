// Reads the panel's settings files (GLib key files) into a preset: the
// system's file, then the user's, whose keys replace the system's key by key.
// Every file, line or key that cannot be used gives one log line naming the
// file, the line and the key, and is left out as if absent.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_dir.hpp"
#include "core/preset.hpp"

namespace quorvo::glib {

inline constexpr const char* kSystemPresetFile = "/etc/quorvo/quorvo.conf";
// Replaces the system file's path, for tests only.
inline constexpr const char* kSystemPresetVariable = "QUORVO_SYSTEM_CONF";

struct PresetReading {
  core::Preset preset;
  std::vector<std::string> problems;  // log lines, never quoting a value
};

// The system file, then $XDG_CONFIG_HOME/quorvo/quorvo.conf (or
// ~/.config/quorvo/quorvo.conf).
std::vector<std::filesystem::path> preset_files(const core::EnvLookup& env);

// A missing file is no problem: it sets nothing.
PresetReading read_preset_files(const std::vector<std::filesystem::path>& files);

}  // namespace quorvo::glib
