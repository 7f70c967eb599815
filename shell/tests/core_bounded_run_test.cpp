#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "core/bounded_run.hpp"

namespace {

using namespace std::chrono_literals;
using quorvo::core::run_bounded;

// No child of this process is left behind, running or unreaped.
void expect_no_children() {
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(BoundedRun, TellsHowTheProgramEnded) {
  struct Case {
    std::vector<std::string> argv;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {{"true"}, true, ""},
      {{"sh", "-c", "exit 3"}, false, "sh exited with status 3"},
      {{"sh", "-c", "kill -TERM $$"}, false, "sh ended by signal 15"},
      {{"quorvo-no-such-program"}, false, "quorvo-no-such-program: No such file or directory"},
      {{}, false, "no program to run"},
      // An argument is one argument, never a shell line.
      {{"test", "a b", "=", "a b"}, true, ""},
  };
  for (const auto& c : cases) {
    const auto r = run_bounded(c.argv, 10s);
    EXPECT_EQ(r.ok(), c.ok) << (c.argv.empty() ? "" : c.argv[0]);
    if (!c.ok) EXPECT_EQ(r.error().message, c.message);
  }
  expect_no_children();
}

TEST(BoundedRun, KillsAndReapsAProgramThatOverruns) {
  const auto r = run_bounded({"sleep", "600"}, 50ms);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "sleep did not finish within 50 ms");
  expect_no_children();
}

TEST(BoundedRun, GivesTheProgramNoInputAndKeepsNoneOfItsOutput) {
  // With standard input closed or a terminal, `read` would fail or wait;
  // /dev/null gives an immediate end of input.
  EXPECT_TRUE(
      run_bounded({"sh", "-c", "read x; test -z \"$x\" && echo out && echo err >&2"}, 10s).ok());
  expect_no_children();
}

}  // namespace
