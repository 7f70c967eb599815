#include "faults.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quorvo::cloudsim {

namespace {

constexpr std::pair<FaultMode, const char*> kModes[] = {
    {FaultMode::Latencia, "latencia"},
    {FaultMode::Status, "status"},
    {FaultMode::NaoJson, "nao_json"},
    {FaultMode::Vazio, "vazio"},
    {FaultMode::Null, "null"},
    {FaultMode::Derrubar, "derrubar"},
    {FaultMode::SemSuccess, "sem_success"},
    {FaultMode::SuccessFalse, "success_false"},
    {FaultMode::SemMembros, "sem_membros"},
};

constexpr int kMaxLatenciaMs = 120'000;

// The members that carry an action's data.
constexpr const char* kDataMembers[] = {"slug", "data", "dados", "paineis", "painel"};

core::Status read_optional_text(const json& j, const char* key, std::optional<std::string>& out) {
  const json* m = member(j, key);
  if (m == nullptr || m->is_null()) return core::success();
  if (!m->is_string()) return core::failure(std::string(key) + " deve ser texto ou null");
  out = m->get<std::string>();
  return core::success();
}

core::Status read_int(const json& j, const char* key, int lo, int hi, int& out) {
  const json* m = member(j, key);
  if (m == nullptr || m->is_null()) return core::success();
  if (!m->is_number_integer() || m->get<std::int64_t>() < lo || m->get<std::int64_t>() > hi)
    return core::failure(std::string(key) + " deve ser um inteiro entre " + std::to_string(lo) +
                         " e " + std::to_string(hi));
  out = m->get<int>();
  return core::success();
}

bool matches(const std::optional<std::string>& want, const std::string* have) {
  return !want || (have != nullptr && *want == *have);
}

}  // namespace

const char* fault_mode_name(FaultMode m) {
  for (const auto& [mode, name] : kModes)
    if (mode == m) return name;
  return "?";
}

core::Result<FaultRule> parse_fault(const json& j) {
  if (!j.is_object()) return core::failure("cada falha deve ser um objeto");
  FaultRule r;
  const std::string* modo = string_member(j, "modo");
  if (modo == nullptr) return core::failure("modo ausente");
  auto it = std::find_if(std::begin(kModes), std::end(kModes),
                         [&](const auto& p) { return *modo == p.second; });
  if (it == std::end(kModes)) return core::failure("modo desconhecido: " + *modo);
  r.modo = it->first;
  for (auto [key, out] : {std::pair{"endpoint", &r.endpoint}, std::pair{"acao", &r.acao},
                          std::pair{"tipo", &r.tipo}}) {
    if (auto read = read_optional_text(j, key, *out); !read) return read.error();
  }
  if (r.endpoint && *r.endpoint != "api.php" && *r.endpoint != "sincronizar.php")
    return core::failure("endpoint deve ser api.php, sincronizar.php ou null");
  int vezes = -1;
  for (auto [key, lo, hi, out] :
       {std::tuple{"latencia_ms", 0, kMaxLatenciaMs, &r.latencia_ms},
        std::tuple{"status", 100, 599, &r.status}, std::tuple{"vezes", 1, 1'000'000'000, &vezes}}) {
    if (auto read = read_int(j, key, lo, hi, *out); !read) return read.error();
  }
  if (const json* corpo = member(j, "corpo")) r.corpo = *corpo;
  if (vezes > 0) r.vezes = vezes;
  return r;
}

json fault_to_json(const FaultRule& r) {
  auto opt = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
  return json{{"endpoint", opt(r.endpoint)},
              {"acao", opt(r.acao)},
              {"tipo", opt(r.tipo)},
              {"modo", fault_mode_name(r.modo)},
              {"latencia_ms", r.latencia_ms},
              {"status", r.status},
              {"corpo", r.corpo},
              {"vezes", r.vezes ? json(*r.vezes) : json(nullptr)}};
}

FaultPlan FaultSet::take(const std::string& endpoint, const std::string* acao,
                         const std::string* tipo) {
  FaultPlan plan;
  for (auto& r : rules_) {
    if (!matches(r.endpoint, &endpoint) || !matches(r.acao, acao) || !matches(r.tipo, tipo))
      continue;
    if (r.modo == FaultMode::Latencia) {
      plan.latencia_ms = std::min(kMaxLatenciaMs, plan.latencia_ms + r.latencia_ms);
    } else if (plan.falha) {
      continue;  // only the first non-latency rule applies, and only it is used up
    } else {
      plan.falha = r;
    }
    if (r.vezes) --*r.vezes;
  }
  std::erase_if(rules_, [](const FaultRule& r) { return r.vezes && *r.vezes <= 0; });
  return plan;
}

json FaultSet::to_json() const {
  json out = json::array();
  for (const auto& r : rules_) out.push_back(fault_to_json(r));
  return out;
}

HttpReply apply_fault(const std::optional<FaultRule>& rule, const json& normal) {
  HttpReply reply;
  json answer = normal;
  if (rule) {
    switch (rule->modo) {
      case FaultMode::Latencia:
        break;
      case FaultMode::Status:
        reply.status = rule->status;
        answer = rule->corpo.is_null()
                     ? json{{"success", false}, {"error", "Erro interno simulado"}}
                     : rule->corpo;
        break;
      case FaultMode::NaoJson:
        reply.content_type = "text/html; charset=utf-8";
        reply.body = "<html>erro</html>";
        return reply;
      case FaultMode::Vazio:
        reply.body.clear();
        return reply;
      case FaultMode::Null:
        answer = nullptr;
        break;
      case FaultMode::Derrubar:
        reply.drop = true;
        return reply;
      case FaultMode::SemSuccess:
        if (answer.is_object()) answer.erase("success");
        break;
      case FaultMode::SuccessFalse:
        if (answer.is_object()) answer["success"] = false;
        break;
      case FaultMode::SemMembros:
        if (answer.is_object()) {
          for (const char* m : kDataMembers) answer.erase(m);
          answer["success"] = true;
        }
        break;
    }
  }
  reply.body = dump_json(answer);
  return reply;
}

}  // namespace quorvo::cloudsim
