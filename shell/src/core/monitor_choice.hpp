// The monitor the operator chose for the panel, kept in a small file of the
// data folder and applied when the window is created at the next start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace quorvo::core {

class MonitorChoice {
 public:
  explicit MonitorChoice(std::filesystem::path file) : file_(std::move(file)) {}

  // The stored monitor id; nothing when none is stored or the file is unreadable.
  std::optional<std::string> load() const;
  // Replaces the stored id; an empty id clears the choice (default monitor).
  Status save(const std::string& id) const;

 private:
  std::filesystem::path file_;
};

}  // namespace quorvo::core
