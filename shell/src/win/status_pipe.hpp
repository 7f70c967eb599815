// `quorvo.exe --status` on Windows: the running panel answers over a named
// pipe that only the same user can open, and the client believes only a
// pipe served by a process of that same user. The answer is the status
// snapshot as JSON (core::StatusBoard), printed by core::status_output's rules.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/result.hpp"

namespace quorvo::win {

// \\.\pipe\com.kavrell.quorvo.status.<the user's SID>: one panel per user.
core::Result<std::wstring> status_pipe_name();

// Serves status answers on a thread of its own until destroyed. `answer` is
// called on that thread for each client and must be safe to call there.
class StatusPipeServer {
 public:
  using Answer = std::function<std::string()>;
  // Fails when the pipe cannot be made or another process already serves it.
  static core::Result<std::unique_ptr<StatusPipeServer>> start(Answer answer);
  ~StatusPipeServer();
  StatusPipeServer(const StatusPipeServer&) = delete;
  StatusPipeServer& operator=(const StatusPipeServer&) = delete;

 private:
  struct State;
  explicit StatusPipeServer(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Reads the panel's answer; fails when no panel of this user serves the pipe,
// the server is another user's process, or the whole exchange takes longer
// than `limit`.
core::Result<std::string> ask_status_pipe(std::chrono::milliseconds limit);

// `quorvo.exe --status [--json]`: attaches to the console of the program it
// was started from, asks, prints, and gives the exit status (0 well,
// 1 degraded, 2 not running). `held`: whether this user's panel is running
// (its single-instance mutex exists), for an answer that does not come;
// `data_dir` is named in a "not running" answer.
int status_command(bool as_json, const std::function<bool()>& held, const std::string& data_dir);

}  // namespace quorvo::win
