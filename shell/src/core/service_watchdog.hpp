// The service manager's watchdog settings as systemd hands them over in the
// environment (WATCHDOG_USEC, WATCHDOG_PID): whether this process is meant
// to feed it, and how often.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quorvo::core {

// The interval at which to send WATCHDOG=1: half the watchdog's timeout, or
// nothing when there is no watchdog or it is meant for another process.
std::optional<std::chrono::microseconds> watchdog_feed_interval(
    const std::optional<std::string>& usec, const std::optional<std::string>& pid, long own_pid);

}  // namespace quorvo::core
