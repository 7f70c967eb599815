/*
 * Gives each kind of refused page event its wording and its own tally, and passes events and clock
 * times on to those tallies. The constructor builds one tally per Kind, in enum order, and noted
 * uses the kind's number as the index into that array. A caller makes the first line, usually with
 * noise_line, and hands it to noted; due later gathers the count lines from every tally.
 */
#include "core/page_noise.hpp"

#include <utility>

namespace quorvo::core {
namespace {

struct Words {
  const char* first;  // "<first> <origin>" for the first of its kind
  const char* many;   // "<count> more <many> ..." for the count
};

// A new Kind needs a case here, or it gets the general wording of the last return. The strings are
// literals, so the pointers stay valid for the whole run.
Words words(PageNoise::Kind kind) {
  switch (kind) {
    case PageNoise::Kind::kAlert:
      return {"suppressed an alert dialog in the page at", "alert dialogs suppressed"};
    case PageNoise::Kind::kConfirm:
      return {"suppressed a confirm dialog in the page at", "confirm dialogs suppressed"};
    case PageNoise::Kind::kPrompt:
      return {"suppressed a prompt dialog in the page at", "prompt dialogs suppressed"};
    case PageNoise::Kind::kLeaveConfirm:
      return {"suppressed a leave-page confirm dialog in the page at",
              "leave-page confirm dialogs suppressed"};
    case PageNoise::Kind::kPrint:
      return {"refused to print the page at", "print requests refused"};
    case PageNoise::Kind::kWindow:
      return {"refused a new window from the page at", "new windows refused"};
    case PageNoise::Kind::kAuthentication:
      return {"refused an authentication request from the page at",
              "authentication requests refused"};
    case PageNoise::Kind::kDownload:
      return {"refused a download from the page at", "downloads refused"};
    case PageNoise::Kind::kPermission:
      return {"refused a permission request from the page at", "permission requests refused"};
    case PageNoise::Kind::kLoad:
      return {"refused to load in the video page", "loads refused"};
    case PageNoise::Kind::kEngineOutput:
      return {"held back a line the web engine wrote for the page at", "engine lines held back"};
  }
  return {"refused something from the page at", "refusals"};
}

template <std::size_t... I>
std::array<RefusalTally, sizeof...(I)> tallies(std::index_sequence<I...>) {
  const auto tally = [](PageNoise::Kind kind) {
    // Twelve counted downloads, the last from X, read "12 more downloads refused in the last
    // minute (the last at X)".
    return RefusalTally([many = words(kind).many](std::uint64_t count, std::string_view last) {
      return std::to_string(count) + " more " + many + " in the last minute (the last at " +
             std::string(last) + ')';
    });
  };
  return {tally(static_cast<PageNoise::Kind>(I))...};
}

}  // namespace

std::string noise_line(PageNoise::Kind kind, std::string_view origin) {
  return std::string(words(kind).first) + ' ' + std::string(origin);
}

PageNoise::PageNoise() : tallies_(tallies(std::make_index_sequence<kKinds>())) {}

std::optional<std::string> PageNoise::noted(Kind kind, std::string first, std::string_view origin,
                                            Clock::time_point now, std::uint64_t events) {
  // at() throws for a kind outside the array instead of reading past it.
  return tallies_.at(static_cast<std::size_t>(kind)).counted(std::move(first), origin, now, events);
}

std::vector<std::string> PageNoise::due(Clock::time_point now) {
  std::vector<std::string> lines;
  for (auto& tally : tallies_) {
    if (auto line = tally.due(now)) lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace quorvo::core
