// espeak-ng in retrieval mode: text in, samples out. espeak-ng keeps global
// state, so every call here is serialised on one process-wide lock.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "audio.hpp"
#include "synthesizer.hpp"

namespace quorvo::speech {

// Synthesises `phrase` with the voice and rate chosen from its language and
// web rate. `should_stop` is polled between chunks; when it answers true the
// result is the error "interrompida". An empty text gives empty audio.
Synthesis synthesize_pcm(const Phrase& phrase, const std::function<bool()>& should_stop = {});

// Lower-case language names espeak-ng offers; empty when it cannot start.
std::set<std::string> available_languages();

// Selects the voice a phrase in `language` would get and answers that voice's
// language as espeak-ng reports it ("pt-br"), or the error.
core::Result<std::string> voice_in_use_for(const std::string& language);

}  // namespace quorvo::speech
