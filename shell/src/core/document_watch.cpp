/*
 * Decides from the times passed in whether to ping a document's process, end it or reload the
 * document. Events only update the state; `tick` alone asks for an action, at most one per call.
 * After asking to end or reload, it stays idle until `document_started` is called again.
 */
#include "core/document_watch.hpp"

#include <charconv>
#include <string>

namespace quorvo::core {

void DocumentWatch::document_started(Clock::time_point now) {
  watching_ = true;
  ping_sent_.reset();
  // Gives the new document a full `ping_every` before its first ping.
  last_ping_ = now;
  alive_.reset();  // a new document reports afresh; until then nothing is expected
}

void DocumentWatch::process_ended() {
  watching_ = false;
  ping_sent_.reset();
  alive_.reset();
}

void DocumentWatch::ping_answered(std::uint64_t number) {
  // `pings_` is not reset for a new document, so a late answer to an earlier document's ping does
  // not match the current number.
  if (ping_sent_ && number == pings_) ping_sent_.reset();
}

void DocumentWatch::timer_alive(Clock::time_point now) {
  if (watching_) alive_ = now;
}

DocumentWatch::Action DocumentWatch::tick(Clock::time_point now) {
  if (!watching_) return Action::kNone;
  if (ping_sent_) {
    // While a ping is out, no other is sent and the timer reports are not judged.
    if (now - *ping_sent_ < bounds_.answer_within) return Action::kNone;
    // Clears the watch first, so that the next tick does not ask for the same thing again.
    process_ended();
    return Action::kEndProcess;
  }
  // Only judged while the process answers: a hang is the ping's business.
  if (alive_ && now - *alive_ >= bounds_.alive_within) {
    process_ended();
    return Action::kReload;
  }
  // Counted from when the last ping was sent, not from its answer.
  if (now - last_ping_ < bounds_.ping_every) return Action::kNone;
  last_ping_ = now;
  ping_sent_ = now;
  ++pings_;
  return Action::kPing;
}

Result<DocumentWatch::Bounds> parse_watch_bounds(std::string_view text) {
  DocumentWatch::Bounds bounds;
  // Empty text skips the loop and keeps the defaults. "ping=500,alive=2000" takes two passes; a
  // trailing comma leads to a last, empty item, which fails for want of '='. When a name is
  // repeated, the last value wins.
  for (bool more = !text.empty(); more;) {
    const auto comma = text.find(',');
    const auto item = text.substr(0, comma);
    more = comma != std::string_view::npos;
    if (more) text = text.substr(comma + 1);
    const auto eq = item.find('=');
    if (eq == std::string_view::npos)
      return failure("watch bound without a value: " + std::string(item));
    const auto name = item.substr(0, eq);
    const auto digits = item.substr(eq + 1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) {
      return failure("watch bound is not a positive number of milliseconds: " + std::string(item));
    }
    const DocumentWatch::ms bound{value};
    if (name == "ping") {
      bounds.ping_every = bound;
    } else if (name == "answer") {
      bounds.answer_within = bound;
    } else if (name == "alive") {
      bounds.alive_within = bound;
    } else {
      return failure("unknown watch bound: " + std::string(name));
    }
  }
  return bounds;
}

}  // namespace quorvo::core
