#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <utility>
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
    if (!c.ok) {
      EXPECT_EQ(r.error().message, c.message);
    }
  }
  expect_no_children();
}

TEST(BoundedRun, StartsTheProgramWithTheStopSignalsUnblockedAndAtTheirDefault) {
  // The shell blocks its stop signals for its main loop to read, and a
  // library may ignore one; neither may reach a helper, or it could not be
  // stopped the ordinary way.
  sigset_t stop;
  sigemptyset(&stop);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stop, sig);
  sigset_t before;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stop, &before), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction hup_before {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &hup_before), 0);

  const std::pair<const char*, const char*> cases[] = {
      {"kill -TERM $$; exit 3", "sh ended by signal 15"},
      {"kill -INT $$; exit 3", "sh ended by signal 2"},
      {"kill -HUP $$; exit 3", "sh ended by signal 1"},
  };
  for (const auto& [script, message] : cases) {
    const auto r = run_bounded({"sh", "-c", script}, 10s);
    EXPECT_EQ(r.ok() ? std::string("exited 0") : r.error().message, message) << script;
  }
  sigaction(SIGHUP, &hup_before, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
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
