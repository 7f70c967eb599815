/*
 * Joins the lock and the socket into two operations: reporting on the panel of a data folder, and
 * settling which process runs it. The status path only looks at the lock, while the claim takes it
 * if it can.
 */
#include "core/instance_client.hpp"

#include <nlohmann/json.hpp>
#include <thread>

#include "core/panel_status.hpp"
#include "core/status_output.hpp"

namespace quorvo::core {

StatusOutput query_status(const std::filesystem::path& data_dir, const InstancePaths& paths,
                          bool as_json) {
  const auto folder = own_socket_folder(paths);
  const auto answer = folder ? ask_instance(paths.socket, kRequestStatus, kStatusLimit)
                             : Result<std::string>(folder.error());
  auto out = status_output(answer, InstanceLock::held(paths.lock), data_dir.string(), as_json);
  if (!answer && (!folder || answer.error().message == kAnotherUser)) {
    out.error = "quorvo: " + answer.error().message + "\n";
  }
  return out;
}

int status_main(const std::optional<std::filesystem::path>& data_dir_option, bool as_json,
                std::ostream& out, std::ostream& err) {
  const auto data_dir = resolve_data_dir(data_dir_option, process_env);
  if (!data_dir) {
    err << "quorvo: " << data_dir.error().message << '\n';
    return kStatusNotRunning;
  }
  const auto result =
      query_status(data_dir.value(), instance_paths(data_dir.value(), process_env), as_json);
  err << result.error;
  out << result.text;
  return result.exit_code;
}

Result<Claim> claim_data_dir(const InstancePaths& paths, std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  constexpr std::chrono::milliseconds kPause{100};
  constexpr std::chrono::milliseconds kAnswerLimit{2000};
  for (;;) {
    // A new object each round; once taken, the lock moves into the claim and is held as long as
    // the caller keeps that.
    RunHere here;
    auto taken = InstanceLock::try_take(paths.lock, here.lock);
    if (!taken) return taken.error();
    if (taken.value() == InstanceLock::Outcome::kTaken) return Claim{std::move(here)};
    // The lock is tried again before each question, so this process takes over if the holder exits
    // during the wait.
    if (ask_instance(paths.socket, kRequestPresent, kAnswerLimit)) return Claim{HandedOver{}};
    // Tested after an attempt, so zero patience still gives one try. A question begun just before
    // the end can overrun it by its own 2 s limit.
    if (std::chrono::steady_clock::now() >= end) {
      return failure("a panel holds this data folder but does not answer");
    }
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace quorvo::core
