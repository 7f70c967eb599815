/*
 * Picks a content type by comparing the last extension of a name's final segment with a fixed
 * table, and falls back to a generic binary type.
 */
#include "core/content_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvo::core {

std::string_view content_type_for(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".css", "text/css"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".json", "application/json"},
      {".mp3", "audio/mpeg"},
      {".ico", "image/x-icon"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
  }};
  // Without the folders, a dot in one of them cannot pass for an extension: "v1.2/readme" leaves
  // "readme", which has none.
  const auto slash = name.rfind('/');
  const auto base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot != std::string_view::npos) {
    const auto ext = base.substr(dot);
    for (const auto& [suffix, type] : kTypes) {
      if (ext.size() == suffix.size() &&
          std::equal(ext.begin(), ext.end(), suffix.begin(), [](char a, char b) {
            // Lowers only the name's letter, and only ASCII, so suffixes in the table must be
            // written in lower case.
            return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
          })) {
        return type;
      }
    }
  }
  return "application/octet-stream";
}

}  // namespace quorvo::core
