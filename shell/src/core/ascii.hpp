// ASCII-only text helpers for addresses and schemes, which are matched without
// regard to letter case (and never hold letters outside ASCII that matter).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace quorvo::core {

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

}  // namespace quorvo::core
