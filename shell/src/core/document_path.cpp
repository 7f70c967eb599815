/*
 * Turns a request path into a document name by decoding it once and then checking the decoded
 * text, first its characters and then its segments. A path that fails a check is refused, not
 * repaired.
 */
#include "core/document_path.hpp"

namespace quorvo::core {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes, refusing any escape of a character that could change
// how the name splits into segments.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Two characters must follow the sign: "%4" has size 2, and 0 + 2 >= 2 refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_value(text[i + 1]);
    const int lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    // Refusing an encoded '%' also stops "%252e", which would otherwise come out as "%2e", an
    // escape again.
    if (c == '.' || c == '/' || c == '\\' || c == '%') return std::nullopt;
    out.push_back(c);
    i += 2;
  }
  return out;
}

bool segment_ok(std::string_view segment) {
  return !segment.empty() && segment != "." && segment != "..";
}

}  // namespace

std::optional<std::string> document_name_from_path(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  if (path.empty()) return std::string("index.html");
  auto decoded = percent_decode(path);
  if (!decoded) return std::nullopt;
  // This runs after decoding so that it also catches escaped control characters such as "%0a".
  // Bytes from 0x80 up pass.
  for (const char c : *decoded) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return std::nullopt;
  }
  std::string_view rest = *decoded;
  while (true) {
    const auto slash = rest.find('/');
    // The last pass has no slash and takes the whole rest, so "a/" fails on the empty segment
    // after its slash.
    if (!segment_ok(rest.substr(0, slash))) return std::nullopt;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return decoded;
}

}  // namespace quorvo::core
