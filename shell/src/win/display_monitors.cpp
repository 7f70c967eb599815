/*
 * Enumerates the attached monitors and gives each an id, a label and a screen rectangle. The list
 * offered for choice and the lookup of a chosen id both run the same fresh enumeration, so a
 * stored id is compared with the monitors present at that moment.
 */
#include "win/display_monitors.hpp"

#include <string>
#include <vector>

#include "win/wide_text.hpp"

namespace quorvo::win {
namespace {

struct Found {
  std::string id;
  std::string name;
  RECT rect;
};

BOOL CALLBACK collect(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM data) {
  auto& found = *reinterpret_cast<std::vector<Found>*>(data);
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  // TRUE goes on to the next monitor; this one is left out and takes no index.
  if (GetMonitorInfoW(monitor, &info) == 0) return TRUE;
  const auto device = narrow(info.szDevice);
  const RECT& r = info.rcMonitor;
  const auto name = device + " " + std::to_string(r.right - r.left) + "x" +
                    std::to_string(r.bottom - r.top) +
                    ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? " (principal)" : "");
  // The index is the count so far: the second monitor kept gets "1:" before its device name.
  found.push_back({std::to_string(found.size()) + ":" + device, name, r});
  return TRUE;
}

std::vector<Found> monitors() {
  std::vector<Found> found;
  EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

std::vector<core::MonitorInfo> DisplayMonitors::list_impl() const {
  std::vector<core::MonitorInfo> out;
  for (const auto& m : monitors()) out.push_back({m.id, m.name});
  return out;
}

RECT monitor_rect(const std::optional<std::string>& id) {
  if (id) {
    for (const auto& m : monitors())
      if (m.id == *id) return m.rect;
  }
  // Reached without an id or when no monitor matches it.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

}  // namespace quorvo::win
