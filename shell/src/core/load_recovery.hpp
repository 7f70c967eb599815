// The load and recovery rules of a web page the shell keeps on screen (the
// panel's document, the video region's page), one for every platform: the
// platform reports what its engine did (a load started or committed, a load
// failed, the web process ended, a ping answered, the time passing) and
// carries out the steps it gets back (ping, end the web process, stop the
// load, reload after a delay, log a line).
// - a web process that ends is reloaded, with backoff (core/restart_backoff);
// - a web process that stops answering pings is ended, and so reloaded; a
//   document whose refresh timer stops reporting is reloaded
//   (core/document_watch);
// - where the rules say so, a first load that fails or does not arrive in
//   time is stopped and made again, with the same backoff; once the page is
//   in, its own loads are its business;
// - a process the platform finds overusing the machine (CPU, storage) is
//   ended like a hung one, even while it answers.
// At most one reload waits at a time. Pure: time comes in as arguments.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/document_watch.hpp"
#include "core/restart_backoff.hpp"

namespace quorvo::core {

struct LoadRecoveryRules {
  WatchBounds bounds;
  // A first load that neither commits nor fails within this is stopped and
  // made again (the engine waits on a page's server without limit).
  std::optional<std::chrono::milliseconds> arrive_within;
  // A first load that fails is made again (after a delay, with backoff).
  bool reload_failed_loads = false;
};

// The video region's page, on every platform: pinged every 2 s and ended
// after 6 s without an answer (a hung player shows a frozen picture, nothing
// worse, so the bound can be short). The engine waits on a page's server
// without limit: a server that takes a request and never answers would leave
// the region empty until the shell restarts, so past 30 s the load is
// stopped and made again. A page that never arrived (its server reset the
// connection, or was not up yet) is loaded again, with backoff, and the
// region stays empty meanwhile rather than show the engine's error text.
inline const LoadRecoveryRules kVideoPageRules{
    {std::chrono::milliseconds(2000), std::chrono::milliseconds(6000), std::chrono::hours(24)},
    std::chrono::seconds(30),
    true};

class LoadRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  using ms = std::chrono::milliseconds;

  // Which page the lines speak of: "the panel", or the video page and its
  // origin (an origin only, never a path: see core::origin_for_log).
  struct Page {
    bool video = false;
    std::string origin;
  };

  enum class ProcessEnd { kCrashed, kExceededMemory, kTerminated };
  enum class Failure {
    kRefused,    // the shell's own policy refused the load
    kCancelled,  // stopped (by the shell or a newer load)
    kOther,      // the server or the network
  };
  enum class Overuse { kCpu, kStorage };

  enum class LineKind {
    kNoAnswer,      // a ping went unanswered: the process is ended
    kTimerSilent,   // the document's refresh timer stopped reporting
    kNotArrived,    // the first load did not arrive in time
    kNotLoaded,     // the first load failed
    kProcessEnded,  // the web process ended (crash, memory, terminated)
    kOverused,      // the process overused the machine: it is ended
    kReloading,     // a reload is scheduled
  };
  struct Line {
    LineKind kind;
    std::string text;
  };

  // What the platform does now, in this order: log the lines, stop the load,
  // end the web process, send the ping, arm the reload timer.
  struct Step {
    std::vector<Line> lines;
    bool stop_loading = false;
    bool end_process = false;
    std::optional<std::uint64_t> ping;  // send ping number *ping
    std::optional<ms> reload_in;        // call reload_due() after this
    bool operator==(const Step&) const = default;
  };

  LoadRecovery(Page page, LoadRecoveryRules rules) : page_(std::move(page)), rules_(rules) {}

  const LoadRecoveryRules& rules() const { return rules_; }
  const Page& page() const { return page_; }

  // The platform starts loading the page (the first time or for a reload).
  void load_requested(Clock::time_point now);
  // The engine started a load (a new document, possibly a new process).
  void started(Clock::time_point now);
  // The engine committed the top frame's document: the page is in.
  void committed();
  Step failed(Failure failure, const std::string& detail, Clock::time_point now);
  Step process_ended(ProcessEnd how, Clock::time_point now);
  Step overused(Overuse what, Clock::time_point now);
  void ping_answered(std::uint64_t number) { watch_.ping_answered(number); }
  void timer_alive(Clock::time_point now) { watch_.timer_alive(now); }
  // Call it regularly (every second, or every ping interval if shorter).
  Step tick(Clock::time_point now);
  // The reload timer fired: load the page again (load_requested follows).
  void reload_due() { reload_pending_ = false; }
  bool reload_pending() const { return reload_pending_; }

  // Whether the top frame holds its page (committed since the last load).
  bool page_in() const { return committed_; }

  // Nothing is watched or waited for any more (the view stops); the next
  // page shown starts afresh, the backoff remembered.
  void stop();
  void set_origin(std::string origin) { page_.origin = std::move(origin); }

 private:
  void schedule_reload(Step& step, Clock::time_point now);
  std::string subject() const;  // "the panel", "the video page at <origin>"
  std::string process_subject() const;

  Page page_;
  LoadRecoveryRules rules_;
  DocumentWatch watch_{rules_.bounds};
  RestartBackoff backoff_;
  bool committed_ = false;
  std::optional<Clock::time_point> arrive_by_;
  bool reload_pending_ = false;
};

}  // namespace quorvo::core
