// Runs the real synthesizer on the GLib default main context. Whatever audio
// output the machine has (none, a null sink, a real card), every phrase must
// end exactly once, on the main thread.
#include "synthesizer.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvo::speech {
namespace {

using End = std::optional<std::string>;

// Iterates the default main context until `done` holds or `bound_s` passes.
bool run_until(const std::function<bool()>& done, int bound_s = 60) {
  bool expired = false;
  const guint timer = g_timeout_add_seconds(
      bound_s, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  return done();
}

// Lets pending idle work run, to catch a second report of the same phrase.
void drain() {
  bool passed = false;
  g_timeout_add(
      300, [](gpointer f) { return *static_cast<bool*>(f) = true, G_SOURCE_REMOVE; }, &passed);
  while (!passed) g_main_context_iteration(nullptr, TRUE);
}

struct Recorder {
  std::vector<End> ends;
  std::vector<std::thread::id> threads;

  core::Synthesizer::SpeakDone callback() {
    return [this](const core::Status& s) {
      ends.push_back(s ? End() : End(s.error().message));
      threads.push_back(std::this_thread::get_id());
    };
  }
};

const Phrase kCall{"Maria da Silva, compareça ao consultório 3", "pt-BR", 0.95};

TEST(Synthesizer, ReportsTheEndOnceOnTheMainThread) {
  auto synth = make_espeak_synthesizer();
  Recorder r;
  synth->speak(kCall, r.callback());
  ASSERT_TRUE(run_until([&] { return !r.ends.empty(); }));
  drain();
  ASSERT_EQ(r.ends.size(), 1u);
  EXPECT_EQ(r.threads[0], std::this_thread::get_id());
  EXPECT_NE(r.ends[0], End("interrompida"));
}

TEST(Synthesizer, NewPhraseInterruptsTheEarlierOne) {
  auto synth = make_espeak_synthesizer();
  Recorder first, second;
  synth->speak(kCall, first.callback());
  synth->speak({"Consultório 2", "pt-BR", 0.95}, second.callback());
  ASSERT_TRUE(run_until([&] { return !second.ends.empty(); }));
  drain();
  ASSERT_EQ(first.ends.size(), 1u);
  EXPECT_EQ(first.ends[0], End("interrompida"));
  ASSERT_EQ(second.ends.size(), 1u);
  EXPECT_NE(second.ends[0], End("interrompida"));
}

TEST(Synthesizer, StopEndsThePhraseAsInterrupted) {
  auto synth = make_espeak_synthesizer();
  Recorder r;
  synth->stop();  // nothing to stop: no report
  synth->speak(kCall, r.callback());
  synth->stop();
  synth->stop();
  ASSERT_TRUE(run_until([&] { return !r.ends.empty(); }));
  drain();
  ASSERT_EQ(r.ends.size(), 1u);
  EXPECT_EQ(r.ends[0], End("interrompida"));
}

TEST(Synthesizer, StopDuringPlaybackEndsThePhraseOnce) {
  auto synth = make_espeak_synthesizer();
  Recorder r;
  synth->speak(kCall, r.callback());
  // Synthesis takes a moment; stop once playback has had time to begin.
  bool later = false;
  g_timeout_add(
      1000, [](gpointer f) { return *static_cast<bool*>(f) = true, G_SOURCE_REMOVE; }, &later);
  run_until([&] { return later || !r.ends.empty(); });
  synth->stop();
  ASSERT_TRUE(run_until([&] { return !r.ends.empty(); }));
  drain();
  EXPECT_EQ(r.ends.size(), 1u);
}

TEST(Synthesizer, BlankTextEndsWithoutError) {
  auto synth = make_espeak_synthesizer();
  Recorder r;
  synth->speak({"", "pt-BR", 0.95}, r.callback());
  ASSERT_TRUE(run_until([&] { return !r.ends.empty(); }));
  EXPECT_EQ(r.ends[0], std::nullopt);
}

TEST(Synthesizer, EndReportMaySpeakTheNextPhrase) {
  auto synth = make_espeak_synthesizer();
  Recorder second;
  bool first_ended = false;
  synth->speak({"Sala 1", "pt-BR", 0.95}, [&](const core::Status&) {
    first_ended = true;
    synth->speak({"Sala 2", "pt-BR", 0.95}, second.callback());
  });
  ASSERT_TRUE(run_until([&] { return !second.ends.empty(); }));
  EXPECT_TRUE(first_ended);
  EXPECT_NE(second.ends[0], End("interrompida"));
}

TEST(Synthesizer, DestroyingItEndsThePendingPhrase) {
  auto synth = make_espeak_synthesizer();
  Recorder r;
  synth->speak(kCall, r.callback());
  synth.reset();
  ASSERT_TRUE(run_until([&] { return !r.ends.empty(); }));
  drain();
  ASSERT_EQ(r.ends.size(), 1u);
  EXPECT_EQ(r.ends[0], End("interrompida"));
}

}  // namespace
}  // namespace quorvo::speech
