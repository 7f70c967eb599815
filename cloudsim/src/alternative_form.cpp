// The synchronised-tables view of the service names the attendance members
// differently and carries only the date of arrival.
#include "actions.hpp"

namespace quorvo::cloudsim {

namespace {

// Canonical member → member name of the alternative form.
constexpr std::pair<const char*, const char*> kRenames[] = {
    {"id_atendimento", "id"},
    {"nome_paciente", "paciente_nome"},
    {"nome_profissional", "profissional_nome"},
    {"cbo", "cbo"},
    {"unidade_saude", "unidade_nome"},
    {"status_atendimento", "status"},
    {"tipo_atendimento", "tipo_atendimento"},
    {"local_atendimento", "local_atendimento"},
    {"classificacao_risco", "classificacao_risco"},
    {"prioridade_risco", "prioridade_risco"},
    {"idade", "idade"},
    {"sexo", "sexo"},
    {"destino", "destino"},
};

bool looks_like_date(const std::string& s) {
  if (s.size() < 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) return false;
  }
  return true;
}

json to_alternative(const json& rec) {
  json out = json::object();
  for (const auto& [from, to] : kRenames) {
    if (const json* v = member(rec, from)) out[to] = *v;
  }
  // The table keeps the day of arrival only; a start without a readable date
  // is passed on under its own name.
  if (const std::string* start = string_member(rec, "dt_inicio")) {
    if (looks_like_date(*start))
      out["data"] = start->substr(0, 10);
    else
      out["dt_inicio"] = *start;
  }
  return out;
}

}  // namespace

json to_alternative_form(const json& canonical_list) {
  json out = json::array();
  if (!canonical_list.is_array()) return out;
  for (const auto& rec : canonical_list) {
    if (rec.is_object()) out.push_back(to_alternative(rec));
  }
  return out;
}

}  // namespace quorvo::cloudsim
