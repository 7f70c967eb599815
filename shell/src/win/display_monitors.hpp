// The display monitors, for the operator's choice (ids "index:device").
#pragma once

#include <windows.h>

#include <optional>

#include "core/platform.hpp"

namespace quorvo::win {

class DisplayMonitors final : public core::MonitorList {
 protected:
  std::vector<core::MonitorInfo> list_impl() const override;
};

// The screen rectangle of the monitor with `id`, or of the primary monitor.
RECT monitor_rect(const std::optional<std::string>& id);

}  // namespace quorvo::win
