#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/refusal_tally.hpp"

namespace {

using quorvo::core::RefusalTally;
using std::chrono::seconds;

// At `at` seconds: a refusal with its reason, or (reason empty) the timer
// asking for what is due; and the line that must be logged then, if any.
struct Event {
  int at;
  std::string reason;
  std::optional<std::string> line;
};

TEST(RefusalTally, LogsTheFirstRefusalThenACountAtMostOnceAMinute) {
  const std::vector<Event> events = {
      {0, "comando desconhecido", "refused a document request: comando desconhecido"},
      {0, "comando desconhecido", std::nullopt},
      {1, "pedido inválido", std::nullopt},
      {30, "", std::nullopt},  // not a minute yet
      {59, "comando desconhecido", std::nullopt},
      {60, "", "refused 3 more document requests (the last: comando desconhecido)"},
      {61, "", std::nullopt},  // nothing counted since
      {90, "pedido inválido", std::nullopt},
      {125, "argumento inválido: url",
       "refused 2 more document requests (the last: argumento inválido: url)"},
      {200, "pedido inválido", "refused a document request: pedido inválido"},
      {201, "pedido inválido", std::nullopt},
      {300, "", "refused 1 more document request (the last: pedido inválido)"},
  };
  RefusalTally tally;
  const RefusalTally::Clock::time_point start{};
  for (const auto& e : events) {
    const auto now = start + seconds(e.at);
    const auto line = e.reason.empty() ? tally.due(now) : tally.refused(e.reason, now);
    EXPECT_EQ(line, e.line) << "at " << e.at << " s";
  }
}

TEST(RefusalTally, SaysWhenTheCountIsDue) {
  RefusalTally tally;
  const RefusalTally::Clock::time_point start{};
  EXPECT_EQ(tally.counted_until(), std::nullopt);
  (void)tally.refused("comando desconhecido", start);
  EXPECT_EQ(tally.counted_until(), std::nullopt);  // logged at once: nothing held
  (void)tally.refused("comando desconhecido", start + seconds(5));
  EXPECT_EQ(tally.counted_until(), start + seconds(60));
  (void)tally.due(start + seconds(60));
  EXPECT_EQ(tally.counted_until(), std::nullopt);
}

}  // namespace
