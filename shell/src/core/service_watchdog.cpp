/*
 * Turns the two environment texts into a feeding interval, treating any text that is not wholly a
 * positive number as no watchdog for this process.
 */
#include "core/service_watchdog.hpp"

#include <charconv>

namespace quorvo::core {
namespace {

std::optional<long long> positive_number(const std::string& text) {
  long long value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Checking `stop` refuses trailing text such as "30s"; overflow arrives as an error.
  if (error != std::errc() || stop != end || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::chrono::microseconds> watchdog_feed_interval(
    const std::optional<std::string>& usec, const std::optional<std::string>& pid, long own_pid) {
  if (!usec) return std::nullopt;
  const auto timeout = positive_number(*usec);
  if (!timeout) return std::nullopt;
  if (pid) {
    const auto meant_for = positive_number(*pid);
    if (!meant_for || *meant_for != own_pid) return std::nullopt;
  }
  // 30000000 gives 15 s; a timeout of 1 would halve to 0, so the floor is 1.
  return std::chrono::microseconds(std::max(1LL, *timeout / 2));
}

}  // namespace quorvo::core
