// Delay before reloading the document after its web process died: 1 s,
// doubling up to 60 s while crashes keep coming, back to 1 s after a stable
// period, so a crash loop cannot spin.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace quorvo::core {

class RestartBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  using ms = std::chrono::milliseconds;

  static constexpr ms kFirst{1000};
  static constexpr ms kMax{60000};
  static constexpr std::chrono::minutes kStable{5};

  // The delay for a crash at `now`.
  ms next(Clock::time_point now) {
    if (last_ && now - *last_ >= kStable) delay_ = kFirst;
    const ms delay = delay_;
    delay_ = std::min(delay_ * 2, kMax);
    last_ = now;
    return delay;
  }

 private:
  ms delay_ = kFirst;
  std::optional<Clock::time_point> last_;
};

}  // namespace quorvo::core
