/*
 * Checks JSON requests from the document and carries them out against the shell's services.
 * parse_command turns a request into one typed Command or an error, without touching any service;
 * CommandRouter::handle then passes a good command to Runner, which calls the matching service and
 * replies. Refused requests get an error reply and go through a tally that decides when a log line
 * is due, with a timer to write out what was held back.
 */
#include "core/commands.hpp"

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "core/ascii.hpp"
#include "core/shell_log.hpp"

namespace quorvo::core {
namespace {

using nlohmann::json;

// The limit is in bytes, not characters, so accented text reaches it sooner.
constexpr std::size_t kMaxText = std::size_t{64} * 1024;

Result<std::string> string_arg(const json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string())
    return failure(std::string("argumento inválido: ") + key);
  auto value = it->get<std::string>();
  if (value.size() > kMaxText) return failure(std::string("argumento grande demais: ") + key);
  return value;
}

// Language and rate are optional and start from defaults. An empty language keeps "pt-BR", but a
// rate that is present must be valid: 0 is refused and 10 is the highest accepted.
Result<Command> parse_speak(const json& args) {
  auto text = string_arg(args, "texto");
  if (!text) return text.error();
  Phrase phrase{std::move(text).value(), "pt-BR", 1.0};
  if (args.contains("idioma")) {
    auto language = string_arg(args, "idioma");
    if (!language) return language.error();
    if (!language.value().empty()) phrase.language = std::move(language).value();
  }
  if (args.contains("taxa")) {
    const auto& rate = args.at("taxa");
    // is_number has to come first, because get<double> throws on a text or an object.
    if (!rate.is_number() || !std::isfinite(rate.get<double>()) || rate.get<double>() <= 0 ||
        rate.get<double>() > 10) {
      return failure("argumento inválido: taxa");
    }
    phrase.rate = rate.get<double>();
  }
  return Command{command::Speak{std::move(phrase)}};
}

// The monitor choice: a text id, or null (or no id) for the default monitor,
// which the document sends when the operator goes back to "Padrão".
Result<Command> parse_choose_monitor(const json& args) {
  const auto it = args.find("id");
  if (it == args.end() || it->is_null()) return Command{command::ChooseMonitor{}};
  auto id = string_arg(args, "id");
  if (!id) return id.error();
  return Command{command::ChooseMonitor{std::move(id).value()}};
}

// {estados: {id: status, ...}}, every status a text. The document sends the
// map as one JSON text: a single string crosses from its script world to the
// shell far faster than an object of thousands of entries.
Result<Command> parse_statuses(const json& args) {
  // The text size is checked before parsing, so an oversized message costs no parse; the number of
  // entries can only be checked after it. The entry limit equals CallStatusHandoff::kMaxEntries.
  constexpr std::size_t kMaxStatuses = 20000;
  constexpr std::size_t kMaxStatusesText = std::size_t{4} * 1024 * 1024;
  const auto it = args.find("estados");
  if (it == args.end()) return failure("argumento inválido: estados");
  json parsed;
  // Points either into args or at the local `parsed`, so both forms share the checks below without
  // copying the object form.
  const json* statuses = &*it;
  if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > kMaxStatusesText) return failure("argumento grande demais: estados");
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and is refused below.
    parsed = json::parse(text, nullptr, false);
    statuses = &parsed;
  }
  if (!statuses->is_object() || statuses->size() > kMaxStatuses) {
    return failure("argumento inválido: estados");
  }
  command::KeepCallStatuses keep;
  for (const auto& [id, status] : statuses->items()) {
    // One status that is not a text refuses the whole map, so nothing is kept from a partly valid
    // message.
    if (!status.is_string()) return failure("argumento inválido: estados");
    keep.statuses.emplace(id, status.get<std::string>());
  }
  return Command{std::move(keep)};
}

// Only true and false pass; 0, 1 and "true" are refused rather than converted.
Result<bool> bool_arg(const json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_boolean())
    return failure(std::string("argumento inválido: ") + key);
  return it->get<bool>();
}

// The page the video region shows: an http(s) address only, so no app:,
// file: or script address ever loads in the video's view.
Result<Command> parse_show_video(const json& args) {
  auto uri = string_arg(args, "url");
  if (!uri) return uri.error();
  const auto scheme = ascii_lower(std::string_view(uri.value()).substr(0, uri.value().find(':')));
  if (uri.value().find(':') == std::string::npos || (scheme != "http" && scheme != "https")) {
    return failure("argumento inválido: url");
  }
  auto sound = bool_arg(args, "som");
  if (!sound) return sound.error();
  // The document says whether there is sound, the command whether it is muted, hence the negation:
  // som true becomes muted false.
  return Command{command::ShowVideo{std::move(uri).value(), !sound.value()}};
}

Result<Command> parse_place_video(const json& args) {
  constexpr double kMaxCoordinate = 100000;
  VideoArea area;
  // Pairs each argument name with the field it fills, so all four numbers share one check. All are
  // required, and the limit applies in both directions.
  for (const auto& [key, field] :
       {std::pair{"x", &area.x}, std::pair{"y", &area.y}, std::pair{"largura", &area.width},
        std::pair{"altura", &area.height}}) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
        std::abs(it->get<double>()) > kMaxCoordinate) {
      return failure(std::string("argumento inválido: ") + key);
    }
    *field = it->get<double>();
  }
  // The loop accepts negative numbers because a position may be one: x = -50 passes, while a width
  // of -50 stops here.
  if (area.width < 0 || area.height < 0) return failure("argumento inválido: largura/altura");
  auto visible = bool_arg(args, "visivel");
  if (!visible) return visible.error();
  area.visible = visible.value();
  return Command{command::PlaceVideo{area}};
}

// The arguments each command declares (panel/plataforma/contrato-ponte.json,
// which the contract test compares with this table): any other is refused, so
// an argument one side sends and the other never declared shows at once.
const std::map<std::string, std::set<std::string>, std::less<>>& argument_table() {
  // A new command needs an entry here and a branch in parse_command. With only the branch it is
  // refused at the lookup; with only the entry it reaches the final return there. Both answer
  // "comando desconhecido".
  static const std::map<std::string, std::set<std::string>, std::less<>> kTable{
      {"senha.ler", {}},
      {"senha.gravar", {"senha"}},
      {"senha.apagar", {}},
      {"fala.falar", {"texto", "idioma", "taxa"}},
      {"fala.parar", {}},
      {"monitores.listar", {}},
      {"monitores.escolher", {"id"}},
      {"link.abrir", {"url"}},
      {"painel.vivo", {}},
      {"chamadas.guardar", {"estados"}},
      {"chamadas.retomar", {}},
      {"painel.estado",
       {"ambiente", "cliente", "painel", "sincronizacao", "ultimaAtualizacao", "ultimoErro", "fila",
        "ultimaChamada", "somIndisponivel"}},
      {"video.mostrar", {"url", "som"}},
      {"video.posicionar", {"x", "y", "largura", "altura", "visivel"}},
      {"video.som", {"mudo"}},
      {"video.parar", {}},
  };
  return kTable;
}

// For commands that hold a single text: T must be constructible in braces from one string. The
// text may be empty, as string_arg checks only type and size.
template <typename T>
Result<Command> with_string(const json& args, const char* key) {
  auto value = string_arg(args, key);
  if (!value) return value.error();
  return Command{T{std::move(value).value()}};
}

}  // namespace

std::map<std::string, std::set<std::string>, std::less<>> declared_arguments() {
  return argument_table();
}

// Works from the outside in: the request's shape, the command name, the argument names, then the
// argument values. The later steps can therefore rely on args being an object with only declared
// names.
Result<Command> parse_command(const json& request) {
  if (!request.is_object()) return failure("pedido inválido");
  const auto cmd_it = request.find("cmd");
  if (cmd_it == request.end() || !cmd_it->is_string()) return failure("pedido sem comando");
  const auto cmd = cmd_it->get<std::string>();
  // Static so that the reference below has something lasting to bind to when args is absent or
  // null; both count as no arguments.
  static const json kNoArgs = json::object();
  const auto args_it = request.find("args");
  const bool has_args = args_it != request.end() && !args_it->is_null();
  if (has_args && !args_it->is_object()) return failure("argumentos inválidos");
  const json& args = has_args ? *args_it : kNoArgs;
  const auto& table = argument_table();
  const auto declared = table.find(cmd);
  if (declared == table.end()) return failure("comando desconhecido");
  // Commands with an empty set refuse any argument: fala.parar with {"x": 1} fails here. A missing
  // argument is not noticed here but by the command's own parser.
  for (const auto& [name, value] : args.items()) {
    if (!declared->second.contains(name)) return failure("argumento não declarado: " + name);
  }

  if (cmd == "senha.ler") return Command{command::ReadPassword{}};
  if (cmd == "senha.gravar") return with_string<command::StorePassword>(args, "senha");
  if (cmd == "senha.apagar") return Command{command::ErasePassword{}};
  if (cmd == "fala.falar") return parse_speak(args);
  if (cmd == "fala.parar") return Command{command::StopSpeech{}};
  if (cmd == "monitores.listar") return Command{command::ListMonitors{}};
  if (cmd == "monitores.escolher") return parse_choose_monitor(args);
  if (cmd == "link.abrir") return with_string<command::OpenLink>(args, "url");
  if (cmd == "painel.vivo") return Command{command::TimerAlive{}};
  if (cmd == "chamadas.guardar") return parse_statuses(args);
  if (cmd == "chamadas.retomar") return Command{command::ResumeCallStatuses{}};
  if (cmd == "painel.estado") {
    auto report = parse_panel_report(args);
    if (!report) return report.error();
    return Command{command::ReportPanel{std::move(report).value()}};
  }
  if (cmd == "video.mostrar") return parse_show_video(args);
  if (cmd == "video.posicionar") return parse_place_video(args);
  if (cmd == "video.som") {
    auto muted = bool_arg(args, "mudo");
    if (!muted) return muted.error();
    return Command{command::MuteVideo{muted.value()}};
  }
  if (cmd == "video.parar") return Command{command::StopVideo{}};
  return failure("comando desconhecido");
}

namespace {

// One overload per command; each calls `reply` exactly once.
struct Runner {
  Services& s;
  Reply reply;

  void operator()(const command::ReadPassword&) {
    // An unavailable store reads as "no password stored".
    s.passwords.read([reply = reply](Result<std::optional<std::string>> r) {
      // A failed read and an empty store give the same null, so the document cannot tell them
      // apart from the answer.
      if (r && r.value()) {
        reply(json(*r.value()));
      } else {
        reply(json(nullptr));
      }
    });
  }
  void operator()(const command::StorePassword& c) {
    s.passwords.store(c.password, status_reply());
  }
  void operator()(const command::ErasePassword&) { s.passwords.erase(status_reply()); }
  void operator()(const command::Speak& c) { s.speech.speak(c.phrase, status_reply()); }
  void operator()(const command::StopSpeech&) {
    s.speech.stop();
    reply(json(nullptr));
  }
  void operator()(const command::ListMonitors&) {
    json list = json::array();
    // The document gets an array of {id, name} objects, empty when there are no monitors. These
    // ids are the kind of text monitores.escolher takes.
    for (const auto& m : s.monitors.list()) list.push_back({{"id", m.id}, {"name", m.name}});
    reply(std::move(list));
  }
  void operator()(const command::ChooseMonitor& c) { reply_status(s.monitor_choice.save(c.id)); }
  void operator()(const command::OpenLink& c) { reply_status(s.links.open(c.uri)); }
  void operator()(const command::TimerAlive&) {
    s.document.timer_alive();
    reply(json(nullptr));
  }
  void operator()(const command::KeepCallStatuses& c) {
    reply_status(s.document.keep_call_statuses(c.statuses));
  }
  void operator()(const command::ResumeCallStatuses&) {
    const auto statuses = s.document.resume_call_statuses();
    // null means this is not a recovery document or the statuses were already handed over; an
    // empty object means a recovery with nothing kept.
    reply(statuses ? json(*statuses) : json(nullptr));
  }

  void operator()(const command::ReportPanel& c) {
    // The status keeper is optional. The document gets the same null answer with or without it.
    if (s.status != nullptr) s.status->keep(c.report);
    reply(json(nullptr));
  }

  void operator()(const command::ShowVideo& c) {
    s.video.show(c.uri, c.muted);
    reply(json(nullptr));
  }
  void operator()(const command::PlaceVideo& c) {
    s.video.place(c.area);
    reply(json(nullptr));
  }
  void operator()(const command::MuteVideo& c) {
    s.video.mute(c.muted);
    reply(json(nullptr));
  }
  void operator()(const command::StopVideo&) {
    s.video.stop();
    reply(json(nullptr));
  }

  std::function<void(Status)> status_reply() {
    // The callback takes its own copy of reply because the Runner is a temporary that is gone once
    // handle returns, and a service may answer later. It calls a static function for the same
    // reason: it must not reach back into the Runner.
    return [reply = reply](const Status& status) { reply_status_to(reply, status); };
  }
  void reply_status(const Status& status) { reply_status_to(reply, status); }
  // Success becomes a JSON null and failure the Error itself, so all commands that only succeed or
  // fail answer alike.
  static void reply_status_to(const Reply& reply, const Status& status) {
    if (status) {
      reply(json(nullptr));
    } else {
      reply(status.error());
    }
  }
};

}  // namespace

void CommandRouter::handle(const json& request, Reply reply) {
  auto command = parse_command(request);
  if (!command) {
    // Notices get no answer, so the journal is the only place a refusal
    // shows; the message names the problem, never a value.
    const auto now = RefusalTally::Clock::now();
    // The tally may return no line, in which case the refusal is only counted for now.
    // log_refusals then makes sure that count is written later.
    if (auto line = refusals_.refused(command.error().message, now)) log_line(*line);
    log_refusals(now);
    reply(command.error());
    return;
  }
  // The visit runs while `command` is still alive, so services receive references to its texts
  // that are valid only during their call.
  std::visit(Runner{services_, std::move(reply)}, command.value());
}

// Writes a line that has come due, then arranges to be called again when the current count ends.
// The chain stops by itself once the tally has nothing left to count.
void CommandRouter::log_refusals(RefusalTally::Clock::time_point now) {
  if (auto line = refusals_.due(now)) log_line(*line);
  const auto until = refusals_.counted_until();
  // One timer at a time is enough, since it looks at the tally afresh when it fires. Without a
  // later_ function, held-back counts are looked at only on the next refusal.
  if (!until || !later_ || refusals_scheduled_) return;
  refusals_scheduled_ = true;
  // Rounded up so the timer does not fire before the count ends: with 1.2 ms left it waits 2 ms,
  // where 1 ms would find nothing due yet. The callback holds `this`, so the router must outlive a
  // pending timer.
  later_(std::chrono::ceil<std::chrono::milliseconds>(*until - now), [this] {
    // Cleared before the call below, which would otherwise return early and never set the next
    // timer.
    refusals_scheduled_ = false;
    log_refusals(RefusalTally::Clock::now());
  });
}

}  // namespace quorvo::core
