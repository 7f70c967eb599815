/*
 * Turns the GL probe's facts and an optional override into a yes or no, with a reason for the log.
 * The checks run in order and the first match decides, so the override wins over anything the
 * probe found.
 */
#include "core/acceleration_choice.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvo::core {

bool is_software_renderer(std::string_view renderer) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::string_view, 3> kSoftware{"llvmpipe", "softpipe", "swrast"};
  // Matched anywhere in the name, since drivers add details: "llvmpipe (LLVM, 256 bits)" counts.
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

AccelerationChoice choose_acceleration(std::optional<std::string_view> forced,
                                       const GlFacts& facts) {
  // Other values, such as "Always" with a capital, match neither line and leave the decision to
  // the probe.
  if (forced == "always") return {true, "forced by QUORVO_HARDWARE_ACCELERATION=always"};
  if (forced == "never") return {false, "forced by QUORVO_HARDWARE_ACCELERATION=never"};
  if (!facts.render_node) return {false, "no GPU render node"};
  if (!facts.renderer) return {false, "no GL context could be made"};
  if (facts.renderer->empty() || is_software_renderer(*facts.renderer)) {
    return {false, "software GL renderer \"" + *facts.renderer + "\""};
  }
  return {true, "hardware GL renderer \"" + *facts.renderer + "\""};
}

}  // namespace quorvo::core
