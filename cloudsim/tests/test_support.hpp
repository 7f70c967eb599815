// Small builders shared by the cloudsim tests.
#pragma once

#include "scenario.hpp"

namespace quorvo::cloudsim::testing {

// A tenant "t1" (user ana / senha1) with two units, two panels, one rule and
// three attendances; a tenant "t2" (user ana / senha2) for isolation.
inline Scenario small_scenario() {
  // The data varies on purpose-relevant points that tests can lean on: ids come as numbers and as
  // a text, two attendances have a fixed start while the third has minutes ago, and the user name
  // ana exists in both tenants with different passwords. Simulation is switched off for t2, which
  // the test of inactive tenants needs. Changing a slug, a status or that switch changes what the
  // tests check.
  auto s = parse_scenario(json::parse(R"({
    "nome": "teste",
    "clientes": [
      {"slug": "t1", "municipio": "Município Um",
       "usuarios": [{"user": "ana", "pass": "senha1"}, {"user": "bia", "pass": "outra"}],
       "unidades": ["UBS Centro", "Centro de Saúde São José"],
       "paineis": [{"url_slug": "p1", "nome": "Painel Um", "unidade_saude": "UBS Centro",
                    "layout": "VERTICAL", "extra": 1},
                   {"url_slug": "p2", "nome": "Painel Dois"}],
       "regras_voz": [{"cbo": "COREN", "frase": "{nome} ao {destino}", "id": 9}],
       "profissionais": [
         {"nome": "Enf. Ana", "tipo_atendimento": "COREN", "cbo": "ENFERMEIRO", "escuta": true},
         {"nome": "Dr. Davi", "tipo_atendimento": "CRM", "cbo": "MÉDICO CLÍNICO"}],
       "atendimentos": [
         {"id_atendimento": 1, "nome_paciente": "Ana", "status_atendimento": "AGUARDANDO",
          "unidade_saude": "UBS Centro", "dt_inicio": "2026-01-02T08:30:00"},
         {"id_atendimento": "2", "nome_paciente": "Bruno", "status_atendimento": "EM ATENDIMENTO",
          "unidade_saude": "UBS Centro", "dt_inicio": "2026-01-02T08:00:00"},
         {"id_atendimento": 3, "nome_paciente": "Célia", "status_atendimento": "AGUARDANDO",
          "unidade_saude": "Centro de Saúde São José", "minutos_atras": 10}]},
      {"slug": "t2", "usuarios": [{"user": "ana", "pass": "senha2"}],
       "unidades": ["UBS Dois"], "simulacao": {"ativa": false},
       "atendimentos": [{"id_atendimento": 7, "status_atendimento": "AGUARDANDO"}]}
    ]})"));
  // A literal that fails to parse gives an empty Scenario, without t1 or t2, so look here first
  // when those tenants are missing.
  return s ? s.value() : Scenario{};
}

}  // namespace quorvo::cloudsim::testing
