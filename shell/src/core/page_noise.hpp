// What a framed page does again and again that the shell refuses, stops or
// holds back (dialogs, authentication requests, downloads, permission
// requests, refused loads, the engine's own lines about the page), for the
// log: one tally per kind (core/refusal_tally), so the first of each kind is
// logged at once and later ones as one line with their count at most once a
// minute; a page that loops on them cannot flood the journal or keep the
// shell busy writing. Lines name the kind and the origin, never a page's
// text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/refusal_tally.hpp"

namespace quorvo::core {

class PageNoise {
 public:
  using Clock = RefusalTally::Clock;
  static constexpr auto kEvery = RefusalTally::kEvery;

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
    kLoad,          // a navigation or frame load the policy refused
    kEngineOutput,  // a line the page's web process wrote, held back
  };
  static constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::kEngineOutput) + 1;

  PageNoise();

  // `events` events of `kind` from the page at `origin`: the line to log now
  // (`first`, the first event's own line), if any.
  std::optional<std::string> noted(Kind kind, std::string first, std::string_view origin,
                                   Clock::time_point now, std::uint64_t events = 1);

  // The count lines due at `now` (each kind's once its last line is kEvery old).
  std::vector<std::string> due(Clock::time_point now);

 private:
  std::array<RefusalTally, kKinds> tallies_;
};

// The usual first line for one event of `kind` at `origin`.
std::string noise_line(PageNoise::Kind kind, std::string_view origin);

}  // namespace quorvo::core
