#include "core/muted_writers.hpp"

#include <algorithm>
#include <utility>

namespace quorvo::core {

void MutedWriters::mute_only(std::set<int> writers) {
  const std::lock_guard lock(mutex_);
  writers_ = std::move(writers);
}

bool MutedWriters::held(int writer, std::string_view record) {
  const std::lock_guard lock(mutex_);
  if (writer == 0 || !writers_.contains(writer)) return false;
  // Each line break ends a line, and a write without one is a line of its
  // own (a long line written in pieces may count twice: a bound is enough).
  lines_ += std::max<std::uint64_t>(1, std::ranges::count(record, '\n'));
  return true;
}

std::uint64_t MutedWriters::take_count() {
  const std::lock_guard lock(mutex_);
  return std::exchange(lines_, 0);
}

}  // namespace quorvo::core
