// Refused document requests, for the log: the first refusal is logged at
// once, later ones are counted and logged as one line with their count at
// most once a minute, so a script that loops on a bad request cannot flood
// the journal. The reasons name the problem, never a value.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvo::core {

class RefusalTally {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kEvery{1};

  // One refusal at `now`: the line to log now, if any.
  std::optional<std::string> refused(std::string_view reason, Clock::time_point now);

  // The line for the refusals counted since the last line, once that line
  // is kEvery old.
  std::optional<std::string> due(Clock::time_point now);

  // When due() gives a line, while refusals are being counted.
  std::optional<Clock::time_point> counted_until() const;

 private:
  std::optional<Clock::time_point> last_line_;
  std::uint64_t counted_ = 0;
  std::string last_reason_;
};

}  // namespace quorvo::core
