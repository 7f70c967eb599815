// Native speech for call announcements: the document asks for a phrase, the
// shell speaks it with espeak-ng and reports the end on the GLib main context.
#pragma once

#include <memory>

#include "core/platform.hpp"

namespace quorvo::speech {

using core::Phrase;

// espeak-ng synthesis on a worker thread, played through GStreamer. Never
// throws; an engine that cannot start reports the failure through `done`.
std::unique_ptr<core::Synthesizer> make_espeak_synthesizer();

}  // namespace quorvo::speech
