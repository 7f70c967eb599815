#include "core/link_policy.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/ascii.hpp"

namespace quorvo::core {
namespace {

bool has_unsafe_characters(std::string_view uri) {
  return std::any_of(uri.begin(), uri.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace

bool link_may_open(std::string_view uri) {
  if (uri.empty() || has_unsafe_characters(uri)) return false;
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return false;
  const auto scheme = ascii_lower(uri.substr(0, colon));
  const auto rest = uri.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // An authority with a host: "//" followed by something that is not a
    // path, query or fragment straight away.
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' &&
           rest[2] != '#';
  }
  if (scheme == "mailto" || scheme == "tel") return !rest.empty();
  return false;
}

}  // namespace quorvo::core
