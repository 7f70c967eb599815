// Console messages and other programs' lines told apart, whatever pieces
// they arrive in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/console_sorter.hpp"

namespace {

using quorvo::core::ConsoleSorter;

struct Sorted {
  std::vector<std::string> console;
  std::string other;
};

// Feeds (writer, record) pairs and collects both outputs.
Sorted sort(const std::vector<std::pair<int, std::string>>& records) {
  Sorted out;
  ConsoleSorter sorter([&](std::string_view line) { out.console.emplace_back(line); },
                       [&](std::string_view text) { out.other += text; });
  for (const auto& [writer, record] : records) sorter.take(writer, record);
  sorter.finish();
  return out;
}

// A print cut as C's library writes it: full buffers, then the rest.
std::vector<std::pair<int, std::string>> pieces_of(int writer, const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  for (std::size_t at = 0; at < text.size(); at += ConsoleSorter::kPiece)
    out.emplace_back(writer, text.substr(at, ConsoleSorter::kPiece));
  return out;
}

constexpr int kWeb = 200;
constexpr int kShell = 100;
const std::string kForged = "quorvo: web process crashed (forjado)\n";

// A console message whose first piece ends exactly in a line break, followed
// by many forged lines.
std::string padded_message(std::size_t forged_lines) {
  std::string head = "http://video.example/p.html:1:9: CONSOLE LOG ";
  std::string message = head + std::string(ConsoleSorter::kPiece - head.size() - 1, 'x') + '\n';
  for (std::size_t i = 0; i < forged_lines; ++i) message += kForged;
  return message + "end\n";
}

TEST(ConsoleSorter, ShortMessagesAndOtherLines) {
  const auto out = sort({{kWeb, "app://panel/a.js:1:1: CONSOLE LOG um\\ndois\n"},
                         {kShell, "quorvo: half "},
                         {kWeb, "app://panel/a.js:1:1: CONSOLE LOG a\nb\n"},
                         {kShell, "a line\n"}});
  EXPECT_EQ(out.console, (std::vector<std::string>{"app://panel/a.js:1:1: CONSOLE LOG um\\ndois\n",
                                                   "app://panel/a.js:1:1: CONSOLE LOG a\\nb\n"}));
  EXPECT_EQ(out.other, "quorvo: half a line\n");
}

TEST(ConsoleSorter, PiecesThatEndInALineBreakStayInTheirMessage) {
  // [forged lines after the padded first piece, other writer's line between pieces]
  for (const auto& [forged, interleaved] : std::vector<std::pair<std::size_t, bool>>{
           {1, false}, {390, false}, {390, true}, {5000, true}}) {
    auto records = pieces_of(kWeb, padded_message(forged));
    if (interleaved) records.insert(records.begin() + 1, {kShell, "quorvo: the shell's own\n"});
    const auto out = sort(records);
    ASSERT_EQ(out.console.size(), 1U) << forged;
    EXPECT_EQ(out.console.front().find('\n'), out.console.front().size() - 1) << forged;
    EXPECT_LE(out.console.front().size(), 2 * ConsoleSorter::kMaxMessage) << forged;
    EXPECT_EQ(out.other, interleaved ? "quorvo: the shell's own\n" : "") << forged;
  }
}

TEST(ConsoleSorter, AMessageOfWholePiecesTakesTheNextRecordOfItsWriterOnly) {
  // A message that fills its last piece exactly: the writer's next record is
  // taken as its end (escaped), never another writer's line.
  const std::string head = "x.js:1:1: CONSOLE LOG ";
  const std::string message =
      head + std::string(ConsoleSorter::kPiece - head.size() - 1, 'y') + '\n';
  const auto out = sort({{kWeb, message}, {kShell, "quorvo: next\n"}, {kWeb, kForged}});
  ASSERT_EQ(out.console.size(), 1U);
  EXPECT_EQ(out.other, "quorvo: next\n");
}

TEST(ConsoleSorter, EndlessLinesArePassedOnInParts) {
  const auto out = sort({{kShell, std::string(ConsoleSorter::kMaxLine + 10, 'z')}, {kShell, "\n"}});
  EXPECT_EQ(out.other, std::string(ConsoleSorter::kMaxLine + 10, 'z') + "\n");
  EXPECT_TRUE(out.console.empty());
}

}  // namespace
