// Whether and how often the shell feeds the service manager's watchdog.
#include <gtest/gtest.h>

#include "core/service_watchdog.hpp"

namespace quorvo::core {
namespace {

using std::chrono::microseconds;

TEST(WatchdogFeedInterval, HalfTheTimeoutWhenMeantForThisProcess) {
  struct Case {
    std::optional<std::string> usec, pid;
    std::optional<microseconds> expected;
  };
  // The timeout is in microseconds and half of it is expected: 60000000 gives 30000000. A missing
  // pid counts as meant for this process, while a zero, negative or non-numeric value gives no
  // interval at all.
  const std::vector<Case> cases{
      {"60000000", std::nullopt, microseconds(30000000)},
      {"60000000", "4242", microseconds(30000000)},
      {"60000000", "17", std::nullopt},  // another process's watchdog
      {std::nullopt, std::nullopt, std::nullopt},
      {"0", std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"60s", std::nullopt, std::nullopt},
      {"60000000", "x", std::nullopt},
  };
  for (const auto& c : cases) {
    // The process id is passed in as 4242, so the outcome does not depend on the real one.
    EXPECT_EQ(watchdog_feed_interval(c.usec, c.pid, 4242), c.expected)
        << c.usec.value_or("-") << " " << c.pid.value_or("-");
  }
}

}  // namespace
}  // namespace quorvo::core
