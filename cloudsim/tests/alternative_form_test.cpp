/*
 * Feeds JSON straight to to_alternative_form and compares the result as parsed JSON, so spacing
 * and member order are irrelevant. One complete record fixes the name mapping; a table of odd
 * inputs fixes what is skipped, dropped or relayed.
 */
#include <gtest/gtest.h>

#include "actions.hpp"

namespace quorvo::cloudsim {
namespace {

TEST(AlternativeForm, RenamesMembersAndKeepsTheDayOnly) {
  const json canonical = json::parse(R"([{
    "id_atendimento": 42, "nome_paciente": "Conceição", "nome_profissional": "Dra. Íris",
    "cbo": "MÉDICO", "unidade_saude": "UBS Centro", "status_atendimento": "EM ATENDIMENTO",
    "tipo_atendimento": "CRM", "local_atendimento": "Sala 1", "classificacao_risco": "VERDE",
    "prioridade_risco": 2, "idade": 70, "sexo": "F", "destino": "", "dt_inicio": "2026-03-04T09:15:00",
    "extra": "not relayed"}])");
  // dt_inicio 2026-03-04T09:15:00 becomes data 2026-03-04, the part before the T. The unmapped
  // extra is dropped, whereas the empty destino stays.
  EXPECT_EQ(to_alternative_form(canonical), json::parse(R"([{
    "id": 42, "paciente_nome": "Conceição", "profissional_nome": "Dra. Íris", "cbo": "MÉDICO",
    "unidade_nome": "UBS Centro", "status": "EM ATENDIMENTO", "tipo_atendimento": "CRM",
    "local_atendimento": "Sala 1", "classificacao_risco": "VERDE", "prioridade_risco": 2,
    "idade": 70, "sexo": "F", "destino": "", "data": "2026-03-04"}])"));
}

TEST(AlternativeForm, OddRecordsAreSkippedOrPassedThrough) {
  struct Case {
    const char* canonical;
    const char* alternative;
  };
  // A numeric dt_inicio is dropped but its record remains as an empty object, unlike elements that
  // are not objects.
  const Case cases[] = {
      // Elements that are not records are skipped, as the service's table view does.
      {R"([null, 5, "x", [], {"id_atendimento": 1}])", R"([{"id": 1}])"},
      // Absent members stay absent; nulls are relayed.
      {R"([{"nome_paciente": null}])", R"([{"paciente_nome": null}])"},
      // A start without a date is relayed under its own name.
      {R"([{"dt_inicio": "ontem"}])", R"([{"dt_inicio": "ontem"}])"},
      {R"([{"dt_inicio": 17}])", R"([{}])"},
      {R"([])", R"([])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.canonical);
    EXPECT_EQ(to_alternative_form(json::parse(c.canonical)), json::parse(c.alternative));
  }
  // Input that is not an array gives an empty array, not an error.
  EXPECT_EQ(to_alternative_form(json::object()), json::array());
}

}  // namespace
}  // namespace quorvo::cloudsim
