// Call statuses kept for a recovery reload, and only for one.
#include <gtest/gtest.h>

#include "core/call_status_handoff.hpp"

namespace quorvo::core {
namespace {

TEST(CallStatusHandoff, OnlyTheDocumentOfARecoveryLoadGetsTheStatusesOnce) {
  CallStatusHandoff handoff;
  ASSERT_TRUE(handoff.keep({{"42", "EM ATENDIMENTO"}, {"7", "AGUARDANDO"}}).ok());
  ASSERT_TRUE(handoff.keep({{"7", "EM ESCUTA"}}).ok());
  handoff.document_committed();  // the program's start
  EXPECT_FALSE(handoff.resume().has_value());

  handoff.recovery_load_started();
  EXPECT_FALSE(handoff.resume().has_value());  // not committed yet
  handoff.document_committed();
  const auto resumed = handoff.resume();
  ASSERT_TRUE(resumed.has_value());
  EXPECT_EQ(*resumed, (CallStatuses{{"42", "EM ATENDIMENTO"}, {"7", "EM ESCUTA"}}));
  EXPECT_FALSE(handoff.resume().has_value());  // once

  handoff.document_committed();  // the document reloading itself
  EXPECT_FALSE(handoff.resume().has_value());
}

TEST(CallStatusHandoff, LeavesOutBadEntries) {
  CallStatusHandoff handoff;
  const std::string long_text(CallStatusHandoff::kMaxTextSize + 1, 'x');
  EXPECT_FALSE(handoff.keep({{"", "EM ATENDIMENTO"}}).ok());
  EXPECT_FALSE(handoff.keep({{"1", long_text}, {long_text, "AGUARDANDO"}, {"2", ""}}).ok());
  EXPECT_EQ(handoff.size(), 1u);  // only the good entry of a report is kept
}

TEST(CallStatusHandoff, ForgetsTheOldestBeyondTheBound) {
  CallStatusHandoff handoff;
  for (std::size_t i = 0; i < CallStatusHandoff::kMaxEntries; ++i) {
    ASSERT_TRUE(handoff.keep({{std::to_string(i), "AGUARDANDO"}}).ok());
  }
  ASSERT_TRUE(handoff.keep({{"0", "EM ESCUTA"}, {"novo", "EM ATENDIMENTO"}}).ok());
  EXPECT_EQ(handoff.size(), CallStatusHandoff::kMaxEntries);
  handoff.recovery_load_started();
  handoff.document_committed();
  const auto resumed = handoff.resume().value();
  EXPECT_FALSE(resumed.contains("0"));  // first kept, first forgotten
  EXPECT_EQ(resumed.at("1"), "AGUARDANDO");
  EXPECT_EQ(resumed.at("novo"), "EM ATENDIMENTO");
}

}  // namespace
}  // namespace quorvo::core
