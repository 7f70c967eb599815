#include "core/shell_log.hpp"

#include <string>

#include "core/console_line.hpp"

namespace quorvo::core {
namespace {

constexpr std::string_view kPrefix = "quorvo: ";
constexpr std::string_view kCutMark = " [cut]";

bool continuation(unsigned char u) { return u >= 0x80 && u <= 0xbf; }

// The length of the valid UTF-8 character at the start of text, or 0.
std::size_t utf8_length(std::string_view text) {
  const auto at = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U;
  };
  const unsigned lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xbf;  // bounds of the second byte (no overlongs, no surrogates)
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!continuation(static_cast<unsigned char>(at(i)))) return 0;
  return length;
}

// One character of the text as it appears in a log line.
std::string shown(std::string_view character) {
  // The space keeps a lone line break from being taken as the final one.
  auto out = one_line(std::string(character) + ' ');
  out.pop_back();
  return out;
}

std::string invalid_byte(unsigned char u) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  return {'\\', 'x', kHex[u >> 4U], kHex[u & 0xfU]};
}

}  // namespace

std::string log_record(std::string_view text) {
  constexpr std::size_t kBudget = kMaxLogRecord - kPrefix.size() - 1;
  constexpr std::size_t kCutBudget = kBudget - kCutMark.size();
  std::string body;
  std::size_t fits_with_mark = 0;
  while (!text.empty()) {
    const auto length = utf8_length(text);
    const auto u = static_cast<unsigned char>(text.front());
    std::string piece;
    if (length == 1 && u >= 0x20 && u != 0x7f) {
      piece.assign(1, text.front());
    } else if (length == 0) {
      piece = invalid_byte(u);
    } else {
      piece = shown(text.substr(0, length));
    }
    if (body.size() + piece.size() > kBudget) {
      body.resize(fits_with_mark);
      body += kCutMark;
      break;
    }
    body += piece;
    if (body.size() <= kCutBudget) fits_with_mark = body.size();
    text.remove_prefix(length == 0 ? 1 : length);
  }
  std::string record(kPrefix);
  record += body;
  record += '\n';
  return record;
}

}  // namespace quorvo::core
