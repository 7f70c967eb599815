// A synthesizer for builds without a speech engine: every phrase fails at
// once, so the document falls back to its own voice.
#pragma once

#include "core/platform.hpp"

namespace quorvo::core {

class NoSpeech final : public Synthesizer {
 protected:
  void speak_impl(const Phrase& /*phrase*/, SpeakDone done) override {
    done(failure("fala indisponível"));
  }
  void stop_impl() override {}
};

}  // namespace quorvo::core
