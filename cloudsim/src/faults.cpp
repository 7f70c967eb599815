/*
 * Reads fault rules from JSON, picks the ones that apply to a request and bends the normal answer
 * accordingly. parse_fault checks a rule before it can enter a FaultSet; take then matches the
 * rules in insertion order, uses them up and returns a FaultPlan. apply_fault builds the reply
 * from the plan's fault, while the plan's latency is left for the caller to carry over.
 */
#include "faults.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quorvo::cloudsim {

namespace {

// Read in both directions, by parse_fault and fault_mode_name. A mode without an entry here cannot
// be requested and is printed as "?".
constexpr std::pair<FaultMode, const char*> kModes[] = {
    {FaultMode::kLatency, "latencia"},
    {FaultMode::kStatus, "status"},
    {FaultMode::kNotJson, "nao_json"},
    {FaultMode::kEmpty, "vazio"},
    {FaultMode::kNull, "null"},
    {FaultMode::kDrop, "derrubar"},
    {FaultMode::kNoSuccess, "sem_success"},
    {FaultMode::kSuccessFalse, "success_false"},
    {FaultMode::kNoDataMembers, "sem_membros"},
};

// Bounds a single rule's latency and also the sum that take builds from several rules.
constexpr int kMaxLatencyMs = 120'000;

// The members that carry an action's data.
constexpr const char* kDataMembers[] = {"slug", "data", "dados", "paineis", "painel"};

// An absent member and an explicit null both succeed and leave `out` as it was, so the caller's
// default stands.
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
  // The range is checked at 64 bits before narrowing to int, so 3000000000 is refused instead of
  // wrapping. A float such as 5.0 is refused too.
  if (!m->is_number_integer() || m->get<std::int64_t>() < lo || m->get<std::int64_t>() > hi)
    return core::failure(std::string(key) + " deve ser um inteiro entre " + std::to_string(lo) +
                         " e " + std::to_string(hi));
  out = m->get<int>();
  return core::success();
}

// An unset `want` matches everything, even a request without the field; a set one never matches a
// null `have`.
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
  const std::string* mode = string_member(j, "modo");
  if (mode == nullptr) return core::failure("modo ausente");
  auto it = std::find_if(std::begin(kModes), std::end(kModes),
                         [&](const auto& p) { return *mode == p.second; });
  if (it == std::end(kModes)) return core::failure("modo desconhecido: " + *mode);
  r.mode = it->first;
  // Each pointer leads into `r`, so a successful read fills the rule directly; the first bad
  // member ends the parse.
  for (auto [key, out] : {std::pair{"endpoint", &r.endpoint}, std::pair{"acao", &r.action},
                          std::pair{"tipo", &r.type}}) {
    if (auto read = read_optional_text(j, key, *out); !read) return read.error();
  }
  if (r.endpoint && *r.endpoint != "api.php" && *r.endpoint != "sincronizar.php")
    return core::failure("endpoint deve ser api.php, sincronizar.php ou null");
  // -1 stands for an absent "vezes": read_int accepts only 1 and up, so a given count cannot be
  // mistaken for it.
  int times = -1;
  for (auto [key, lo, hi, out] :
       {std::tuple{"latencia_ms", 0, kMaxLatencyMs, &r.latency_ms},
        std::tuple{"status", 100, 599, &r.status}, std::tuple{"vezes", 1, 1'000'000'000, &times}}) {
    if (auto read = read_int(j, key, lo, hi, *out); !read) return read.error();
  }
  if (const json* body = member(j, "corpo")) r.body = *body;
  if (times > 0) r.times = times;
  return r;
}

// Uses the member names parse_fault reads, with null for what is unset, so a parsed rule can be
// fed back in. "vezes" shows the uses left, because take counts down in place.
json fault_to_json(const FaultRule& r) {
  auto opt = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
  return json{{"endpoint", opt(r.endpoint)},
              {"acao", opt(r.action)},
              {"tipo", opt(r.type)},
              {"modo", fault_mode_name(r.mode)},
              {"latencia_ms", r.latency_ms},
              {"status", r.status},
              {"corpo", r.body},
              {"vezes", r.times ? json(*r.times) : json(nullptr)}};
}

// With rules latency 100, status 503, latency 50 and empty, all matching, the plan gets 150 ms and
// the 503. The empty rule keeps its count and can act on a later request once the 503 rule is used
// up.
FaultPlan FaultSet::take(const std::string& endpoint, const std::string* action,
                         const std::string* type) {
  FaultPlan plan;
  for (auto& r : rules_) {
    if (!matches(r.endpoint, &endpoint) || !matches(r.action, action) || !matches(r.type, type))
      continue;
    if (r.mode == FaultMode::kLatency) {
      plan.latency_ms = std::min(kMaxLatencyMs, plan.latency_ms + r.latency_ms);
    } else if (plan.fault) {
      continue;  // only the first non-latency rule applies, and only it is used up
    } else {
      plan.fault = r;
    }
    if (r.times) --*r.times;
  }
  // Spent rules go only after the loop, since erasing inside it would invalidate its iterators.
  // Rules without a count stay until cleared.
  std::erase_if(rules_, [](const FaultRule& r) { return r.times && *r.times <= 0; });
  return plan;
}

json FaultSet::to_json() const {
  json out = json::array();
  for (const auto& r : rules_) out.push_back(fault_to_json(r));
  return out;
}

// Modes that only alter the JSON break out of the switch and are serialized at the end; those that
// need a raw body, or none, return early. Unless the status mode sets another, the status stays
// 200, so the caller must check `drop` before using it.
HttpReply apply_fault(const std::optional<FaultRule>& rule, const json& normal) {
  HttpReply reply;
  json answer = normal;
  if (rule) {
    switch (rule->mode) {
      case FaultMode::kLatency:
        break;
      case FaultMode::kStatus:
        reply.status = rule->status;
        // The rule's own body replaces the normal answer whole; nothing is merged.
        answer = rule->body.is_null() ? json{{"success", false}, {"error", "Erro interno simulado"}}
                                      : rule->body;
        break;
      case FaultMode::kNotJson:
        reply.content_type = "text/html; charset=utf-8";
        reply.body = "<html>erro</html>";
        return reply;
      case FaultMode::kEmpty:
        reply.body.clear();
        return reply;
      case FaultMode::kNull:
        answer = nullptr;
        break;
      case FaultMode::kDrop:
        reply.drop = true;
        return reply;
      case FaultMode::kNoSuccess:
        // The object check matters here and below: erasing by key or indexing by name throws on a
        // JSON array.
        if (answer.is_object()) answer.erase("success");
        break;
      case FaultMode::kSuccessFalse:
        if (answer.is_object()) answer["success"] = false;
        break;
      case FaultMode::kNoDataMembers:
        if (answer.is_object()) {
          // Leaves an answer that claims success but lacks its data: {"success": true, "data":
          // [1]} becomes {"success": true}.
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
