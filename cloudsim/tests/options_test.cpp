/*
 * Feeds argument lists to parse_options and checks the pace it returns, then checks that bad lists
 * yield an error with a message instead of options.
 */
#include "options.hpp"

#include <gtest/gtest.h>

namespace quorvo::cloudsim {
namespace {

TEST(Options, PaceIsTheDemosUnlessAskedOtherwise) {
  struct Case {
    std::vector<std::string> args;
    double pace;
  };
  const Case cases[] = {{{}, kDemoPace},
                        {{"--fast"}, kFastPace},
                        {{"--pace", "10"}, 10.0},
                        {{"--pace", "0", "--paused"}, 0.0},
                        {{"--fast", "--pace", "7"}, 7.0}};  // the last one given wins
  for (const auto& c : cases) {
    auto o = parse_options(c.args);
    ASSERT_TRUE(o) << o.error().message;
    EXPECT_EQ(o.value().pace_s, c.pace) << ::testing::PrintToString(c.args);
  }
  // Each list is wrong in its own way: a negative pace, a missing value, a port above 65535, zero
  // threads, a flag that is refused.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--pace", "-1"}, {"--pace"}, {"--port", "70000"}, {"--threads", "0"}, {"--tempo"}}) {
    auto o = parse_options(bad);
    ASSERT_FALSE(o) << ::testing::PrintToString(bad);
    EXPECT_FALSE(o.error().message.empty());
  }
}

}  // namespace
}  // namespace quorvo::cloudsim
