// The video page's web processes: their writes are held back and counted by
// line; every other writer's pass.
#include <gtest/gtest.h>

#include <string>

#include "core/muted_writers.hpp"

namespace quorvo::core {
namespace {

TEST(MutedWriters, HoldsBackAndCountsTheLinesOfMutedProcessesOnly) {
  MutedWriters muted;
  EXPECT_FALSE(muted.held(41, "a line\n"));
  muted.mute_only({41, 42});
  EXPECT_TRUE(muted.held(41, "one\n"));
  EXPECT_TRUE(muted.held(42, "two\nthree\n"));
  EXPECT_TRUE(muted.held(42, "a piece with no line break"));
  EXPECT_FALSE(muted.held(43, "the panel's own\n"));
  EXPECT_FALSE(muted.held(0, "a writer not known\n"));
  EXPECT_EQ(muted.take_count(), 4U);
  EXPECT_EQ(muted.take_count(), 0U);
  // The view's process ended: its id may be anyone's now.
  muted.mute_only({42});
  EXPECT_FALSE(muted.held(41, "another process with that id\n"));
  EXPECT_TRUE(muted.held(42, std::string(8192, 'x') + '\n'));
  EXPECT_EQ(muted.take_count(), 1U);
}

}  // namespace
}  // namespace quorvo::core
