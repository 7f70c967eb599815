#include "core/status_output.hpp"

#include <nlohmann/json.hpp>

#include "core/panel_status.hpp"

namespace quorvo::core {

StatusOutput status_output(const Result<std::string>& answer, bool held,
                           const std::string& data_dir, bool as_json) {
  using nlohmann::json;
  json snapshot;
  if (answer) snapshot = json::parse(answer.value(), nullptr, false);
  if (!answer || snapshot.is_discarded() || !snapshot.is_object()) {
    if (held) {
      snapshot = json{{"running", true},
                      {"state", "degraded"},
                      {"problems", {"not answering"}},
                      {"data_dir", data_dir}};
      const std::string text = "state:          degraded: running, but not answering\n";
      return {kStatusDegraded, as_json ? snapshot.dump() + "\n" : text};
    }
    snapshot = json{{"running", false}, {"data_dir", data_dir}};
  }
  return {status_exit_code(snapshot), as_json ? snapshot.dump() + "\n" : format_status(snapshot)};
}

}  // namespace quorvo::core
