// The display's monitors, for the document's monitor choice and for placing
// the window.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "core/platform.hpp"

namespace quorvo::gtk {

class GdkMonitors final : public core::MonitorList {
 public:
  // The monitor with this id, else the primary one, else the first.
  static GdkMonitor* find_or_default(const std::optional<std::string>& id);
  // The monitor's number on its display, or -1.
  static int index_of(GdkMonitor* monitor);

 protected:
  std::vector<core::MonitorInfo> list_impl() const override;
};

}  // namespace quorvo::gtk
