// Maps the document's language tag and web speech rate to espeak-ng settings.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quorvo::speech {

// The voice every announcement falls back to.
inline constexpr std::string_view kDefaultVoice = "pt-br";

// Picks the espeak-ng language name for a BCP 47 tag ("pt-BR", "en_US", "es").
// `available` holds the lower-case language names espeak-ng offers. The full
// tag is tried first, then its primary language; anything unknown, and a bare
// "pt" (this panel speaks Brazilian Portuguese), gives kDefaultVoice.
std::string choose_voice(std::string_view language, const std::set<std::string>& available);

// Web rate (1.0 = normal) to espeak-ng words per minute: 175 x rate, held
// within 80..450. A rate that is not a positive number counts as 1.0.
int espeak_words_per_minute(double web_rate);

}  // namespace quorvo::speech
