// The load and recovery rules of a kept page: what each event leads to, and
// the exact lines the log gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/load_recovery.hpp"

namespace quorvo::core {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = LoadRecovery::Clock;

// The vocabulary of the scripted timelines. run() turns an event into the matching LoadRecovery
// call or calls; a new event needs a case there too.
enum class Ev {
  kLoad,     // the platform loads the page
  kStart,    // the engine started a load
  kCommit,   // the top frame's document is in
  kFail,     // the load failed (server, network)
  kRefused,  // the load was refused by the shell's policy
  kCancel,   // the load was stopped
  kCrash,    // the web process crashed
  kEnded,    // the web process was terminated
  kBusy,     // the platform found the process holding the processor
  kTick,
  kAnswer,    // the last ping is answered
  kAlive,     // the document's refresh timer reported
  kReloaded,  // the reload timer fired and the page is loaded again
  kStop,      // the view stops showing the page
};

// The second counts from the start of the script, not from the previous event. Several events may
// share a second, and they are then applied in the order listed.
struct At {
  int second;
  Ev event;
};

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct Case {
  const char* name;
  bool video;
  std::vector<At> events;
  std::vector<std::string> lines;  // every line logged, in order
};

// The panel: pings every 5 s, 20 s to answer, 5 min between timer reports.
LoadRecovery panel() { return LoadRecovery({false, ""}, {}); }

// The video page: pings every 2 s, 6 s to answer, 30 s to arrive, a failed
// first load is made again.
LoadRecovery video() {
  // The 24 hours bound the timer reports and lie far beyond the longest script, so the
  // stalled-timer rule plays no part in the video cases.
  return LoadRecovery(
      {true, "https://video.example"},
      {{milliseconds(2000), milliseconds(6000), std::chrono::hours(24)}, seconds(30), true});
}

// Plays the events on the given object and returns the logged lines. The object keeps its state,
// so a second call continues where the first ended. If steps is given, it receives one entry per
// event, empty ones included, so its last entry belongs to the last event.
std::vector<std::string> run(LoadRecovery& recovery, const std::vector<At>& events,
                             std::vector<LoadRecovery::Step>* steps = nullptr) {
  std::vector<std::string> lines;
  // Starts at 0 on each call, while the first ping is number 1. An answer scripted before a ping
  // of the same call therefore matches no ping, even if an earlier call left one open.
  std::uint64_t last_ping = 0;
  for (const auto& [second, event] : events) {
    const auto now = Clock::time_point{} + seconds(second);
    // A fresh step for each event. Events whose call returns nothing leave it empty, so no line of
    // an earlier event is logged twice.
    LoadRecovery::Step step;
    switch (event) {
      case Ev::kLoad:
        recovery.load_requested(now);
        break;
      case Ev::kStart:
        recovery.started(now);
        break;
      case Ev::kCommit:
        recovery.committed();
        break;
      case Ev::kFail:
        step = recovery.failed(LoadRecovery::Failure::kOther, "soup-error 7", now);
        break;
      case Ev::kRefused:
        step = recovery.failed(LoadRecovery::Failure::kRefused, "policy 1", now);
        break;
      case Ev::kCancel:
        step = recovery.failed(LoadRecovery::Failure::kCancelled, "network 302", now);
        break;
      case Ev::kCrash:
        step = recovery.process_ended(LoadRecovery::ProcessEnd::kCrashed, now);
        break;
      case Ev::kEnded:
        step = recovery.process_ended(LoadRecovery::ProcessEnd::kTerminated, now);
        break;
      case Ev::kBusy:
        step = recovery.overused(LoadRecovery::Overuse::kCpu, now);
        break;
      case Ev::kTick:
        step = recovery.tick(now);
        // Most ticks send no ping, so the number is kept from the last one that did; kAnswer
        // passes it back.
        if (step.ping) last_ping = *step.ping;
        break;
      case Ev::kAnswer:
        recovery.ping_answered(last_ping);
        break;
      case Ev::kAlive:
        recovery.timer_alive(now);
        break;
      case Ev::kReloaded:
        // A reload is three calls in this order: the waiting reload is marked as due, the page is
        // requested again, and the engine starts the load. All three carry the same second, as if
        // no time passed between them.
        recovery.reload_due();
        recovery.load_requested(now);
        recovery.started(now);
        break;
      case Ev::kStop:
        recovery.stop();
        break;
    }
    for (const auto& line : step.lines) lines.push_back(line.text);
    if (steps != nullptr) steps->push_back(step);
  }
  return lines;
}

// Ticks every second from `from` to `to`, answering every ping at once.
std::vector<At> answering(int from, int to) {
  std::vector<At> events;
  for (int s = from; s <= to; ++s) {
    // The tick has to come first, since it may send the ping that the answer refers to. Most
    // answers repeat a number already answered, which changes nothing.
    events.push_back({s, Ev::kTick});
    events.push_back({s, Ev::kAnswer});
  }
  return events;
}

// Ticks without answers: a page that has stopped responding. Both ends are included, so ticks(30,
// 30) is a single tick.
std::vector<At> ticks(int from, int to) {
  std::vector<At> events;
  for (int s = from; s <= to; ++s) events.push_back({s, Ev::kTick});
  return events;
}

// Puts the parts one after another without sorting them by time; the events run as listed.
std::vector<At> join(std::initializer_list<std::vector<At>> parts) {
  std::vector<At> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The delays double with crashes in a row: 1000, 2000, then 4000 ms. A crash at second 400, 396 s
// after the last reload, starts again at 1000. Stopping the view does not reset this: a crash at
// second 1 and another at 62 give 1000 and 2000. A second crash while a reload is waiting logs its
// own line but no new reload.
const std::vector<Case>& cases() {
  // Ranges end on the exact second a bound is reached. The panel is pinged at 5 and ended at 25,
  // 20 s later; the video page is pinged at 2 and ended at 8. A timer report at 1 makes 301 the
  // stalled second. A page that has not arrived is stopped at 30, and the cancellation that
  // follows adds no line. An empty list of lines means that nothing may be logged.
  static const std::vector<Case> table = {
      {"PanelCrashIsReloadedAfterOneSecond",
       false,
       {{0, Ev::kStart}, {3, Ev::kCrash}},
       {"web process crashed", "reloading the panel in 1000 ms"}},
      {"CrashesInARowDoubleTheDelay",
       false,
       {{0, Ev::kStart},
        {1, Ev::kCrash},
        {2, Ev::kReloaded},
        {3, Ev::kCrash},
        {5, Ev::kReloaded},
        {6, Ev::kEnded}},
       {"web process crashed", "reloading the panel in 1000 ms", "web process crashed",
        "reloading the panel in 2000 ms", "web process was terminated",
        "reloading the panel in 4000 ms"}},
      {"AStablePeriodStartsTheBackoffAgain",
       false,
       {{0, Ev::kCrash},
        {1, Ev::kReloaded},
        {2, Ev::kCrash},
        {4, Ev::kReloaded},
        {400, Ev::kCrash}},
       {"web process crashed", "reloading the panel in 1000 ms", "web process crashed",
        "reloading the panel in 2000 ms", "web process crashed", "reloading the panel in 1000 ms"}},
      {"OneReloadWaitsAtATime",
       false,
       {{0, Ev::kStart}, {1, Ev::kCrash}, {1, Ev::kCrash}},
       {"web process crashed", "reloading the panel in 1000 ms", "web process crashed"}},
      {"PanelThatStopsAnsweringIsEnded",
       false,
       join({{{0, Ev::kStart}}, ticks(1, 25)}),
       {"the panel did not answer for 20 s; ending its web process",
        "reloading the panel in 1000 ms"}},
      {"PanelThatAnswersIsLeftAlone", false, join({{{0, Ev::kStart}}, answering(1, 600)}), {}},
      {"PanelWhoseTimerStopsIsReloaded",
       false,
       join({{{0, Ev::kStart}, {1, Ev::kAlive}}, answering(1, 301)}),
       {"the panel's refresh timer did not report for 300 s; reloading the panel",
        "reloading the panel in 1000 ms"}},
      {"PanelFailedLoadsAreTheEnginesBusiness",
       false,
       {{0, Ev::kLoad}, {0, Ev::kStart}, {1, Ev::kFail}},
       {}},
      {"VideoThatStopsAnsweringIsEnded",
       true,
       join({{{0, Ev::kLoad}, {0, Ev::kStart}, {0, Ev::kCommit}}, ticks(1, 8)}),
       {"the video page at https://video.example did not answer for 6 s; ending its web process",
        "reloading the video page at https://video.example in 1000 ms"}},
      {"VideoProcessEndingIsNamed",
       true,
       {{0, Ev::kLoad}, {0, Ev::kStart}, {0, Ev::kCommit}, {5, Ev::kCrash}},
       {"the video page's web process at https://video.example crashed",
        "reloading the video page at https://video.example in 1000 ms"}},
      {"VideoFirstLoadThatFailsIsMadeAgain",
       true,
       {{0, Ev::kLoad}, {0, Ev::kStart}, {1, Ev::kFail}, {2, Ev::kReloaded}, {3, Ev::kFail}},
       {"the video page at https://video.example did not load (soup-error 7)",
        "reloading the video page at https://video.example in 1000 ms",
        "the video page at https://video.example did not load (soup-error 7)",
        "reloading the video page at https://video.example in 2000 ms"}},
      {"RefusedOrStoppedLoadsAreNotFailures",
       true,
       {{0, Ev::kLoad}, {0, Ev::kStart}, {1, Ev::kRefused}, {1, Ev::kCancel}},
       {}},
      {"OnceInThePagesLoadsAreItsBusiness",
       true,
       {{0, Ev::kLoad}, {0, Ev::kStart}, {1, Ev::kCommit}, {2, Ev::kFail}},
       {}},
      {"VideoThatNeverArrivesIsStoppedAndMadeAgain",
       true,
       join({{{0, Ev::kLoad}, {0, Ev::kStart}},
             answering(1, 29),
             ticks(30, 30),
             {{30, Ev::kCancel}}}),
       {"the video page at https://video.example did not arrive within 30 s",
        "reloading the video page at https://video.example in 1000 ms"}},
      {"VideoThatArrivesHasNoArrivalBound",
       true,
       join({{{0, Ev::kLoad}, {0, Ev::kStart}, {29, Ev::kCommit}}, answering(1, 120)}),
       {}},
      {"AReloadGivesUpTheArrivalBoundOfTheLoadItReplaces",
       true,
       join({{{0, Ev::kLoad}, {0, Ev::kStart}, {1, Ev::kFail}}, answering(2, 40)}),
       {"the video page at https://video.example did not load (soup-error 7)",
        "reloading the video page at https://video.example in 1000 ms"}},
      {"AProcessHoldingTheProcessorIsEndedWhileItAnswers",
       true,
       join({{{0, Ev::kLoad}, {0, Ev::kStart}, {0, Ev::kCommit}},
             answering(1, 30),
             {{31, Ev::kBusy}},
             answering(31, 40)}),
       {"the video page at https://video.example kept the processor busy past its bound; "
        "ending its web process",
        "reloading the video page at https://video.example in 1000 ms"}},
      {"AStoppedViewWaitsForNothing",
       true,
       join({{{0, Ev::kLoad}, {0, Ev::kStart}, {1, Ev::kCrash}, {1, Ev::kStop}},
             ticks(2, 60),
             {{61, Ev::kLoad}, {61, Ev::kStart}, {62, Ev::kCrash}}}),
       {"the video page's web process at https://video.example crashed",
        "reloading the video page at https://video.example in 1000 ms",
        "the video page's web process at https://video.example crashed",
        "reloading the video page at https://video.example in 2000 ms"}},
  };
  return table;
}

class LoadRecoveryCase : public ::testing::TestWithParam<Case> {};

TEST_P(LoadRecoveryCase, LogsTheseLines) {
  auto recovery = GetParam().video ? video() : panel();
  // The whole list is compared, so a missing, extra or reordered line fails the case.
  EXPECT_EQ(run(recovery, GetParam().events), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadRecoveryCase, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The log cases compare text; this one checks the instructions that go with it: ping, stop the
// load, end the process, reload after a delay.
TEST(LoadRecovery, StepsSayWhatThePlatformDoes) {
  auto recovery = video();
  std::vector<LoadRecovery::Step> steps;
  run(recovery, join({{{0, Ev::kLoad}, {0, Ev::kStart}}, ticks(1, 2)}), &steps);
  // Pings go out every 2 s, so the tick at second 2 sends the first one, number 1.
  EXPECT_EQ(steps.back().ping, 1U);
  EXPECT_FALSE(steps.back().end_process);

  steps.clear();
  // Continues the same page with its ping still unanswered: 6 s after second 2 is second 8, the
  // last tick here.
  run(recovery, ticks(3, 8), &steps);
  const auto& hung = steps.back();
  EXPECT_TRUE(hung.end_process);
  EXPECT_EQ(hung.reload_in, milliseconds(1000));
  EXPECT_TRUE(recovery.reload_pending());

  auto slow = video();
  steps.clear();
  // A page that answers but has not arrived by second 30 has its load stopped, while its process
  // is left running, unlike the hung page above.
  run(slow, join({{{0, Ev::kLoad}, {0, Ev::kStart}}, answering(1, 29), ticks(30, 30)}), &steps);
  EXPECT_TRUE(steps.back().stop_loading);
  EXPECT_FALSE(steps.back().end_process);
}

TEST(LoadRecovery, KnowsWhenThePageIsIn) {
  auto recovery = video();
  recovery.load_requested(Clock::time_point{});
  EXPECT_FALSE(recovery.page_in());
  recovery.committed();
  EXPECT_TRUE(recovery.page_in());
  // Asking for a load puts the page out again, even though the earlier document had been
  // committed. Until the next commit, a failure counts as a failed first load.
  recovery.load_requested(Clock::time_point{});
  EXPECT_FALSE(recovery.page_in());
}

}  // namespace
}  // namespace quorvo::core
