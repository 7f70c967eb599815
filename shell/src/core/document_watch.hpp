// When the document needs the shell's help. Two faults leave the TV frozen
// with no crash to react to:
// - a hung web process (a script in an endless loop, a stopped process): it
//   raises no signal, and WebKit's responsiveness flag only changes when
//   input events go unanswered, which a TV never sends. The shell pings it
//   instead, one ping at a time, and ends it when a ping goes unanswered
//   for too long;
// - a document whose refresh timer stopped while its process still answers:
//   the document reports that the timer runs, and once it has, a silence
//   longer than the bound calls for a reload.
// Pure: time comes in as arguments, so the bounds are tested without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/result.hpp"

namespace quorvo::core {

struct WatchBounds {
  std::chrono::milliseconds ping_every{5000};
  std::chrono::milliseconds answer_within{20000};
  // The document reports at most once a minute; a few missed reports are a
  // stalled timer, not a slow one.
  std::chrono::milliseconds alive_within{std::chrono::minutes(5)};
};

class DocumentWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using ms = std::chrono::milliseconds;
  using Bounds = WatchBounds;

  enum class Action {
    kNone,
    kPing,        // send ping number ping_number()
    kEndProcess,  // the process is hung: end it; the crash path reloads
    kReload,      // the process answers but the document's timer stopped
  };

  explicit DocumentWatch(Bounds bounds = {}) : bounds_(bounds) {}

  const Bounds& bounds() const { return bounds_; }

  // A document started loading in a (possibly new) web process.
  void document_started(Clock::time_point now);
  // The web process ended (crash or ended by the shell): nothing to watch
  // until the next document starts.
  void process_ended();
  // The answer to ping `number`; answers to older pings are ignored.
  void ping_answered(std::uint64_t number);
  // The document reported that its refresh timer runs.
  void timer_alive(Clock::time_point now);

  // What to do now; call it regularly (every ping_every or more often).
  Action tick(Clock::time_point now);
  std::uint64_t ping_number() const { return pings_; }

 private:
  Bounds bounds_;
  bool watching_ = false;
  std::uint64_t pings_ = 0;
  std::optional<Clock::time_point> ping_sent_;  // the unanswered ping's time
  Clock::time_point last_ping_{};
  std::optional<Clock::time_point> alive_;  // the document's last report
};

// Bounds from text such as "ping=200,answer=2000,alive=3000" (milliseconds,
// any subset of the three names); for tests that must not wait minutes.
Result<DocumentWatch::Bounds> parse_watch_bounds(std::string_view text);

}  // namespace quorvo::core
