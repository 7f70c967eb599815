/*
 * Turns a phrase into 16-bit samples with espeak-ng, which starts on the first call and then stays
 * up for the process. The public functions take engine_mutex and read the shared Engine, and voice
 * and rate are selected afresh for a phrase, since espeak-ng keeps both settings between calls.
 * Synthesis is synchronous: espeak-ng hands chunks to collect, which appends them to the caller's
 * Audio and can abort.
 */
#include "espeak_engine.hpp"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "voice_choice.hpp"

namespace quorvo::speech {
namespace {

std::mutex engine_mutex;  // guards every espeak-ng call

// Built once and kept for the process, so a failed start is remembered and not retried;
// sample_rate then stays 0 and languages empty.
struct Engine {
  core::Status started = core::success();  // a failure when espeak-ng could not start
  int sample_rate = 0;
  std::set<std::string> languages;
};

// What collect needs for one phrase. Both pointers are borrowed from the call to synthesize_pcm,
// which outlasts the callbacks because synthesis is synchronous.
struct Collector {
  std::vector<std::int16_t>* samples;
  const std::function<bool()>* should_stop;
  bool stopped = false;
};

std::string status_text(espeak_ng_STATUS status) {
  char buffer[256] = {};
  espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
  return buffer;
}

// Called by espeak-ng with each chunk; a zero-length chunk ends the phrase.
int collect(short* wav, int count, espeak_EVENT* events) {
  // user_data is the Collector pointer given to espeak_ng_Synthesize; without one there is nowhere
  // to put samples.
  auto* collector = static_cast<Collector*>(events ? events->user_data : nullptr);
  if (collector == nullptr) return 0;
  if (wav != nullptr && count > 0)
    collector->samples->insert(collector->samples->end(), wav, wav + count);
  // Polled on the closing call too, so a late cancel still counts; an empty function means the
  // phrase is not interrupted.
  if (*collector->should_stop && (*collector->should_stop)()) {
    collector->stopped = true;
    return 1;  // abort synthesis
  }
  return 0;
}

std::set<std::string> list_languages() {
  std::set<std::string> names;
  const espeak_VOICE** voices = espeak_ListVoices(nullptr);
  for (; voices != nullptr && *voices != nullptr; ++voices) {
    // languages: (priority byte, NUL-terminated name) pairs, ended by a 0 byte
    for (const char* p = (*voices)->languages; p != nullptr && *p != 0;) {
      std::string name(p + 1);
      // choose_voice looks up lower-case tags by exact match.
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      names.insert(name);
      // For the bytes 5 'p' 't' '-' 'b' 'r' 0 0, p moves 1 + 5 + 1 = 7 and lands on the closing 0.
      p += 1 + std::strlen(p + 1) + 1;
    }
  }
  return names;
}

Engine start_engine() {
  Engine engine;
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  espeak_ng_ClearErrorContext(&context);
  if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status != ENS_OK) {
    engine.started = core::failure("espeak-ng não iniciou: " + status_text(status));
    return engine;
  }
  espeak_SetSynthCallback(collect);
  engine.sample_rate = espeak_ng_GetSampleRate();
  engine.languages = list_languages();
  return engine;
}

// Started on first use, under engine_mutex.
Engine& engine() {
  static Engine instance = start_engine();
  return instance;
}

// By language, not by name: some voices (French among them) are not found
// by espeak_ng_SetVoiceByName under their language name.
espeak_ng_STATUS select_voice(const std::string& language) {
  espeak_VOICE selector{};
  selector.languages = language.c_str();
  return espeak_ng_SetVoiceByProperties(&selector);
}

// The chosen voice may still be refused, so kDefaultVoice gets a try before this fails. A web rate
// of 1.2 becomes 210 words per minute.
core::Status configure(const Phrase& phrase) {
  const std::string voice = choose_voice(phrase.language, engine().languages);
  espeak_ng_STATUS status = select_voice(voice);
  if (status != ENS_OK) status = select_voice(std::string(kDefaultVoice));
  if (status != ENS_OK)
    return core::failure("voz indisponível (" + voice + "): " + status_text(status));
  status = espeak_ng_SetParameter(espeakRATE, espeak_words_per_minute(phrase.rate), 0);
  if (status != ENS_OK) return core::failure("velocidade recusada: " + status_text(status));
  return core::success();
}

}  // namespace

Synthesis synthesize_pcm(const Phrase& phrase, const std::function<bool()>& should_stop) {
  std::lock_guard lock(engine_mutex);
  if (!engine().started) return engine().started.error();
  Audio audio{.samples = {}, .sample_rate = engine().sample_rate};
  // Blank text succeeds with no samples, without touching the voice settings.
  if (phrase.text.find_first_not_of(" \t\r\n") == std::string::npos) return audio;
  if (auto configured = configure(phrase); !configured) return configured.error();

  Collector collector{&audio.samples, &should_stop};
  const espeak_ng_STATUS status =
      espeak_ng_Synthesize(phrase.text.c_str(), phrase.text.size() + 1, 0, POS_CHARACTER, 0,
                           espeakCHARS_UTF8, nullptr, &collector);
  // Tested before status, so an abort is reported as an interruption whatever code espeak-ng
  // returned.
  if (collector.stopped) return core::failure("interrompida");
  if (status != ENS_OK) return core::failure("síntese falhou: " + status_text(status));
  return audio;
}

// Leaves the voice and a rate of 1.0 selected; the next synthesize_pcm sets its own. A voice
// without a language gives an empty string, not an error.
core::Result<std::string> voice_in_use_for(const std::string& language) {
  std::lock_guard lock(engine_mutex);
  if (!engine().started) return engine().started.error();
  if (auto configured = configure({.text = {}, .language = language, .rate = 1.0}); !configured)
    return configured.error();
  const espeak_VOICE* voice = espeak_GetCurrentVoice();
  if (voice == nullptr || voice->languages == nullptr || voice->languages[0] == 0)
    return std::string();
  return std::string(voice->languages + 1);  // after the priority byte
}

std::set<std::string> available_languages() {
  std::lock_guard lock(engine_mutex);
  return engine().languages;
}

}  // namespace quorvo::speech
