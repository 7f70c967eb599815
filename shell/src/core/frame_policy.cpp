/*
 * Decides from the text of an address alone whether a frame may load it, and cuts an address down
 * to what a log line may show. The checks by scheme go through scheme_of, which gives a lower-case
 * scheme or nothing, so APP: and app: are treated alike. No state is kept, so the calls need no
 * order.
 */
#include "core/frame_policy.hpp"

#include <algorithm>

#include "core/ascii.hpp"

namespace quorvo::core {
namespace {

std::string_view without_fragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

// The scheme in lower case, or empty when the address has none.
std::string scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const auto scheme = uri.substr(0, colon);
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  });
  return valid ? ascii_lower(scheme) : std::string();
}

bool names_the_app(std::string_view uri) {
  const auto scheme = scheme_of(uri);
  if (scheme == "app") return true;
  // blob:app://panel/<id> carries the app's origin.
  return scheme == "blob" && scheme_of(uri.substr(5)) == "app";
}

}  // namespace

bool top_frame_may_load(std::string_view uri, std::string_view start_address) {
  return !uri.empty() && without_fragment(uri) == without_fragment(start_address);
}

bool subframe_may_load(std::string_view uri) { return !names_the_app(uri); }

bool navigation_may_start(std::string_view uri, std::string_view start_address) {
  return !names_the_app(uri) || top_frame_may_load(uri, start_address);
}

bool video_page_may_load(std::string_view uri) {
  const auto scheme = scheme_of(uri);
  if (scheme == "http" || scheme == "https") return true;
  if (scheme != "about") return false;
  // Skips the scheme and its colon: about:blank#x leaves blank and passes, while about:blank?x
  // keeps its query and is refused.
  const auto rest = without_fragment(uri.substr(scheme.size() + 1));
  return rest == "blank" || rest == "srcdoc";
}

std::string origin_for_log(std::string_view uri) {
  const auto scheme = scheme_of(uri);
  if (scheme.empty()) return "?";
  auto rest = uri.substr(scheme.size() + 1);
  if (rest.substr(0, 2) != "//") return scheme + ":";
  rest.remove_prefix(2);
  auto host = rest.substr(0, rest.find_first_of("/?#"));
  // The last @ ends the user part, so user:pw@host:8080 leaves host:8080. The path is already cut
  // off, so an @ further along has no effect.
  if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  std::string out = scheme + "://";
  // A page can make a host of any length: the log line stays short.
  constexpr std::size_t kMaxHost = 255;
  const bool cut = host.size() > kMaxHost;
  host = host.substr(0, kMaxHost);
  for (const char c : host) {
    const auto u = static_cast<unsigned char>(c);
    out += (u <= 0x20 || u == 0x7f) ? '?' : c;
  }
  if (cut) out += "...";
  return out;
}

}  // namespace quorvo::core
