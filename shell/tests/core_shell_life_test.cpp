/*
 * Drives a ShellLife through tables of steps and checks that it only moves forward, from starting
 * to running to closing. Each step says whether the call should be accepted, and the stage and
 * close reason are compared after the last one. A close is accepted from either earlier stage, and
 * its reason then stays as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell_life.hpp"

namespace {

using quorvo::core::ShellLife;
using Stage = ShellLife::Stage;

// One step: "started" or a close request with its reason.
struct Step {
  // The text "started" calls started(); anything else is passed to close() as the reason.
  std::string event;
  bool accepted;
};

struct LifeCase {
  const char* name;
  std::vector<Step> steps;
  Stage stage;
  // Empty when no close was accepted; otherwise the reason of the first close, whatever came
  // later.
  std::string reason;
};

TEST(ShellLife, StagesFollowOneAnotherOnceAndInOrder) {
  const std::vector<LifeCase> cases = {
      {"fresh", {}, Stage::kStarting, ""},
      {"started", {{"started", true}}, Stage::kRunning, ""},
      {"signal while running", {{"started", true}, {"SIGTERM", true}}, Stage::kClosing, "SIGTERM"},
      {"signal during start-up: start-up does not resume running",
       {{"SIGHUP", true}, {"started", false}},
       Stage::kClosing,
       "SIGHUP"},
      {"every later way of stopping joins the first close",
       {{"started", true}, {"window closed", true}, {"SIGTERM", false}, {"SIGINT", false}},
       Stage::kClosing,
       "window closed"},
      {"started twice", {{"started", true}, {"started", false}}, Stage::kRunning, ""},
  };
  for (const auto& c : cases) {
    ShellLife life;
    for (const auto& step : c.steps) {
      const bool accepted = step.event == "started" ? life.started() : life.close(step.event);
      EXPECT_EQ(accepted, step.accepted) << c.name << ": " << step.event;
    }
    EXPECT_EQ(life.stage(), c.stage) << c.name;
    EXPECT_EQ(life.close_reason(), c.reason) << c.name;
  }
}

// A web process that ends during start-up counts as a fault just as it does while running; once
// close() is accepted, its end is expected.
TEST(ShellLife, AWebProcessEndingIsAFaultUntilTheShellCloses) {
  ShellLife life;
  EXPECT_TRUE(life.process_end_is_fault());
  life.started();
  EXPECT_TRUE(life.process_end_is_fault());
  life.close("SIGTERM");
  EXPECT_FALSE(life.process_end_is_fault());
}

}  // namespace
