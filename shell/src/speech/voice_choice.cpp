#include "voice_choice.hpp"

#include <algorithm>
#include <cmath>

namespace quorvo::speech {
namespace {

// Lower case, '_' as '-', and nothing but [a-z0-9-]: espeak-ng gets a name
// from its own list anyway, this only makes the lookup forgiving.
std::string normalise_tag(std::string_view tag) {
  std::string out;
  for (char c : tag) {
    if (c == '_') c = '-';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!keep) return {};
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string choose_voice(std::string_view language, const std::set<std::string>& available) {
  std::string tag = normalise_tag(language);
  if (tag.empty() || tag == "pt") return std::string(kDefaultVoice);
  if (available.contains(tag)) return tag;
  std::string primary = tag.substr(0, tag.find('-'));
  if (primary != "pt" && available.contains(primary)) return primary;
  return std::string(kDefaultVoice);
}

int espeak_words_per_minute(double web_rate) {
  if (!std::isfinite(web_rate) || web_rate <= 0.0) web_rate = 1.0;
  const double wpm = std::round(175.0 * web_rate);
  return static_cast<int>(std::clamp(wpm, 80.0, 450.0));
}

}  // namespace quorvo::speech
