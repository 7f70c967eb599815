/*
 * Describes the default display's monitors for a chooser and turns a stored choice back into a
 * monitor. list_impl() and find_or_default() both build ids with monitor_id(), so an id from the
 * list can be matched later. Nothing is cached: each call asks GDK again.
 */
#include "gtk/gdk_monitors.hpp"

namespace quorvo::gtk {
namespace {

// Index and model: stable while the same monitors stay connected the same way.
std::string monitor_id(int index, GdkMonitor* monitor) {
  // A second monitor without a model gets "1:monitor". The index keeps two monitors of the same
  // model apart.
  const char* model = gdk_monitor_get_model(monitor);
  return std::to_string(index) + ":" + (model != nullptr && *model != '\0' ? model : "monitor");
}

// The number shown counts from 1, unlike the id. Index 1 with neither maker nor model, at 1920 by
// 1080 and primary, reads "Monitor 2 (1920×1080) — principal".
std::string monitor_name(int index, GdkMonitor* monitor) {
  GdkRectangle g{};
  gdk_monitor_get_geometry(monitor, &g);
  std::string name;
  if (const char* maker = gdk_monitor_get_manufacturer(monitor);
      maker != nullptr && *maker != '\0') {
    name = std::string(maker) + " ";
  }
  if (const char* model = gdk_monitor_get_model(monitor); model != nullptr && *model != '\0') {
    name += model;
  } else {
    name += "Monitor " + std::to_string(index + 1);
  }
  name += " (" + std::to_string(g.width) + "×" + std::to_string(g.height) + ")";
  if (gdk_monitor_is_primary(monitor) != FALSE) name += " — principal";
  return name;
}

}  // namespace

std::vector<core::MonitorInfo> GdkMonitors::list_impl() const {
  std::vector<core::MonitorInfo> out;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return out;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    out.push_back({monitor_id(i, monitor), monitor_name(i, monitor)});
  }
  return out;
}

GdkMonitor* GdkMonitors::find_or_default(const std::optional<std::string>& id) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  const int count = gdk_display_get_n_monitors(display);
  // Without an id the loop is skipped. An id whose index or model no longer matches falls through
  // to the primary monitor.
  for (int i = 0; id && i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor_id(i, monitor) == *id) return monitor;
  }
  // GDK may report no primary monitor, hence the step to the first one. The result is null when
  // there is no display or no monitor, so callers must allow for that.
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return count > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

int GdkMonitors::index_of(GdkMonitor* monitor) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || monitor == nullptr) return -1;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (gdk_display_get_monitor(display, i) == monitor) return i;
  }
  return -1;
}

}  // namespace quorvo::gtk
