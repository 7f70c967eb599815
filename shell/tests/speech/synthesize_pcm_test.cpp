/*
 * Runs real espeak-ng synthesis and checks the samples it returns, without playing them. Most
 * tests pass a phrase through one helper that turns a failed synthesis into a test failure, then
 * judge length or loudness, since the output is not identical from run to run.
 */
#include <gtest/gtest.h>

#include "espeak_engine.hpp"

namespace quorvo::speech {
namespace {

// ASSERT macros cannot be used in a function that returns a value, so a failure is recorded here
// and empty audio lets the caller go on.
Audio synthesised(const Phrase& phrase) {
  Synthesis result = synthesize_pcm(phrase);
  if (!result) ADD_FAILURE() << result.error().message;
  return result ? std::move(result).value() : Audio{};
}

const Phrase kCall{"Maria da Silva, compareça ao consultório 3", "pt-BR", 0.95};

TEST(SynthesizePcm, BrazilianPortugueseVoiceIsAvailable) {
  EXPECT_TRUE(available_languages().contains("pt-br"));
}

TEST(SynthesizePcm, SelectsTheVoiceOfTheLanguage) {
  struct Case {
    const char* language;
    const char* voice;
  };
  const Case cases[] = {{"pt-BR", "pt-br"}, {"pt", "pt-br"}, {"en-US", "en-us"},
                        {"fr-FR", "fr-fr"}, {"es-ES", "es"}, {"xx-ZZ", "pt-br"}};
  for (const auto& c : cases) {
    auto voice = voice_in_use_for(c.language);
    ASSERT_TRUE(voice.ok()) << c.language;
    EXPECT_EQ(voice.value(), c.voice) << c.language;
  }
}

TEST(SynthesizePcm, CallPhraseGivesAudioOfPlausibleLength) {
  const Audio audio = synthesised(kCall);
  EXPECT_EQ(audio.sample_rate, 22050);
  EXPECT_GT(audio.seconds(), 1.5);
  EXPECT_LT(audio.seconds(), 8.0);
  // Not silence: some samples carry real signal.
  int loud = 0;
  for (auto s : audio.samples) loud += (s > 1000 || s < -1000) ? 1 : 0;
  EXPECT_GT(loud, 1000);
}

TEST(SynthesizePcm, FasterRateGivesShorterAudio) {
  Phrase fast = kCall;
  fast.rate = 2.0;
  // Going from 0.95 to 2.0 would ideally leave about 0.48 of the length; 0.8 leaves room for
  // pauses that shrink less.
  EXPECT_LT(synthesised(fast).seconds(), synthesised(kCall).seconds() * 0.8);
}

TEST(SynthesizePcm, UnknownLanguageStillSpeaksWithTheDefaultVoice) {
  const Phrase phrase{kCall.text, "xx-ZZ", 0.95};
  // espeak-ng varies by a few samples between runs; another voice differs by far more.
  EXPECT_NEAR(synthesised(phrase).seconds(), synthesised(kCall).seconds(), 0.05);
}

TEST(SynthesizePcm, BlankTextGivesNoAudio) {
  EXPECT_TRUE(synthesised({"", "pt-BR", 1.0}).samples.empty());
  EXPECT_TRUE(synthesised({" \n ", "pt-BR", 1.0}).samples.empty());
}

TEST(SynthesizePcm, StopRequestAbandonsSynthesis) {
  // The callback asks to stop from its first call, and that comes back as an error, not as short
  // audio.
  Synthesis result = synthesize_pcm(kCall, [] { return true; });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "interrompida");
}

}  // namespace
}  // namespace quorvo::speech
