// A framed page's refused dialogs, downloads and requests: the first of each
// kind logged at once, the rest counted into one line a minute.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/page_noise.hpp"

namespace quorvo::core {
namespace {

using Kind = PageNoise::Kind;
using std::chrono::seconds;

constexpr const char* kOrigin = "http://video.example";

struct Event {
  int at;
  std::optional<Kind> kind;  // none: the timer asks for what is due
  std::vector<std::string> lines;
};

TEST(PageNoise, LogsTheFirstOfEachKindThenACountAtMostOnceAMinute) {
  const std::vector<Event> events = {
      {0, Kind::kAlert, {"suppressed an alert dialog in the page at http://video.example"}},
      {0, Kind::kAlert, {}},
      {0, Kind::kConfirm, {"suppressed a confirm dialog in the page at http://video.example"}},
      {1, Kind::kAlert, {}},
      {1,
       Kind::kAuthentication,
       {"refused an authentication request from the page at http://video.example"}},
      {30, std::nullopt, {}},  // not a minute yet
      {59, Kind::kAlert, {}},
      {60,
       std::nullopt,
       {"3 more alert dialogs suppressed in the last minute (the last at http://video.example)"}},
      {61, std::nullopt, {}},   // nothing counted since
      {65, Kind::kAlert, {}},   // within a minute of the count's line: counted
      {119, std::nullopt, {}},  // not a minute after the last line
      {120,
       std::nullopt,
       {"1 more alert dialogs suppressed in the last minute (the last at http://video.example)"}},
      // Quiet for over a minute: the next one is logged at once again.
      {300, Kind::kAlert, {"suppressed an alert dialog in the page at http://video.example"}},
      {301, Kind::kDownload, {"refused a download from the page at http://video.example"}},
      {302, Kind::kDownload, {}},
      {302,
       Kind::kPermission,
       {"refused a permission request from the page at http://video.example"}},
      {302, Kind::kPermission, {}},
      {400,
       std::nullopt,
       {"1 more downloads refused in the last minute (the last at http://video.example)",
        "1 more permission requests refused in the last minute (the last at "
        "http://video.example)"}},
  };
  PageNoise noise;
  for (const auto& e : events) {
    const auto now = PageNoise::Clock::time_point{} + seconds(e.at);
    std::vector<std::string> lines;
    if (e.kind) {
      if (auto line = noise.noted(*e.kind, noise_line(*e.kind, kOrigin), kOrigin, now)) {
        lines.push_back(*line);
      }
    }
    for (auto& line : noise.due(now)) lines.push_back(line);
    EXPECT_EQ(lines, e.lines) << "at " << e.at << " s";
  }
}

TEST(PageNoise, AThousandDialogsAMinuteGiveTwoLines) {
  PageNoise noise;
  int lines = 0;
  for (int ms = 0; ms < 60000; ms += 60) {
    const auto now = PageNoise::Clock::time_point{} + std::chrono::milliseconds(ms);
    if (noise.noted(Kind::kConfirm, "first", kOrigin, now)) ++lines;
    lines += static_cast<int>(noise.due(now).size());
  }
  lines += static_cast<int>(noise.due(PageNoise::Clock::time_point{} + seconds(60)).size());
  EXPECT_EQ(lines, 2);
}

TEST(PageNoise, LinesTheEngineWroteAreCountedByTheBatch) {
  PageNoise noise;
  const auto at = [](int s) { return PageNoise::Clock::time_point{} + seconds(s); };
  const auto first = noise_line(Kind::kEngineOutput, kOrigin);
  EXPECT_EQ(noise.noted(Kind::kEngineOutput, first, kOrigin, at(0), 950),
            "held back a line the web engine wrote for the page at http://video.example");
  EXPECT_EQ(noise.noted(Kind::kEngineOutput, first, kOrigin, at(1), 1000), std::nullopt);
  EXPECT_TRUE(noise.due(at(59)).empty());
  EXPECT_EQ(noise.due(at(60)),
            std::vector<std::string>{"1949 more engine lines held back in the last minute (the "
                                     "last at http://video.example)"});
  // A batch a minute after the count's line: the count comes with it.
  EXPECT_EQ(noise.noted(Kind::kEngineOutput, first, kOrigin, at(61), 5), std::nullopt);
  EXPECT_EQ(noise.noted(Kind::kEngineOutput, first, kOrigin, at(120), 7),
            "12 more engine lines held back in the last minute (the last at "
            "http://video.example)");
}

TEST(PageNoise, TheFirstLineIsTheCallersOwn) {
  PageNoise noise;
  EXPECT_EQ(noise.noted(Kind::kLoad, "refused a navigation in the video page to app://panel",
                        "app://panel", PageNoise::Clock::time_point{}),
            "refused a navigation in the video page to app://panel");
}

}  // namespace
}  // namespace quorvo::core
