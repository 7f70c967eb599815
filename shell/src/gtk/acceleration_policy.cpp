/*
 * Turns an optional forced setting and the GL probe's findings into one of two WebKit policies,
 * fully on or fully off. The probe runs only when the setting leaves the question open.
 */
#include "gtk/acceleration_policy.hpp"

#include <optional>
#include <string>

#include "core/acceleration_choice.hpp"
#include "core/data_dir.hpp"
#include "core/shell_log.hpp"
#include "gtk/gl_probe.hpp"

namespace quorvo::gtk {

WebKitHardwareAccelerationPolicy acceleration_policy() {
  const auto forced = core::process_env("QUORVO_HARDWARE_ACCELERATION");
  std::optional<std::string_view> forced_view;
  if (forced) forced_view = *forced;
  // A forced choice needs no probe (and loads no GL library).
  const bool decided = forced == "always" || forced == "never";
  // With "always" or "never" the conditional passes an empty GlFacts and probe_gl() is not called.
  // Another value, say "maybe", leaves decided false: the probe runs, and choose_acceleration
  // still receives the text.
  const auto choice =
      core::choose_acceleration(forced_view, decided ? core::GlFacts{} : probe_gl());
  core::log_line(std::string("hardware acceleration ") + (choice.hardware ? "on" : "off") + " (" +
                 std::string(choice.reason) + ")");
  return choice.hardware ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                         : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

}  // namespace quorvo::gtk
