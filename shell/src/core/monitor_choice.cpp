/*
 * Stores one id as a JSON object under the key "id" and reads it back. Loading treats a damaged
 * file as no choice, while saving returns a Status that names the path that failed.
 */
#include "core/monitor_choice.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

namespace quorvo::core {

std::optional<std::string> MonitorChoice::load() const {
  std::ifstream in(file_);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  const auto it = doc.find("id");
  if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

Status MonitorChoice::save(const std::string& id) const {
  std::error_code ec;
  if (id.empty()) {
    // Removing an absent file sets no error, so clearing twice succeeds.
    std::filesystem::remove(file_, ec);
    if (ec) return failure("cannot remove " + file_.string() + ": " + ec.message());
    return success();
  }
  // Write beside the file and rename, so a crash never leaves half a file.
  auto temp = file_;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << nlohmann::json{{"id", id}}.dump() << '\n';
    // Flushed here so that a write error returns before the rename can replace the earlier file.
    if (!out.flush()) return failure("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) return failure("cannot write " + file_.string() + ": " + ec.message());
  return success();
}

}  // namespace quorvo::core
