/*
 * Exercises simulated faults in three steps: parse_fault turns JSON into a rule or an error, a
 * FaultSet picks the rules that apply to a request, and apply_fault turns the normal reply into
 * the faulty one. Taking a plan uses up limited rules, so the set is stateful and the order of
 * calls matters. Latency travels separately from the one other fault a plan can hold.
 */
#include "faults.hpp"

#include <gtest/gtest.h>

namespace quorvo::cloudsim {
namespace {

// ASSERT macros need a function returning void, so a bad rule is recorded with EXPECT and a
// default FaultRule lets the test go on.
FaultRule rule(const char* text) {
  auto r = parse_fault(json::parse(text));
  EXPECT_TRUE(r) << r.error().message;
  return r ? r.value() : FaultRule{};
}

TEST(Faults, EachModeShapesTheReply) {
  const json normal = {{"success", true}, {"data", {1, 2}}, {"msg", "ok"}};
  struct Case {
    const char* rule;
    int status;
    const char* body;
    bool drop;
  };
  // derrubar and vazio both give status 200 with no text; only the drop flag tells them apart.
  // sem_membros removes data but leaves msg and success, and latencia leaves the reply alone.
  const Case cases[] = {
      {R"({"modo":"latencia","latencia_ms":5})", 200, R"({"data":[1,2],"msg":"ok","success":true})",
       false},
      {R"({"modo":"status","status":503})", 503,
       R"({"error":"Erro interno simulado","success":false})", false},
      {R"({"modo":"status","status":500,"corpo":{"msg":"só msg"}})", 500, R"({"msg":"só msg"})",
       false},
      {R"({"modo":"nao_json"})", 200, "<html>erro</html>", false},
      {R"({"modo":"vazio"})", 200, "", false},
      {R"({"modo":"null"})", 200, "null", false},
      {R"({"modo":"derrubar"})", 200, "", true},
      {R"({"modo":"sem_success"})", 200, R"({"data":[1,2],"msg":"ok"})", false},
      {R"({"modo":"success_false"})", 200, R"({"data":[1,2],"msg":"ok","success":false})", false},
      {R"({"modo":"sem_membros"})", 200, R"({"msg":"ok","success":true})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const HttpReply r = apply_fault(rule(c.rule), normal);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.drop, c.drop);
  }
  EXPECT_EQ(apply_fault(std::nullopt, normal).body, R"({"data":[1,2],"msg":"ok","success":true})");
}

TEST(Faults, RulesMatchByEndpointActionAndTypeAndExpire) {
  FaultSet set;
  set.add(rule(R"({"endpoint":"api.php","acao":"LER_DADOS_PAINEL","tipo":"ATENDIMENTOS",
                   "modo":"vazio","vezes":2})"));
  // Null matches anything, and without vezes the rule does not run out, so it answers whenever the
  // first rule does not.
  set.add(rule(R"({"endpoint":null,"acao":null,"modo":"null"})"));
  const std::string read_panel = "LER_DADOS_PAINEL";
  const std::string attendances = "ATENDIMENTOS";
  const std::string units = "UNIDADES";

  // Each call takes from the set, so the checks below depend on one another: the two that do not
  // match leave the count of 2 intact, the next two spend it, and the fifth falls through to the
  // second rule.
  auto mode = [&](const char* ep, const std::string* action, const std::string* type) {
    FaultPlan p = set.take(ep, action, type);
    return p.fault ? std::string(fault_mode_name(p.fault->mode)) : std::string("-");
  };
  EXPECT_EQ(mode("api.php", &read_panel, &units), "null");  // other type: the catch-all rule
  EXPECT_EQ(mode("sincronizar.php", &read_panel, &attendances), "null");
  EXPECT_EQ(mode("api.php", &read_panel, &attendances), "vazio");
  EXPECT_EQ(mode("api.php", &read_panel, &attendances), "vazio");
  EXPECT_EQ(mode("api.php", &read_panel, &attendances), "null");  // used up
  EXPECT_EQ(mode("api.php", nullptr, nullptr), "null");
  set.clear();
  EXPECT_EQ(mode("api.php", &read_panel, &attendances), "-");
}

TEST(Faults, LatencyAddsUpAndOnlyTheFirstOtherRuleIsUsed) {
  FaultSet set;
  set.add(rule(R"({"modo":"latencia","latencia_ms":100,"vezes":1})"));
  set.add(rule(R"({"modo":"latencia","latencia_ms":50})"));
  set.add(rule(R"({"modo":"status","vezes":1})"));
  set.add(rule(R"({"modo":"vazio","vezes":1})"));
  FaultPlan first = set.take("api.php", nullptr, nullptr);
  // Both delays apply: 100 + 50 = 150 ms. The 100 ms rule has vezes 1, so the second request is
  // left with 50.
  EXPECT_EQ(first.latency_ms, 150);
  ASSERT_TRUE(first.fault);
  EXPECT_EQ(first.fault->mode, FaultMode::kStatus);
  FaultPlan second = set.take("api.php", nullptr, nullptr);
  EXPECT_EQ(second.latency_ms, 50);
  ASSERT_TRUE(second.fault);
  EXPECT_EQ(second.fault->mode, FaultMode::kEmpty);  // was not used up by the first request
  // What remains is the 50 ms rule, the one without vezes; the other three are spent.
  EXPECT_EQ(set.to_json().size(), 1U);
}

TEST(Faults, InvalidRulesAreRefusedWithAReason) {
  // Valid JSON throughout, so parse_fault itself must refuse. vezes 0 is one below the smallest
  // count accepted above, and a status given as a string is not converted.
  const char* bad[] = {
      R"([])",
      R"({})",
      R"({"modo":"explodir"})",
      R"({"modo":"status","status":99})",
      R"({"modo":"status","status":"500"})",
      R"({"modo":"latencia","latencia_ms":-1})",
      R"({"modo":"latencia","latencia_ms":999999999})",
      R"({"modo":"vazio","endpoint":"outro.php"})",
      R"({"modo":"vazio","acao":5})",
      R"({"modo":"vazio","vezes":0})",
  };
  for (const char* text : bad) {
    auto r = parse_fault(json::parse(text));
    ASSERT_FALSE(r) << text;
    EXPECT_FALSE(r.error().message.empty()) << text;
  }
}

}  // namespace
}  // namespace quorvo::cloudsim
