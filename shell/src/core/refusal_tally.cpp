/*
 * Limits log lines with a held count and the time of the last line. refused() only words the
 * event; counted() decides, and due() flushes the count. Nothing here runs a timer, so a caller
 * uses counted_until() to know when to call due().
 */
#include "core/refusal_tally.hpp"

namespace quorvo::core {

RefusalTally::RefusalTally()
    : RefusalTally([](std::uint64_t count, std::string_view last) {
        return "refused " + std::to_string(count) + " more document request" +
               (count == 1 ? "" : "s") + " (the last: " + std::string(last) + ")";
      }) {}

std::optional<std::string> RefusalTally::refused(std::string_view reason, Clock::time_point now) {
  return counted("refused a document request: " + std::string(reason), reason, now);
}

std::optional<std::string> RefusalTally::counted(std::string first, std::string_view last,
                                                 Clock::time_point now, std::uint64_t events) {
  if (events == 0) return std::nullopt;
  last_ = last;
  if (!last_line_ || now - *last_line_ >= kEvery) {
    if (counted_ == 0) {
      last_line_ = now;
      // The returned line stands for one event: of 5, 4 stay held.
      counted_ = events - 1;
      return first;
    }
    // Earlier events are still held, so this one joins them and `first` is dropped: 3 held plus 1
    // gives "refused 4 more document requests".
    counted_ += events;
    return due(now);
  }
  counted_ += events;
  return std::nullopt;
}

std::optional<std::string> RefusalTally::due(Clock::time_point now) {
  if (counted_ == 0 || (last_line_ && now - *last_line_ < kEvery)) return std::nullopt;
  auto line = count_line_(counted_, last_);
  counted_ = 0;
  last_line_ = now;
  return line;
}

std::optional<RefusalTally::Clock::time_point> RefusalTally::counted_until() const {
  if (counted_ == 0 || !last_line_) return std::nullopt;
  return *last_line_ + kEvery;
}

}  // namespace quorvo::core
