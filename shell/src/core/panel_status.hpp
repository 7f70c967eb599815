// How the running panel is, for `quorvo --status`: what the document reports
// about itself (counts, times and slugs only: never a name, never a body)
// plus what only the shell knows, as one JSON object; the problems found in
// it; and its text for a person.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace quorvo::core {

using WallClock = std::chrono::system_clock;

// The document's own report: the panel in force and how its refresh goes.
// Times are milliseconds since the epoch.
struct PanelReport {
  std::string environment;
  std::optional<std::string> tenant;
  std::optional<std::string> panel;
  std::string sync;  // aguardando, sincronizando, ok, erro
  std::optional<std::int64_t> last_refresh;
  std::optional<std::string> last_error_kind;
  std::optional<std::int64_t> last_error_at;
  std::int64_t queue_length = 0;
  std::optional<std::int64_t> last_call;
  bool sound_unavailable = false;
};

// Reads the document's `painel.estado` arguments ({ambiente, cliente,
// painel, sincronizacao, ultimaAtualizacao, ultimoErro: {tipo, em}, fila,
// ultimaChamada, somIndisponivel}); members it does not know are dropped, so
// nothing else the document might add can reach the status output (the
// command parser already refuses a report with an undeclared member). The error
// names the member, never a value.
Result<PanelReport> parse_panel_report(const nlohmann::json& args);

// How long a panel may go without a successful refresh and still count as well.
inline constexpr std::chrono::seconds kRefreshFresh{60};

// What the shell keeps for the status answer.
class StatusBoard {
 public:
  using AwakeList = std::function<std::vector<std::string>()>;
  StatusBoard(std::string version, WallClock::time_point started, AwakeList awake)
      : version_(std::move(version)), started_(started), awake_(std::move(awake)) {}

  // Safe to call from any thread: the Windows program answers on a thread
  // of its own while the main loop keeps the document's reports.
  void keep(PanelReport report) {
    const std::lock_guard<std::mutex> lock(guard_);
    report_ = std::move(report);
  }
  // The answer to a status request at `now`.
  nlohmann::json snapshot(WallClock::time_point now) const;

 private:
  std::string version_;
  WallClock::time_point started_;
  AwakeList awake_;
  mutable std::mutex guard_;
  std::optional<PanelReport> report_;
};

// The problems a snapshot shows (empty: the panel is well), in words.
std::vector<std::string> problems_of(const nlohmann::json& snapshot);

// Monitoring convention.
inline constexpr int kStatusWell = 0;
inline constexpr int kStatusDegraded = 1;
inline constexpr int kStatusNotRunning = 2;

int status_exit_code(const nlohmann::json& snapshot);

// Whether `snapshot` has the shape of a status answer: an object with
// `running`, and every member the text form reads of the type it reads.
bool well_formed_snapshot(const nlohmann::json& snapshot);

// Text for a terminal: control characters (C0, DEL and C1) as \xNN, so a
// value can never move the cursor or change the terminal.
std::string printable(std::string_view text);

// A well-formed snapshot for a person, one field a line; times in local time;
// every value printable.
std::string format_status(const nlohmann::json& snapshot);

// An instant as ISO 8601 in UTC ("2026-12-16T02:10:00Z").
std::string iso_utc(std::int64_t ms_since_epoch);

}  // namespace quorvo::core
