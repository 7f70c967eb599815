/*
 * Checks the text that log_record builds from a message: a fixed prefix, the message with control
 * characters and invalid bytes escaped, and one line break at the end. Records longer than
 * kMaxLogRecord must end in a cut mark and still fit the limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell_log.hpp"

namespace {

using quorvo::core::kMaxLogRecord;
using quorvo::core::log_record;

std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

struct RecordCase {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(ShellLog, RecordsAreOneEscapedLine) {
  // The prefix takes 8 bytes and the line break 1, so kMaxLogRecord - 9 bytes of text just fit.
  // One more byte brings in the 7-byte " [cut]\n", which leaves kMaxLogRecord - 15 for text.
  const std::vector<RecordCase> cases = {
      {"plain", "web process crashed", "quorvo: web process crashed\n"},
      {"forged line", "x\nquorvo: web process crashed",
       "quorvo: x\\nquorvo: web process crashed\n"},
      {"terminal control", "a\x1b[31mb\r\t", "quorvo: a\\x1b[31mb\\r\\t\n"},
      {"final line break kept visible", "end\n", "quorvo: end\\n\n"},
      {"line separator", "a\xe2\x80\xa8z", "quorvo: a\\u2028z\n"},
      {"not UTF-8", "a\xff\xc3(z", "quorvo: a\\xff\\xc3(z\n"},
      {"accents pass", "sala de espera — ação", "quorvo: sala de espera — ação\n"},
      {"exactly fits", repeat("a", kMaxLogRecord - 9),
       "quorvo: " + repeat("a", kMaxLogRecord - 9) + "\n"},
      {"one byte over", repeat("a", kMaxLogRecord - 8),
       "quorvo: " + repeat("a", kMaxLogRecord - 15) + " [cut]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(log_record(c.text), c.expected) << c.name;
}

TEST(ShellLog, LongTextIsCutBetweenCharacters) {
  // Units that are several bytes long, raw or once escaped: a cut must never split one.
  for (const std::string unit : {"a", "ã", "\xf0\x9f\x98\x80", "\n", "\x1b"}) {
    const auto record = log_record(repeat(unit, 300'000));
    ASSERT_LE(record.size(), kMaxLogRecord);
    ASSERT_TRUE(record.ends_with(" [cut]\n")) << record;
    auto body = std::string_view(record).substr(8);
    body.remove_suffix(std::string_view(" [cut]\n").size());
    // The form one unit takes in a record, without the 8-byte prefix and the line break: "\n" is
    // shown as two characters.
    const auto shown = log_record(unit).substr(8, log_record(unit).size() - 9);
    // A remainder would mean that the cut fell inside a character or an escape.
    EXPECT_EQ(body.size() % shown.size(), 0U) << record;
    EXPECT_EQ(std::string(body), repeat(shown, body.size() / shown.size()));
    EXPECT_EQ(record.find('\n'), record.size() - 1);
  }
}

}  // namespace
