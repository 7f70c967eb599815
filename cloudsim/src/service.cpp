/*
 * Applies endpoint requests, control calls and simulation steps to one in-memory world guarded by
 * mu_. Two scenarios are kept: cfg_.scenario is the one as loaded, world_.scenario the working
 * copy that the simulation and the control calls edit, and a reset copies the first over the
 * second. Endpoint requests pass through the fault rules, then the answer cache or a fresh action,
 * and end in the request log. Because answers are reused, code that edits world_.scenario has to
 * call data_changed() before it lets go of mu_.
 */
#include "service.hpp"

#include <cstdint>

#include "city_day.hpp"

namespace quorvo::cloudsim {

namespace {

// The refusal text in simulation() spells this limit out, so change both together.
constexpr int kMaxSteps = 100'000;
// Used in both directions: get_scenario writes it and set_scenario reads it as "keep the current
// password". A user therefore cannot be given this text as a new password through set_scenario.
constexpr const char* kMasked = "***";

json history_json(const std::map<std::string, HistoryUpload>& m) {
  json out = json::object();
  for (const auto& [type, u] : m)
    out[type] = {{"t", u.t}, {"slug", u.slug}, {"auth_ok", u.auth_ok}, {"dados", u.data}};
  return out;
}

// Ids are compared as as_text gives them, not as JSON values. A record whose id is missing or null
// matches nothing.
bool same_id(const json& rec, const json& id) {
  const json* mine = member(rec, "id_atendimento");
  return mine != nullptr && !mine->is_null() && as_text(mine) == as_text(&id);
}

}  // namespace

// sim_ and paused_ read cfg_, which works because the class declares cfg_ before them.
Service::Service(ServiceConfig cfg) : cfg_(std::move(cfg)), sim_(cfg_.seed), paused_(cfg_.paused) {
  reset_locked();
}

// The caller must hold mu_; the constructor may skip it because no other thread can reach the
// object yet. cfg_.scenario keeps its relative times unresolved, so each reset places them against
// the clock of that moment.
void Service::reset_locked() {
  world_.scenario = cfg_.scenario;
  resolve_relative_times(world_.scenario, cfg_.clock());
  world_.history = {};
  faults_.clear();
  log_.clear();
  sim_.reset(cfg_.seed);
  paused_ = cfg_.paused;
  data_changed();
}

HttpReply Service::handle(Endpoint e, const std::string& body) {
  // A body of many small arrays takes some twenty times its size once parsed;
  // hundreds of connections sending 1 MiB of them at once must not add up.
  constexpr std::size_t kLargeBody = 64U << 10U;
  // 64U << 10U is 65536 bytes; a body of exactly that size still counts as small.
  const bool large = body.size() > kLargeBody;
  // Waits for one of the four permits before taking mu_, so a request queued here does not hold up
  // the others.
  if (large) large_bodies_.acquire();
  // Declared before the parsed body, so released after it is freed.
  struct Release {
    std::counting_semaphore<4>* s;
    ~Release() {
      if (s != nullptr) s->release();
    }
  } release{large ? &large_bodies_ : nullptr};
  json request = parse_json(body);
  const bool valid = !request.is_discarded();
  // A body that does not parse goes on as null, so it is still matched against fault rules,
  // answered and logged.
  if (!valid) request = nullptr;
  const std::string* action = string_member(request, "acao");
  const std::string* type = string_member(request, "tipo");
  const std::string path =
      e == Endpoint::kApi ? "/sincronizar/api.php" : "/sincronizar/sincronizar.php";

  std::lock_guard lock(mu_);
  const std::int64_t now = cfg_.clock();
  // Taken under the lock and before the cache is consulted, so a cached answer cannot bypass a
  // fault rule.
  FaultPlan plan = faults_.take(endpoint_name(e), action, type);
  HttpReply reply;
  // A faulted request gets no key: its altered reply must not be stored for others, nor a stored
  // one be sent in its place. A plan with latency alone may still use the cache.
  const auto key = valid && !plan.fault ? cacheable_request(e, request) : std::nullopt;
  if (key) {
    reply.shared_body =
        answers_.get(*key, [&] { return dump_json(handle_action(e, request, world_, now)); });
  } else {
    json answer = valid ? handle_action(e, request, world_, now)
                        : error_answer("Corpo da requisição não é JSON válido");
    reply = apply_fault(plan.fault, answer);
  }
  reply.latency_ms = plan.latency_ms;
  reply.action = action ? *action : "-";
  // The entry takes its own copy of the request. A dropped reply is logged with status 0, as no
  // status was sent.
  LoggedRequest entry{now,
                      path,
                      request,
                      action ? json(*action) : json(nullptr),
                      reply.drop ? 0 : reply.status,
                      plan.fault ? fault_mode_name(plan.fault->mode) : "",
                      body.size()};
  // A delay is named in the log only when no fault mode already fills the field.
  if (entry.fault.empty() && plan.latency_ms > 0) entry.fault = "latencia";
  log_.add(std::move(entry));
  return reply;
}

// Consults no fault rules, so a refused request does not use one up.
HttpReply Service::refuse(const std::string& path, int status, const std::string& message) {
  std::lock_guard lock(mu_);
  log_.add({cfg_.clock(), path, nullptr, nullptr, status, ""});
  HttpReply reply;
  reply.status = status;
  reply.body = dump_json(error_answer(message));
  return reply;
}

void Service::tick() {
  std::lock_guard lock(mu_);
  // Leaving here also skips data_changed(), so cached answers stay usable while paused.
  if (paused_) return;
  sim_.step(world_.scenario, cfg_.clock());
  data_changed();
}

json Service::reset() {
  std::lock_guard lock(mu_);
  reset_locked();
  return json{{"ok", true}};
}

json Service::set_scenario(const json& doc) {
  auto parsed = parse_scenario(doc);
  if (!parsed) return control_error(parsed.error().message);
  std::lock_guard lock(mu_);
  // Any refusal in this loop returns before cfg_ is touched, so the running scenario stays whole.
  for (auto& t : parsed.value().tenants) {
    for (auto& u : t.users) {
      if (u.pass != kMasked) continue;
      // Looked up by slug and user name in the scenario as last loaded. A renamed tenant or user
      // therefore finds no password to keep and is refused.
      const Tenant* now = cfg_.scenario.find(t.slug);
      const User* same = nullptr;
      if (now != nullptr)
        for (const auto& v : now->users)
          if (v.user == u.user) same = &v;
      if (same == nullptr)
        return control_error("senha \"***\" só mantém a de um usuário que já existe: " + t.slug +
                             "/" + u.user);
      u.pass = same->pass;
    }
  }
  // Replacing cfg_.scenario, not only the working copy, makes later resets return to this
  // scenario.
  cfg_.scenario = std::move(parsed).value();
  reset_locked();
  return json{{"ok", true}};
}

json Service::get_scenario(bool with_secrets) const {
  std::lock_guard lock(mu_);
  json out = scenario_to_json(world_.scenario);
  if (!with_secrets) {
    // Only the JSON copy is masked; the stored passwords stay as they are.
    for (auto& t : out["clientes"])
      for (auto& u : t["usuarios"]) u["pass"] = kMasked;
  }
  out["ok"] = true;
  out["simulacao"] = {{"pausada", paused_}, {"passos", sim_.steps()}, {"semente", cfg_.seed}};
  return out;
}

json Service::set_attendances(const json& body) {
  const std::string* slug = string_member(body, "slug");
  const json* list = member(body, "atendimentos");
  if (slug == nullptr) return control_error("slug ausente");
  if (list == nullptr || !list->is_array()) return control_error("atendimentos deve ser uma lista");
  std::lock_guard lock(mu_);
  Tenant* t = world_.scenario.find(*slug);
  if (t == nullptr) return control_error("cliente desconhecido: " + *slug);
  // Replaces the whole list in the working copy only, so a reset brings back the loaded one. The
  // records themselves are not checked here.
  t->attendances = *list;
  data_changed();
  return json{{"ok", true}, {"total", list->size()}};
}

json Service::generate_city_day(const json& body) {
  constexpr std::int64_t kMaxAttendances = 200'000;
  constexpr std::int64_t kMaxUnits = 1'000;
  // A whole number from `low` to `high`, else -1.
  auto whole = [](const json* v, std::int64_t low, std::int64_t high) -> std::int64_t {
    if (v == nullptr || !v->is_number_integer()) return -1;
    // An unsigned value too large for int64 turns negative here and fails the range test. -1 can
    // stand for failure because no caller passes a negative `low`.
    const auto n = v->get<std::int64_t>();
    return n >= low && n <= high ? n : -1;
  };
  const std::string* slug = string_member(body, "slug");
  const json* units = member(body, "unidades");
  const json* seed = member(body, "semente");
  const std::int64_t count = whole(member(body, "atendimentos"), 0, kMaxAttendances);
  if (slug == nullptr) return control_error("slug ausente");
  if (count < 0)
    return control_error("atendimentos deve ser um número de 0 a " +
                         std::to_string(kMaxAttendances));
  // Units and seed may be left out and then default to 1, while a missing count has already been
  // refused.
  if (units != nullptr && whole(units, 1, kMaxUnits) < 0)
    return control_error("unidades deve ser um número de 1 a " + std::to_string(kMaxUnits));
  if (seed != nullptr && whole(seed, 0, INT64_MAX) < 0)
    return control_error("semente deve ser um número");
  std::lock_guard lock(mu_);
  Tenant* t = world_.scenario.find(*slug);
  if (t == nullptr) return control_error("cliente desconhecido: " + *slug);
  const CityDay day{static_cast<std::size_t>(count),
                    units ? static_cast<std::size_t>(units->get<std::int64_t>()) : 1U,
                    seed ? static_cast<std::uint64_t>(seed->get<std::int64_t>()) : 1U,
                    cfg_.clock()};
  t->attendances = city_day(day, t->units);
  data_changed();
  return json{{"ok", true}, {"total", day.attendances}};
}

json Service::patch_attendance(const json& body) {
  const std::string* slug = string_member(body, "slug");
  const json* id = member(body, "id_atendimento");
  const json* fields = member(body, "campos");
  if (slug == nullptr) return control_error("slug ausente");
  if (id == nullptr || !(id->is_string() || id->is_number()))
    return control_error("id_atendimento deve ser número ou texto");
  if (fields == nullptr || !fields->is_object()) return control_error("campos deve ser um objeto");
  std::lock_guard lock(mu_);
  Tenant* t = world_.scenario.find(*slug);
  if (t == nullptr) return control_error("cliente desconhecido: " + *slug);
  if (!t->attendances.is_array()) t->attendances = json::array();
  // Invalidating before the edit is enough, since handle() cannot refill the cache until mu_ is
  // released.
  data_changed();
  for (auto& rec : t->attendances) {
    if (rec.is_object() && same_id(rec, *id)) {
      // A shallow merge: a nested value in `campos` replaces the old one whole, and fields not
      // named stay. Only the first record with the id is changed.
      rec.update(*fields);
      return json{{"ok", true}, {"criado", false}, {"atendimento", rec}};
    }
  }
  // The id goes in first, so an id_atendimento inside `campos` would override it.
  json rec{{"id_atendimento", *id}};
  rec.update(*fields);
  t->attendances.push_back(rec);
  return json{{"ok", true}, {"criado", true}, {"atendimento", rec}};
}

json Service::simulation(const json& body) {
  const std::string* action = string_member(body, "acao");
  if (action == nullptr) return control_error("acao ausente");
  std::lock_guard lock(mu_);
  if (*action == "pausar") {
    paused_ = true;
  } else if (*action == "continuar") {
    paused_ = false;
  } else if (*action == "passo") {
    // Stepping works while paused, unlike tick(), and leaves the pause as it was.
    int steps = 1;
    if (const json* p = member(body, "passos"); p != nullptr && !p->is_null()) {
      // The range is tested as int64 before the value is read as int, so a huge number is refused
      // rather than cut down.
      if (!p->is_number_integer() || p->get<std::int64_t>() < 1 ||
          p->get<std::int64_t>() > kMaxSteps)
        return control_error("passos deve ser um inteiro entre 1 e 100000");
      steps = p->get<int>();
    }
    // All steps run under one hold of the lock, so no request sees a state between them.
    for (int i = 0; i < steps; ++i) sim_.step(world_.scenario, cfg_.clock());
    data_changed();
  } else {
    return control_error("acao deve ser pausar, continuar ou passo");
  }
  return json{{"ok", true}, {"pausada", paused_}, {"passos", sim_.steps()}};
}

json Service::add_faults(const json& body) {
  const json* list = member(body, "falhas");
  if (list == nullptr || !list->is_array()) return control_error("falhas deve ser uma lista");
  // Rules are collected first and added only once all have parsed, so one bad rule leaves the set
  // unchanged.
  std::vector<FaultRule> rules;
  for (const auto& f : *list) {
    auto r = parse_fault(f);
    if (!r) return control_error(r.error().message);
    rules.push_back(std::move(r).value());
  }
  std::lock_guard lock(mu_);
  for (auto& r : rules) faults_.add(std::move(r));
  return json{{"ok", true}, {"falhas", faults_.to_json()}};
}

json Service::clear_faults() {
  std::lock_guard lock(mu_);
  faults_.clear();
  return json{{"ok", true}};
}

json Service::requests() const {
  std::lock_guard lock(mu_);
  return json{{"ok", true}, {"requisicoes", log_.to_json()}};
}

json Service::clear_requests() {
  std::lock_guard lock(mu_);
  log_.clear();
  return json{{"ok", true}};
}

json Service::history() const {
  std::lock_guard lock(mu_);
  return json{{"ok", true},
              {"uploads", history_json(world_.history.accepted)},
              {"recusados", history_json(world_.history.refused)}};
}

// Prints the passwords in clear, one line per user; a tenant without users gets no line.
std::string Service::banner() const {
  std::lock_guard lock(mu_);
  std::string out;
  for (const auto& t : world_.scenario.tenants) {
    for (const auto& u : t.users)
      out += "  tenant " + t.slug + " (" + t.municipality + "): user " + u.user + " / password " +
             u.pass + "\n";
  }
  return out;
}

}  // namespace quorvo::cloudsim
