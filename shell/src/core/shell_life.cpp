/*
 * Stages only move forward: a start after closing is refused, and the first close's reason is
 * kept.
 */
#include "core/shell_life.hpp"

namespace quorvo::core {

bool ShellLife::started() {
  if (stage_ != Stage::kStarting) return false;
  stage_ = Stage::kRunning;
  return true;
}

bool ShellLife::close(std::string_view why) {
  if (stage_ == Stage::kClosing) return false;
  stage_ = Stage::kClosing;
  close_reason_ = why;
  return true;
}

}  // namespace quorvo::core
