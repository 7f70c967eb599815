/*
 * Turns a panel's answer, or the lack of one, into an exit code and text. An answer with content
 * is judged by its JSON alone; when there is none, or an empty one, `held` decides between
 * degraded and not running.
 */
#include "core/status_output.hpp"

#include <nlohmann/json.hpp>

#include "core/panel_status.hpp"

namespace quorvo::core {
namespace {

using nlohmann::json;

// The folder's name may hold bytes that are not UTF-8: they are replaced, not thrown on.
std::string dump(const json& snapshot) {
  return snapshot.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

StatusOutput degraded(const std::string& problem, const std::string& data_dir, bool as_json) {
  const json snapshot{
      {"running", true}, {"state", "degraded"}, {"problems", {problem}}, {"data_dir", data_dir}};
  return {kStatusDegraded,
          as_json ? dump(snapshot) : "state:          degraded: running, but " + problem + "\n",
          {}};
}

}  // namespace

StatusOutput status_output(const Result<std::string>& answer, bool held,
                           const std::string& data_dir, bool as_json) {
  if (answer && !answer.value().empty()) {
    // With exceptions off, text that is not JSON parses to a discarded value, so the shape check
    // has to come before the exit code and the text are taken from it.
    const auto snapshot = json::parse(answer.value(), nullptr, false);
    if (!well_formed_snapshot(snapshot)) return degraded("malformed answer", data_dir, as_json);
    return {status_exit_code(snapshot), as_json ? dump(snapshot) : format_status(snapshot), {}};
  }
  if (held) return degraded("not answering", data_dir, as_json);
  const json snapshot{{"running", false}, {"data_dir", data_dir}};
  return {kStatusNotRunning, as_json ? dump(snapshot) : format_status(snapshot), {}};
}

}  // namespace quorvo::core
