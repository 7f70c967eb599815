// When the shell steps in for the document: hung process, stalled timer.
#include <gtest/gtest.h>

#include "core/document_watch.hpp"

namespace quorvo::core {
namespace {

using Action = DocumentWatch::Action;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

class Watch : public ::testing::Test {
 protected:
  Watch() { watch_.document_started(now_); }
  Action at(DocumentWatch::Clock::duration later) {
    now_ += later;
    return watch_.tick(now_);
  }
  // Pings and answers until `span` has passed.
  void answer_for(DocumentWatch::Clock::duration span) {
    for (auto spent = DocumentWatch::Clock::duration::zero(); spent < span; spent += seconds(1)) {
      if (at(seconds(1)) == Action::kPing) watch_.ping_answered(watch_.ping_number());
    }
  }

  DocumentWatch::Clock::time_point now_{};
  DocumentWatch watch_;  // 5 s pings, 20 s to answer, 5 min between reports
};

TEST_F(Watch, PingsOneAtATimeEveryFewSeconds) {
  EXPECT_EQ(at(seconds(4)), Action::kNone);
  EXPECT_EQ(at(seconds(1)), Action::kPing);
  EXPECT_EQ(at(seconds(10)), Action::kNone);  // still waiting for that answer
  watch_.ping_answered(watch_.ping_number());
  EXPECT_EQ(at(seconds(1)), Action::kPing);
}

TEST_F(Watch, AnUnansweredPingEndsTheProcessAfterTheBound) {
  EXPECT_EQ(at(seconds(5)), Action::kPing);
  const auto hung = watch_.ping_number();
  EXPECT_EQ(at(milliseconds(19999)), Action::kNone);
  EXPECT_EQ(at(milliseconds(1)), Action::kEndProcess);
  // Nothing more until a new document starts; a late answer changes nothing.
  watch_.ping_answered(hung);
  EXPECT_EQ(at(minutes(10)), Action::kNone);
  watch_.document_started(now_);
  EXPECT_EQ(at(seconds(5)), Action::kPing);
}

TEST_F(Watch, AnAnswerToAnOlderPingDoesNotCount) {
  EXPECT_EQ(at(seconds(5)), Action::kPing);
  const auto first = watch_.ping_number();
  watch_.process_ended();
  watch_.document_started(now_);
  EXPECT_EQ(at(seconds(5)), Action::kPing);
  watch_.ping_answered(first);
  EXPECT_EQ(at(seconds(20)), Action::kEndProcess);
}

TEST_F(Watch, AStalledTimerReloadsOnlyOnceTheDocumentHasReported) {
  answer_for(minutes(30));  // a document that never reports is left alone
  watch_.timer_alive(now_);
  answer_for(minutes(4));
  watch_.timer_alive(now_);
  answer_for(minutes(4) + seconds(59));
  EXPECT_EQ(at(seconds(1)), Action::kReload);
  EXPECT_EQ(at(minutes(10)), Action::kNone);
}

TEST_F(Watch, AHangIsJudgedByThePingNotByTheStalledTimer) {
  const auto reported = now_;
  watch_.timer_alive(now_);
  answer_for(minutes(4) + seconds(50));
  while (at(seconds(1)) != Action::kPing) {
  }
  ASSERT_LT(now_ - reported, minutes(5));
  // The report bound passes while that ping is out: only the ping's bound counts.
  EXPECT_EQ(at(seconds(19)), Action::kNone);
  ASSERT_GT(now_ - reported, minutes(5));
  EXPECT_EQ(at(seconds(1)), Action::kEndProcess);
}

TEST_F(Watch, AnEndedProcessIsNotWatchedUntilTheNextDocument) {
  watch_.timer_alive(now_);
  watch_.process_ended();
  EXPECT_EQ(at(minutes(10)), Action::kNone);
  watch_.timer_alive(now_);  // a late report from the ended document
  watch_.document_started(now_);
  answer_for(minutes(10));  // the new document has not reported yet
}

TEST(WatchBounds, ParsedFromText) {
  const auto bounds = parse_watch_bounds("ping=200,answer=2000,alive=3000");
  ASSERT_TRUE(bounds.ok()) << bounds.error().message;
  EXPECT_EQ(bounds.value().ping_every, milliseconds(200));
  EXPECT_EQ(bounds.value().answer_within, milliseconds(2000));
  EXPECT_EQ(bounds.value().alive_within, milliseconds(3000));
  const auto partial = parse_watch_bounds("answer=1500");
  ASSERT_TRUE(partial.ok());
  EXPECT_EQ(partial.value().ping_every, DocumentWatch::Bounds{}.ping_every);
  for (const char* bad : {"ping", "ping=", "ping=0", "ping=-5", "ping=1s", "sleep=5", "ping=5,"}) {
    EXPECT_FALSE(parse_watch_bounds(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace quorvo::core
