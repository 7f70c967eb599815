// The two ways a process meets the panel already running on its data folder:
// `quorvo --status`, and a second start that hands over to the running panel.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "core/instance_channel.hpp"
#include "core/result.hpp"
#include "core/status_output.hpp"

namespace quorvo::core {

// Asks the panel running on `data_dir` how it is: JSON or text for a person,
// with the monitoring exit code. A lock held by a panel that does not answer
// in time counts as running but degraded, and so does an answer that is no
// status snapshot ("malformed answer"). A socket folder others could use, or
// a socket held by another user's process, is never asked or believed.
StatusOutput query_status(const std::filesystem::path& data_dir, const InstancePaths& paths,
                          bool as_json);

// This process runs the panel: it holds the data folder's lock.
struct RunHere {
  InstanceLock lock;
};
// Another process runs it and was asked to come to the front.
struct HandedOver {};
using Claim = std::variant<RunHere, HandedOver>;

// `quorvo --status`: finds the data folder as a start would, asks, prints,
// and gives the exit code.
int status_main(const std::optional<std::filesystem::path>& data_dir_option, bool as_json,
                std::ostream& out, std::ostream& err);

// Takes the data folder for this process, or tells the panel that holds it
// to present itself. A panel that holds the lock but has not begun to listen
// yet (it is starting) is asked again until `patience` runs out; then this
// fails, and the caller must not start a second panel either.
Result<Claim> claim_data_dir(const InstancePaths& paths, std::chrono::milliseconds patience);

}  // namespace quorvo::core
