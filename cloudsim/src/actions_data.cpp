/*
 * Answers the requests that read a tenant's units, attendances and voice rules. Both actions check
 * the required members first, then look up the tenant, then build the answer from the stored
 * scenario without changing it. The same unit is written as `no_unidade_saude` by one action and
 * as `nome` by the other.
 */
#include "actions.hpp"

namespace quorvo::cloudsim {

namespace {

json unit_records(const Tenant& t) {
  json out = json::array();
  for (const auto& u : t.units) out.push_back({{"no_unidade_saude", u}});
  return out;
}

// Voice rules as the service answers them: the rule's cbo and frase. Stored
// rules that are not records are sent as they are, like the service would
// relay a broken row.
json voice_rules(const Tenant& t) {
  json out = json::array();
  for (const auto& r : t.voice_rules) {
    if (!r.is_object()) {
      out.push_back(r);
      continue;
    }
    json rule = json::object();
    // A member the stored rule lacks is left out of the answer, not sent as null; other members of
    // the rule are dropped.
    if (const json* cbo = member(r, "cbo")) rule["cbo"] = *cbo;
    if (const json* phrase = member(r, "frase")) rule["frase"] = *phrase;
    out.push_back(std::move(rule));
  }
  return out;
}

}  // namespace

json action_ler_dados_painel(const json& req, const Scenario& s, Endpoint e) {
  const std::string* slug = string_member(req, "slug");
  const std::string* type = string_member(req, "tipo");
  if (slug == nullptr) return missing_member("slug");
  if (type == nullptr) return missing_member("tipo");
  const Tenant* t = s.find(*slug);
  if (t == nullptr) return error_answer(kTenantNotFound);
  if (*type == "UNIDADES") return json{{"success", true}, {"data", unit_records(*t)}};
  if (*type == "ATENDIMENTOS") return json{{"success", true}, {"data", t->attendances}};
  // On the legacy endpoint this type falls through to the unknown-type answer below.
  if (*type == "VOZ_CBO_REGRAS" && e == Endpoint::kApi)
    return json{{"success", true}, {"data", voice_rules(*t)}};
  return error_answer("Tipo de dado desconhecido: " + *type);
}

json action_dados_sincronizados(const json& req, const Scenario& s) {
  const std::string* slug = string_member(req, "slug");
  if (slug == nullptr) return missing_member("slug");
  const Tenant* t = s.find(*slug);
  if (t == nullptr) return error_answer(kTenantNotFound);
  json units = json::array();
  for (const auto& u : t->units) units.push_back({{"nome", u}});
  json attendances = to_alternative_form(t->attendances);
  // Counts what is really sent: to_alternative_form skips entries that are not objects, so three
  // stored entries with one broken give "2 atendimentos". The text must be built before the list
  // is moved into the answer.
  std::string msg = std::to_string(attendances.size()) + " atendimentos e " +
                    std::to_string(units.size()) + " unidades sincronizados";
  return json{{"success", true},
              {"dados", {{"atendimentos", std::move(attendances)}, {"unidades", units}}},
              {"msg", msg}};
}

}  // namespace quorvo::cloudsim
