#include "core/instance_client.hpp"

#include <nlohmann/json.hpp>
#include <thread>

#include "core/panel_status.hpp"

namespace quorvo::core {

StatusOutput query_status(const std::filesystem::path& data_dir, const InstancePaths& paths,
                          bool as_json) {
  using nlohmann::json;
  json snapshot;
  auto answer = ask_instance(paths.socket, kRequestStatus, kStatusLimit);
  if (answer) snapshot = json::parse(answer.value(), nullptr, false);
  if (!answer || snapshot.is_discarded() || !snapshot.is_object()) {
    if (InstanceLock::held(paths.lock)) {
      snapshot = json{{"running", true},
                      {"state", "degraded"},
                      {"problems", {"not answering"}},
                      {"data_dir", data_dir.string()}};
      const std::string text = "state:          degraded: running, but not answering\n";
      return {kStatusDegraded, as_json ? snapshot.dump() + "\n" : text};
    }
    snapshot = json{{"running", false}, {"data_dir", data_dir.string()}};
  }
  return {status_exit_code(snapshot), as_json ? snapshot.dump() + "\n" : format_status(snapshot)};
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
