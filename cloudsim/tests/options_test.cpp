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
    std::string erro;
    auto o = parse_options(c.args, erro);
    ASSERT_TRUE(o) << erro;
    EXPECT_EQ(o->pace_s, c.pace) << ::testing::PrintToString(c.args);
  }
  std::string erro;
  EXPECT_FALSE(parse_options({"--pace", "-1"}, erro));
}

}  // namespace
}  // namespace quorvo::cloudsim
