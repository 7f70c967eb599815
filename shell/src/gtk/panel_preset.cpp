/*
 * Reads the preset files and derives start settings from them, with an explicit choice of monitor
 * going before the preset's.
 */
#include "gtk/panel_preset.hpp"

#include "core/data_dir.hpp"
#include "core/shell_log.hpp"
#include "glib/preset_file.hpp"

namespace quorvo::gtk {

core::Preset read_preset() {
  auto reading = glib::read_preset_files(glib::preset_files(core::process_env));
  // Problems do not stop the start: each is logged and the preset that was read is still used.
  for (const auto& problem : reading.problems) core::log_line(problem);
  return std::move(reading.preset);
}

std::optional<std::string> monitor_or_preset(std::optional<std::string> chosen,
                                             const core::Preset& preset) {
  if (chosen) return chosen;
  if (const auto it = preset.find("monitor"); it != preset.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> preset_script(const core::Preset& preset) {
  return core::preset_script(preset);
}

}  // namespace quorvo::gtk
