// Native speech for call announcements: the document asks for a phrase, the
// shell speaks it with espeak-ng and reports the end on the GLib main context.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorvo::speech {

struct Phrase {
  std::string text;
  std::string language;  // BCP 47 tag as the document gives it, e.g. "pt-BR"
  double rate;           // web rate: 1.0 is normal speed
};

// Call speak() and stop() from the thread that runs the default main context.
class Synthesizer {
 public:
  virtual ~Synthesizer() = default;

  // Speaks `phrase`. `on_end` runs on g_main_context_default() exactly once:
  // with std::nullopt when the phrase was spoken to the end, or with an error
  // text ("interrompida" when a later speak() or stop() cut it short).
  virtual void speak(const Phrase& phrase,
                     std::function<void(std::optional<std::string> error)> on_end) = 0;

  // Ends the current phrase, if any; its on_end gets "interrompida".
  virtual void stop() = 0;
};

// espeak-ng synthesis on a worker thread, played through GStreamer. Never
// throws; an engine that cannot start reports the error through on_end.
std::unique_ptr<Synthesizer> make_espeak_synthesizer();

}  // namespace quorvo::speech
