// Events of one kind that the shell refuses or holds back, for the log: the
// first is logged at once, later ones are counted and logged as one line
// with their count at most once a minute, so a script that loops on a bad
// request cannot flood the journal. The lines name the problem, never a
// value.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvo::core {

class RefusalTally {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kEvery{1};
  // The line for `count` events held since the last line, the last of them
  // named `last`.
  using CountLine = std::function<std::string(std::uint64_t count, std::string_view last)>;

  // Refused document requests.
  RefusalTally();
  explicit RefusalTally(CountLine count_line) : count_line_(std::move(count_line)) {}

  // One refused document request at `now`: the line to log now, if any.
  std::optional<std::string> refused(std::string_view reason, Clock::time_point now);

  // `events` events at `now`, named `last` in the count's line: the line to
  // log now, if any (`first`, when the first of them is logged at once).
  std::optional<std::string> counted(std::string first, std::string_view last,
                                     Clock::time_point now, std::uint64_t events = 1);

  // The line for the events counted since the last line, once that line
  // is kEvery old.
  std::optional<std::string> due(Clock::time_point now);

  // When due() gives a line, while events are being counted.
  std::optional<Clock::time_point> counted_until() const;

 private:
  CountLine count_line_;
  std::optional<Clock::time_point> last_line_;
  std::uint64_t counted_ = 0;
  std::string last_;
};

}  // namespace quorvo::core
