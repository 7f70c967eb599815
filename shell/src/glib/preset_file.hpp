// Reads the panel's settings files (GLib key files) into a preset: the
// system's file, then the user's, whose keys replace the system's key by key.
// Every file, line or key that cannot be used gives one log line naming the
// file, the line and the key, and is left out as if absent. Only regular
// files (or links to one) are read, without ever blocking: a FIFO, a device,
// a link to nothing, a file too big, one with NUL bytes or with too many
// entries gives one line and is left out whole.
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

// Six keys of at most 200 characters need well under 2 KiB; 64 KiB leaves room
// for any commented file an administrator writes, and reads in microseconds.
inline constexpr std::size_t kMaxPresetBytes = std::size_t{64} * 1024;
// Six keys and one group; a generous bound that still keeps the log short
// (each unknown key or group gives one line).
inline constexpr std::size_t kMaxPresetEntries = 64;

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
