/*
 * Checks, without running the speech engine, how a language tag and a web speech rate become an
 * espeak voice and a words-per-minute figure.
 */
#include "voice_choice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvo::speech {
namespace {

TEST(VoiceChoice, MapsLanguageTagsToEspeakVoices) {
  const std::set<std::string> available = {"pt-br", "pt", "pt-pt", "en", "en-us", "es", "fr-fr"};
  struct Case {
    const char* tag;
    const char* voice;
  };
  // Plain pt gives pt-br even though pt is listed. en-GB falls back to en, but fr is not widened
  // to fr-fr.
  const Case cases[] = {
      {"pt-BR", "pt-br"}, {"PT_br", "pt-br"}, {"pt", "pt-br"},    {"pt-PT", "pt-pt"},
      {"pt-AO", "pt-br"}, {"en-US", "en-us"}, {"en-GB", "en"},    {"es-ES", "es"},
      {"fr", "pt-br"},    {"fr-FR", "fr-fr"}, {"xx-YY", "pt-br"}, {"", "pt-br"},
      {"pt br", "pt-br"}, {"../en", "pt-br"}, {"EN", "en"},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_voice(c.tag, available), c.voice) << c.tag;
}

TEST(VoiceChoice, FallsBackToBrazilianPortugueseWhenNothingIsListed) {
  EXPECT_EQ(choose_voice("en-US", {}), "pt-br");
}

TEST(VoiceChoice, ScalesWebRateToWordsPerMinuteWithinEspeakLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double rate;
    int wpm;
  };
  // 0.95 × 175 = 166.25 gives 166. 0.1 and 10.0 are clamped to 80 and 450, while infinity counts
  // as invalid and gets 175.
  const Case cases[] = {{0.95, 166}, {1.0, 175},  {2.0, 350}, {0.1, 80},      {10.0, 450},
                        {0.0, 175},  {-1.0, 175}, {nan, 175}, {INFINITY, 175}};
  for (const auto& c : cases) EXPECT_EQ(espeak_words_per_minute(c.rate), c.wpm) << c.rate;
}

}  // namespace
}  // namespace quorvo::speech
