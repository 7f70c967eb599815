/*
 * Logs each problem found while reading the policy, then hands on only the preset, from which the
 * script is made.
 */
#include "win/panel_preset.hpp"

#include "core/shell_log.hpp"
#include "win/policy_preset_reader.hpp"

namespace quorvo::win {

core::Preset read_preset() {
  auto reading = read_policy_preset();
  for (const auto& problem : reading.problems) core::log_line(problem);
  return std::move(reading.preset);
}

std::optional<std::string> preset_script_from_policy() {
  return core::preset_script(read_preset());
}

}  // namespace quorvo::win
