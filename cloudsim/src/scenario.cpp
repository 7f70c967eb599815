/*
 * Converts scenarios between JSON and the Scenario structure, and fills in times that were given
 * relative to now. parse_scenario checks the outer shape and hands each client to read_tenant,
 * which calls the readers for users, professionals and simulation settings; the first error ends
 * the whole parse. Required names and the client's own lists are strict, while optional texts and
 * numbers of the wrong type quietly fall back to defaults. Panels, voice rules and attendances
 * stay as raw JSON. resolve_relative_times is a separate step on a parsed scenario, since parsing
 * leaves minutos_atras in place.
 */
#include "scenario.hpp"

#include <algorithm>
#include <ctime>
#include <set>

namespace quorvo::cloudsim {

using core::failure;

// Points into `tenants`, so adding or removing tenants can leave the result dangling. The first
// match is the only one after parse_scenario, which refuses repeated slugs.
Tenant* Scenario::find(std::string_view slug) {
  for (auto& t : tenants)
    if (t.slug == slug) return &t;
  return nullptr;
}

const Tenant* Scenario::find(std::string_view slug) const {
  for (const auto& t : tenants)
    if (t.slug == slug) return &t;
  return nullptr;
}

namespace {

// A member of another type counts as absent, so a number here gives the fallback and not its
// digits.
std::string text_or(const json& obj, std::string_view key, std::string_view fallback = {}) {
  const std::string* s = string_member(obj, key);
  return s != nullptr ? *s : std::string(fallback);
}

double number_or(const json& obj, std::string_view key, double fallback) {
  const json* m = member(obj, key);
  return m != nullptr && m->is_number() ? m->get<double>() : fallback;
}

core::Status read_users(const json& arr, std::vector<User>& out) {
  if (!arr.is_array()) return failure("usuarios deve ser uma lista");
  for (const auto& u : arr) {
    // string_member is null for an entry that is not an object too, so the test below covers that
    // case. An empty pass is accepted, an empty user is not.
    const std::string* user = string_member(u, "user");
    const std::string* pass = string_member(u, "pass");
    if (user == nullptr || pass == nullptr || user->empty())
      return failure("cada usuário precisa de user e pass (texto)");
    out.push_back({*user, *pass});
  }
  return core::success();
}

core::Status read_professionals(const json& arr, std::vector<Professional>& out) {
  if (!arr.is_array()) return failure("profissionais deve ser uma lista");
  for (const auto& p : arr) {
    if (!p.is_object() || string_member(p, "nome") == nullptr)
      return failure("cada profissional precisa de nome (texto)");
    Professional pr;
    pr.name = text_or(p, "nome");
    pr.attendance_type = text_or(p, "tipo_atendimento");
    pr.cbo = text_or(p, "cbo");
    pr.place = text_or(p, "local_atendimento");
    pr.destination = text_or(p, "destino");
    const json* listening = member(p, "escuta");
    // Only the JSON value true turns it on; 1 or "true" leaves it off.
    pr.listening = listening != nullptr && listening->is_boolean() && listening->get<bool>();
    // Entries that are not texts are skipped here, whereas the client's own unidades list is
    // refused for one.
    if (const json* us = member(p, "unidades"); us != nullptr && us->is_array()) {
      for (const auto& u : *us)
        if (u.is_string()) pr.units.push_back(u.get<std::string>());
    }
    out.push_back(std::move(pr));
  }
  return core::success();
}

// Each setting that is missing or of the wrong type keeps its SimConfig default. Whole-number
// settings drop the fraction: max_ativos 12.7 becomes 12.
SimConfig read_sim(const json& obj) {
  SimConfig c;
  if (!obj.is_object()) return c;
  if (const json* a = member(obj, "ativa"); a != nullptr && a->is_boolean())
    c.active = a->get<bool>();
  c.arrival = number_or(obj, "chegada", c.arrival);
  c.call = number_or(obj, "chamada", c.call);
  c.leaving = number_or(obj, "desistencia", c.leaving);
  c.max_active = static_cast<int>(number_or(obj, "max_ativos", c.max_active));
  c.keep_finished = static_cast<int>(number_or(obj, "manter_finalizados", c.keep_finished));
  c.wave_steps = static_cast<int>(number_or(obj, "onda_passos", c.wave_steps));
  c.wave_amplitude = number_or(obj, "onda_amplitude", c.wave_amplitude);
  return c;
}

// Fills `out` as it goes, so after a failure it may be half filled; parse_scenario then drops it.
core::Status read_tenant(const json& t, Tenant& out) {
  const std::string* slug = string_member(t, "slug");
  if (slug == nullptr || slug->empty())
    return failure("cada cliente precisa de slug (texto não vazio)");
  out.slug = *slug;
  out.municipality = text_or(t, "municipio", *slug);
  if (const json* u = member(t, "usuarios")) {
    if (auto read = read_users(*u, out.users); !read) return read;
  }
  if (const json* us = member(t, "unidades"); us != nullptr) {
    const auto names = [](const json& u) { return u.is_string(); };
    if (!us->is_array() || !std::all_of(us->begin(), us->end(), names))
      return failure("unidades deve ser uma lista de nomes");
    for (const auto& u : *us) out.units.push_back(u.get<std::string>());
  }
  // These lists are copied as raw JSON below, so their type is settled first and the copies are
  // known to be arrays.
  for (const char* key : {"paineis", "regras_voz", "atendimentos"}) {
    const json* m = member(t, key);
    if (m == nullptr) continue;
    if (!m->is_array()) return failure(std::string(key) + " deve ser uma lista");
  }
  if (const json* p = member(t, "paineis"); p != nullptr) {
    for (const auto& panel : *p) {
      if (string_member(panel, "url_slug") == nullptr)
        return failure("cada painel precisa de url_slug (texto)");
    }
    out.panels = *p;
  }
  if (const json* r = member(t, "regras_voz"); r != nullptr) out.voice_rules = *r;
  if (const json* a = member(t, "atendimentos"); a != nullptr) out.attendances = *a;
  if (const json* p = member(t, "profissionais")) {
    if (auto read = read_professionals(*p, out.professionals); !read) return read;
  }
  if (const json* s = member(t, "simulacao"); s != nullptr) out.simulation = read_sim(*s);
  return core::success();
}

json professional_to_json(const Professional& p) {
  return json{{"nome", p.name},
              {"tipo_atendimento", p.attendance_type},
              {"cbo", p.cbo},
              {"local_atendimento", p.place},
              {"destino", p.destination},
              {"unidades", p.units},
              {"escuta", p.listening}};
}

}  // namespace

core::Result<Scenario> parse_scenario(const json& doc) {
  if (!doc.is_object()) return failure("o cenário deve ser um objeto JSON");
  const json* tenants = member(doc, "clientes");
  if (tenants == nullptr || !tenants->is_array())
    return failure("o cenário precisa de clientes (lista)");
  Scenario s;
  s.name = text_or(doc, "nome", "cenário");
  std::set<std::string> slugs;
  for (const auto& c : *tenants) {
    Tenant t;
    if (auto read = read_tenant(c, t); !read) return read.error();
    if (!slugs.insert(t.slug).second) return failure("slug repetido: " + t.slug);
    s.tenants.push_back(std::move(t));
  }
  return s;
}

// Writes the keys parse_scenario reads, so the result can be parsed again.
json scenario_to_json(const Scenario& s) {
  json tenants = json::array();
  for (const auto& t : s.tenants) {
    // Starting from an empty array matters: with no users, a default json would be null, which
    // read_users refuses as not a list.
    json users = json::array();
    for (const auto& u : t.users) users.push_back({{"user", u.user}, {"pass", u.pass}});
    json profs = json::array();
    for (const auto& p : t.professionals) profs.push_back(professional_to_json(p));
    const auto& c = t.simulation;
    tenants.push_back({{"slug", t.slug},
                       {"municipio", t.municipality},
                       {"usuarios", users},
                       {"unidades", t.units},
                       {"paineis", t.panels},
                       {"regras_voz", t.voice_rules},
                       {"profissionais", profs},
                       {"simulacao",
                        {{"ativa", c.active},
                         {"chegada", c.arrival},
                         {"chamada", c.call},
                         {"desistencia", c.leaving},
                         {"max_ativos", c.max_active},
                         {"manter_finalizados", c.keep_finished},
                         {"onda_passos", c.wave_steps},
                         {"onda_amplitude", c.wave_amplitude}}},
                       {"atendimentos", t.attendances}});
  }
  return json{{"nome", s.name}, {"clientes", tenants}};
}

Scenario default_scenario() {
  // Bad text gives a discarded value, not an exception; parse_scenario refuses it as not an
  // object.
  auto parsed = parse_scenario(json::parse(default_scenario_text(), nullptr, false));
  // The embedded text is checked by the tests; an empty scenario keeps the server up.
  return parsed ? std::move(parsed).value() : Scenario{};
}

std::string local_datetime(std::int64_t epoch_ms) {
  const std::time_t secs = static_cast<std::time_t>(epoch_ms / 1000);
  std::tm tm{};
  // The result is in the process's time zone and carries no zone mark. localtime_r fills our own
  // tm, so threads do not share a buffer.
  localtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

void resolve_relative_times(Scenario& s, std::int64_t now) {
  for (auto& t : s.tenants) {
    for (auto& a : t.attendances) {
      if (!a.is_object()) continue;
      auto it = a.find("minutos_atras");
      if (it == a.end()) continue;
      // A given dt_inicio wins. Otherwise, with now at 3600000 and 15 minutes, 15 * 60000 = 900000
      // is taken off and the time is that of 2700000 ms. Fractions of a minute are dropped.
      if (it->is_number() && !a.contains("dt_inicio")) {
        const auto minutes = static_cast<std::int64_t>(it->get<double>());
        a["dt_inicio"] = local_datetime(now - minutes * 60'000);
      }
      // Erased even when unused, so a second call finds nothing to shift again.
      a.erase("minutos_atras");
    }
  }
}

}  // namespace quorvo::cloudsim
