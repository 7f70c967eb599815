// What a framed page does again and again that the shell refuses or stops
// (dialogs, authentication requests, downloads, permission requests, refused
// loads), for the log: the first of each kind is logged at once, later ones
// are counted and logged as one line with their count at most once a minute,
// so a page that loops on them cannot flood the journal or keep the shell
// busy writing. Lines name the kind and the origin, never a page's text.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvo::core {

class PageNoise {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kEvery{1};

  enum class Kind : std::size_t {
    kAlert,
    kConfirm,
    kPrompt,
    kLeaveConfirm,
    kPrint,
    kWindow,
    kAuthentication,
    kDownload,
    kPermission,
    kLoad,  // a navigation or frame load the policy refused
  };
  static constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::kLoad) + 1;

  // One event of `kind` from the page at `origin`: the line to log now
  // (`first`, the event's own line), if any.
  std::optional<std::string> noted(Kind kind, std::string first, std::string_view origin,
                                   Clock::time_point now);

  // The count lines due at `now` (each kind's once its last line is kEvery old).
  std::vector<std::string> due(Clock::time_point now);

 private:
  struct Tally {
    std::optional<Clock::time_point> last_line;
    std::uint64_t counted = 0;
    std::string last_origin;
  };
  std::array<Tally, kKinds> tallies_{};
};

// The usual first line for one event of `kind` at `origin`.
std::string noise_line(PageNoise::Kind kind, std::string_view origin);

}  // namespace quorvo::core
