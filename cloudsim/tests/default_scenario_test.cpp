/*
 * Checks the built-in demo scenario and the scenario format. The first tests pin the demo data to
 * the variety it must offer: different layouts, risks, councils and phases, a pregnant and an
 * elderly patient. The others cover resolving relative start times, refusing malformed scenarios
 * with a message, and converting to JSON and back without loss.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "actions.hpp"
#include "scenario.hpp"
#include "simulation.hpp"

namespace quorvo::cloudsim {
namespace {

TEST(DefaultScenario, EmbeddedTextParsesIntoTheDemoMunicipality) {
  // With false as the last argument, json::parse returns a discarded value on bad syntax and does
  // not throw, so it is left to parse_scenario to report broken text.
  auto parsed = parse_scenario(json::parse(default_scenario_text(), nullptr, false));
  ASSERT_TRUE(parsed) << parsed.error().message;
  const Scenario& s = parsed.value();
  const Tenant* demo = s.find("demo");
  ASSERT_NE(demo, nullptr);
  ASSERT_FALSE(demo->users.empty());
  EXPECT_EQ(demo->users[0].user, "operador");
  EXPECT_EQ(demo->users[0].pass, "demo123");
  EXPECT_EQ(demo->units,
            (std::vector<std::string>{"UBS Centro", "Centro de Saúde São José", "UBS Vila Nova"}));
  EXPECT_GE(s.tenants.size(), 2U);  // a second tenant for isolation tests
}

TEST(DefaultScenario, PanelsUseDifferentTemplatesAndCoverVideoAndCustomStyle) {
  const Scenario s = default_scenario();
  const Tenant& demo = *s.find("demo");
  std::map<std::string, json> by_slug;
  // Two panels with the same url_slug would share one map entry, so the size check below also
  // fails on a duplicate.
  for (const auto& p : demo.panels) by_slug[p["url_slug"].get<std::string>()] = complete_panel(p);
  ASSERT_EQ(by_slug.size(), 4U);
  EXPECT_EQ(by_slug["recepcao-centro"]["layout"], "HORIZONTAL");
  EXPECT_EQ(by_slug["recepcao-centro"]["unidade_saude"], "UBS Centro");
  EXPECT_EQ(by_slug["sao-jose"]["unidade_saude"], "Centro de Saúde São José");
  EXPECT_TRUE(true_like(by_slug["sao-jose"]["css_custom"]));
  EXPECT_EQ(as_text(&by_slug["vila-nova-video"]["mostrar_video"]), "1");
  EXPECT_TRUE(true_like(by_slug["vila-nova-video"]["video_url"]));
  EXPECT_FALSE(true_like(by_slug["geral"]["unidade_saude"]));
  std::set<std::string> layouts;
  for (auto& [slug, p] : by_slug) layouts.insert(p["layout"].get<std::string>());
  // Four panels and four layouts mean that no two panels share one.
  EXPECT_EQ(layouts.size(), 4U);
}

TEST(DefaultScenario, AttendancesExerciseRisksCouncilsAndPatients) {
  const Scenario s = default_scenario();
  const Tenant& demo = *s.find("demo");
  std::set<std::string> risks;
  std::set<std::string> types;
  bool pregnant = false;
  bool elderly = false;
  std::set<Phase> phases;
  for (const auto& a : demo.attendances) {
    risks.insert(as_text(member(a, "classificacao_risco")));
    types.insert(as_text(member(a, "tipo_atendimento")));
    // Status and risk are joined, so the word counts in either of them.
    pregnant = pregnant || (as_text(member(a, "status_atendimento")) +
                            as_text(member(a, "classificacao_risco")))
                                   .find("GESTANTE") != std::string::npos;
    // A record without idade counts as age 0, so not as elderly.
    elderly = elderly || a.value("idade", 0) >= 60;
    phases.insert(phase_of(as_text(member(a, "status_atendimento"))));
  }
  for (const char* r : {"VERMELHO", "LARANJA", "AMARELO", "VERDE", "AZUL", "NÃO CLASSIFICADO"})
    EXPECT_TRUE(risks.contains(r)) << r;
  for (const char* t : {"CRM", "COREN", "CRO", "CRF", "CRN", "CRESS", "Curativo", "Retorno"})
    EXPECT_TRUE(types.contains(t)) << t;
  EXPECT_TRUE(pregnant);
  EXPECT_TRUE(elderly);
  EXPECT_EQ(phases.size(), 4U);  // waiting, listening, in attendance, finished
  EXPECT_FALSE(demo.voice_rules.empty());
}

TEST(DefaultScenario, RelativeStartTimesBecomeLocalDateTimes) {
  Scenario s = default_scenario();
  // Changes s in place, hence the non-const copy. Only the shape of the result is checked below:
  // 19 characters with a T at index 10, as in 2026-03-04T09:15:00.
  resolve_relative_times(s, 1'800'000'000'000);
  for (const auto& a : s.find("demo")->attendances) {
    EXPECT_FALSE(a.contains("minutos_atras"));
    const std::string dt = as_text(member(a, "dt_inicio"));
    ASSERT_EQ(dt.size(), 19U) << dt;
    EXPECT_EQ(dt[10], 'T');
  }
}

TEST(ScenarioFormat, RejectsBrokenScenariosWithAReason) {
  // Each text is valid JSON, as json::parse would otherwise throw, so the refusal has to come from
  // parse_scenario. One row repeats a slug, which would make lookup by slug ambiguous.
  const char* broken[] = {
      R"([])",
      R"({})",
      R"({"clientes": {}})",
      R"({"clientes": [{"usuarios": []}]})",
      R"({"clientes": [{"slug": "a"}, {"slug": "a"}]})",
      R"({"clientes": [{"slug": "a", "usuarios": [{"user": "x"}]}]})",
      R"({"clientes": [{"slug": "a", "unidades": [1]}]})",
      R"({"clientes": [{"slug": "a", "paineis": [{"nome": "sem slug"}]}]})",
      R"({"clientes": [{"slug": "a", "atendimentos": {}}]})",
      R"({"clientes": [{"slug": "a", "profissionais": [{}]}]})",
  };
  for (const char* text : broken) {
    auto parsed = parse_scenario(json::parse(text));
    ASSERT_FALSE(parsed) << text;
    EXPECT_FALSE(parsed.error().message.empty()) << text;
  }
}

TEST(ScenarioFormat, RoundTripsThroughItsJsonForm) {
  const Scenario s = default_scenario();
  auto again = parse_scenario(scenario_to_json(s));
  ASSERT_TRUE(again) << again.error().message;
  // Both sides are compared in JSON form, so a new scenario field is covered only once
  // scenario_to_json writes it.
  EXPECT_EQ(scenario_to_json(again.value()), scenario_to_json(s));
}

}  // namespace
}  // namespace quorvo::cloudsim
