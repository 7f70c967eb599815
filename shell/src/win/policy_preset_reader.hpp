// Reads the preset from Windows policy: the values under
// HKLM\SOFTWARE\Policies\Kavrell\Quorvo and HKCU\SOFTWARE\Policies\Kavrell\Quorvo
// (64-bit view), merged and checked by core::merge_policy_preset.
#pragma once

#include "core/policy_preset.hpp"

namespace quorvo::win {

// Every value of the machine's and then the user's policy key; a missing key
// sets nothing. Problems are returned as log lines, never quoting a value.
core::PolicyReading read_policy_preset();

}  // namespace quorvo::win
