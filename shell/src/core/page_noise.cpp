#include "core/page_noise.hpp"

namespace quorvo::core {
namespace {

struct Words {
  const char* first;  // "<first> <origin>" for the first of its kind
  const char* many;   // "<count> more <many> ..." for the count
};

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
  }
  return {"refused something from the page at", "refusals"};
}

}  // namespace

std::string noise_line(PageNoise::Kind kind, std::string_view origin) {
  return std::string(words(kind).first) + ' ' + std::string(origin);
}

std::optional<std::string> PageNoise::noted(Kind kind, std::string first, std::string_view origin,
                                            Clock::time_point now) {
  auto& tally = tallies_.at(static_cast<std::size_t>(kind));
  tally.last_origin = origin;
  if (!tally.last_line || now - *tally.last_line >= kEvery) {
    if (tally.counted == 0) {
      tally.last_line = now;
      return first;
    }
  }
  ++tally.counted;
  return std::nullopt;
}

std::vector<std::string> PageNoise::due(Clock::time_point now) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kKinds; ++i) {
    auto& tally = tallies_.at(i);
    if (tally.counted == 0 || (tally.last_line && now - *tally.last_line < kEvery)) continue;
    lines.push_back(std::to_string(tally.counted) + " more " + words(static_cast<Kind>(i)).many +
                    " in the last minute (the last at " + tally.last_origin + ')');
    tally.counted = 0;
    tally.last_line = now;
  }
  return lines;
}

}  // namespace quorvo::core
