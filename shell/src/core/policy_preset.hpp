// The preset as Windows policy: the values the IT team sets (by Group Policy
// or the installer) under the machine's and the user's policy key. The user's
// value wins key by key, as the user's settings file does on Linux; every
// value is checked as the settings file's would be. Platform-free: the
// registry reader hands over what it found and this decides.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/preset.hpp"

namespace quorvo::core {

// Below HKEY_LOCAL_MACHINE (machine policy) and HKEY_CURRENT_USER (user policy).
inline constexpr const char* kPolicyKey = R"(SOFTWARE\Policies\Kavrell\Quorvo)";

// One registry value as read: its text, or none when it is no text value
// (a number, binary data) or could not be read.
struct PolicyValue {
  std::optional<std::string> text;
};

// Value name (as the registry gives it) -> value.
using PolicyValues = std::map<std::string, PolicyValue>;

struct PolicyReading {
  Preset preset;
  std::vector<std::string> problems;  // log lines, never quoting a value
};

// Machine values first, then the user's over them, key by key. Value names
// are matched without regard to case, as the registry matches them. An empty
// text leaves its key unset; a bad value, an unknown name or a password gets
// one problem line and is left out (a bad user value leaves the machine's in
// force).
PolicyReading merge_policy_preset(const PolicyValues& machine, const PolicyValues& user);

}  // namespace quorvo::core
