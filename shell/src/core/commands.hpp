// The document's requests to the shell: validation of each request, then
// dispatch to the platform services. Requests and answers are JSON values, as
// both web engines hand them over.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <variant>

#include "core/monitor_choice.hpp"
#include "core/panel_status.hpp"
#include "core/platform.hpp"
#include "core/refusal_tally.hpp"
#include "core/result.hpp"
#include "core/video_surface.hpp"

namespace quorvo::core {

namespace command {
struct ReadPassword {};
struct StorePassword {
  std::string password;
};
struct ErasePassword {};
struct Speak {
  Phrase phrase;
};
struct StopSpeech {};
struct ListMonitors {};
struct ChooseMonitor {
  std::string id;
};
struct OpenLink {
  std::string uri;
};
struct TimerAlive {};
struct KeepCallStatuses {
  DocumentKeeper::CallStatuses statuses;
};
struct ResumeCallStatuses {};
struct ShowVideo {
  std::string uri;
  bool muted = true;
};
struct PlaceVideo {
  VideoArea area;
};
struct MuteVideo {
  bool muted = true;
};
struct StopVideo {};
struct ReportPanel {
  PanelReport report;
};
}  // namespace command

using Command =
    std::variant<command::ReadPassword, command::StorePassword, command::ErasePassword,
                 command::Speak, command::StopSpeech, command::ListMonitors, command::ChooseMonitor,
                 command::OpenLink, command::TimerAlive, command::KeepCallStatuses,
                 command::ResumeCallStatuses, command::ReportPanel, command::ShowVideo,
                 command::PlaceVideo, command::MuteVideo, command::StopVideo>;

// Checks a request {cmd, args}: a known command name and every argument
// present with its type (senha.gravar {senha: string}; fala.falar {texto:
// string, idioma?: string, taxa?: number}; monitores.escolher {id?: string or
// null}, where null, an empty text or no id mean the default monitor;
// link.abrir {url: string}; painel.vivo; chamadas.guardar {estados: {id:
// status}, or that map as a JSON text}; chamadas.retomar; video.mostrar
// {url: http(s) string, som: boolean}; video.posicionar {x, y, largura,
// altura: finite numbers, sizes not negative, visivel: boolean}; video.som
// {mudo: boolean}; video.parar). The error names the problem, never a value.
// An argument a command does not declare is refused ("argumento não
// declarado: <name>"), whatever its value.
Result<Command> parse_command(const nlohmann::json& request);

// Each command's declared argument names, as parse_command checks them.
std::map<std::string, std::set<std::string>, std::less<>> declared_arguments();

struct Services {
  PasswordStore& passwords;
  Synthesizer& speech;
  MonitorList& monitors;
  MonitorChoice& monitor_choice;
  LinkOpener& links;
  DocumentKeeper& document;
  VideoSurface& video;
  // Where the document's own report goes; none: it is dropped.
  StatusBoard* status = nullptr;
};

// Called exactly once per request, on the main loop: the answer's value, or
// an error text for the document.
using Reply = std::function<void(Result<nlohmann::json>)>;

// Runs `task` once after `delay` on the main loop (the platform's timer).
using Later = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

class CommandRouter {
 public:
  // `later` logs the count of refused requests held back (see
  // core/refusal_tally.hpp) once it is due; without it the count waits for
  // the next refusal. The router must outlive what `later` schedules.
  explicit CommandRouter(Services services, Later later = {})
      : services_(services), later_(std::move(later)) {}

  void handle(const nlohmann::json& request, Reply reply);

 private:
  void log_refusals(RefusalTally::Clock::time_point now);

  Services services_;
  Later later_;
  RefusalTally refusals_;
  bool refusals_scheduled_ = false;
};

}  // namespace quorvo::core
