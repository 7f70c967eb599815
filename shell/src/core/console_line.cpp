/*
 * Tells console records apart by their first line, and rewrites a message byte by byte so that its
 * breaks and control characters show as text.
 */
#include "core/console_line.hpp"

#include <array>

namespace quorvo::core {
namespace {

// Writes exactly `digits` hex digits, highest first: 0x1b with two digits shifts by 4, then by 0,
// and gives "1b".
void append_hex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += kHex.at((value >> shift) & 0xFU);
}

}  // namespace

bool is_console_record(std::string_view record) {
  return record.substr(0, record.find('\n')).find(": CONSOLE ") != std::string_view::npos;
}

std::string one_line(std::string_view message) {
  if (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    // Unsigned, because a plain char may be signed and would put UTF-8 bytes below 0x20.
    const auto u = static_cast<unsigned char>(message[i]);
    // Reads 0 past the end, which matches no test below, so a sequence cut short is copied as it
    // stands.
    const auto next = [&](std::size_t k) {
      return i + k < message.size() ? static_cast<unsigned char>(message[i + k]) : 0U;
    };
    if (u == '\n') {
      out += "\\n";
    } else if (u == '\r') {
      out += "\\r";
    } else if (u == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      append_hex(out, "\\x", u, 2);
    } else if (u == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) {
      append_hex(out, "\\u", next(1), 4);  // C1 control, U+0080..U+009F
      i += 1;
    } else if (u == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) {
      // A third byte of 0xa8 gives 0x2000 + 0xa8 - 0x80 = 0x2028.
      append_hex(out, "\\u", 0x2000U + next(2) - 0x80U, 4);  // U+2028, U+2029
      i += 2;
    } else {
      out += static_cast<char>(u);
    }
  }
  return out;
}

}  // namespace quorvo::core
