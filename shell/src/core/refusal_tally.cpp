#include "core/refusal_tally.hpp"

namespace quorvo::core {

std::optional<std::string> RefusalTally::refused(std::string_view reason, Clock::time_point now) {
  last_reason_ = reason;
  if (!last_line_ || now - *last_line_ >= kEvery) {
    if (counted_ == 0) {
      last_line_ = now;
      return "refused a document request: " + last_reason_;
    }
    ++counted_;
    return due(now);
  }
  ++counted_;
  return std::nullopt;
}

std::optional<std::string> RefusalTally::due(Clock::time_point now) {
  if (counted_ == 0 || (last_line_ && now - *last_line_ < kEvery)) return std::nullopt;
  auto line = "refused " + std::to_string(counted_) + " more document request" +
              (counted_ == 1 ? "" : "s") + " (the last: " + last_reason_ + ")";
  counted_ = 0;
  last_line_ = now;
  return line;
}

std::optional<RefusalTally::Clock::time_point> RefusalTally::counted_until() const {
  if (counted_ == 0 || !last_line_) return std::nullopt;
  return *last_line_ + kEvery;
}

}  // namespace quorvo::core
