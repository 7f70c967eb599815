// A synthesizer for builds without a speech engine: every phrase fails at
// once, so the document falls back to its own voice.
#pragma once

#include "speech/synthesizer.hpp"

namespace quorvo::core {

class NoSpeech final : public speech::Synthesizer {
 public:
  void speak(const speech::Phrase& /*phrase*/,
             std::function<void(std::optional<std::string>)> on_end) override {
    on_end(std::string("fala indisponível"));
  }
  void stop() override {}
};

}  // namespace quorvo::core
