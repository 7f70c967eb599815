#include "core/instance_client.hpp"

#include <nlohmann/json.hpp>
#include <thread>

#include "core/panel_status.hpp"

namespace quorvo::core {

StatusOutput query_status(const std::filesystem::path& data_dir, const InstancePaths& paths,
                          bool as_json) {
  using nlohmann::json;
  StatusOutput out{kStatusNotRunning, {}, {}};
  const auto degraded = [&](const std::string& problem) {
    const json snapshot{{"running", true},
                        {"state", "degraded"},
                        {"problems", {problem}},
                        {"data_dir", data_dir.string()}};
    out.exit_code = kStatusDegraded;
    out.text = as_json ? snapshot.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"
                       : "state:          degraded: running, but " + problem + "\n";
    return out;
  };
  auto folder = own_socket_folder(paths);
  auto answer = folder ? ask_instance(paths.socket, kRequestStatus, kStatusLimit)
                       : Result<std::string>(folder.error());
  if (!answer && (!folder || answer.error().message == kAnotherUser)) {
    out.error = "quorvo: " + answer.error().message + "\n";
  }
  if (answer && !answer.value().empty()) {
    const auto snapshot = json::parse(answer.value(), nullptr, false);
    // Something of this user's answered, but not as the panel does.
    if (!well_formed_snapshot(snapshot)) return degraded("malformed answer");
    out.exit_code = status_exit_code(snapshot);
    out.text = as_json ? snapshot.dump() + "\n" : format_status(snapshot);
    return out;
  }
  if (InstanceLock::held(paths.lock)) return degraded("not answering");
  const json snapshot{{"running", false}, {"data_dir", data_dir.string()}};
  out.text = as_json ? snapshot.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"
                     : format_status(snapshot);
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
    RunHere here;
    auto taken = InstanceLock::try_take(paths.lock, here.lock);
    if (!taken) return taken.error();
    if (taken.value() == InstanceLock::Outcome::kTaken) return Claim{std::move(here)};
    if (ask_instance(paths.socket, kRequestPresent, kAnswerLimit)) return Claim{HandedOver{}};
    if (std::chrono::steady_clock::now() >= end) {
      return failure("a panel holds this data folder but does not answer");
    }
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace quorvo::core
