// With no GStreamer plug-ins at all the pipeline cannot be built: the phrase
// must still end, once, with the reason, and not before the audio's length
// would have played (so the panel's pacing between calls stays the same).
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "espeak_engine.hpp"
#include "synthesizer.hpp"

namespace quorvo::speech {
namespace {

using End = std::optional<std::string>;

TEST(NoAudioOutput, PhraseEndsWithTheReasonAfterItsDuration) {
  const Phrase call{"Maria da Silva, compareça ao consultório 3", "pt-BR", 0.95};
  const double seconds = synthesize_pcm(call).value().seconds();

  auto synth = make_espeak_synthesizer();
  std::vector<End> ends;
  const auto start = std::chrono::steady_clock::now();
  synth->speak(call,
               [&](const core::Status& s) { ends.push_back(s ? End() : End(s.error().message)); });
  bool expired = false;
  g_timeout_add_seconds(
      60, [](gpointer f) { return *static_cast<bool*>(f) = true, G_SOURCE_REMOVE; }, &expired);
  while (ends.empty() && !expired) g_main_context_iteration(nullptr, TRUE);
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;

  ASSERT_EQ(ends.size(), 1u);
  ASSERT_TRUE(ends[0].has_value());
  EXPECT_NE(ends[0]->find("appsrc"), std::string::npos) << *ends[0];
  EXPECT_GE(waited.count(), seconds * 0.9);
}

}  // namespace
}  // namespace quorvo::speech

int main(int argc, char** argv) {
  // An empty plug-in folder and a private registry: GStreamer starts with no
  // elements, as on a machine without the media packages.
  const auto dir = std::filesystem::temp_directory_path() / "quorvo-speech-no-plugins";
  std::filesystem::create_directories(dir);
  setenv("GST_PLUGIN_SYSTEM_PATH_1_0", dir.c_str(), 1);
  setenv("GST_PLUGIN_PATH", dir.c_str(), 1);
  setenv("GST_REGISTRY_1_0", (dir / "registry.bin").c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
