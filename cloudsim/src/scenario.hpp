// A scenario: the tenants of the stand-in service with their users, units,
// panels, voice rules, professionals and attendances. Loaded from JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json_util.hpp"

namespace quorvo::cloudsim {

struct User {
  std::string user;
  std::string pass;
};

// Who the simulation calls: one professional of a unit (or of every unit).
struct Professional {
  std::string nome;
  std::string tipo_atendimento;  // council acronym, or free text
  std::string cbo;
  std::string local_atendimento;
  std::string destino;
  std::vector<std::string> unidades;  // empty: works in every unit
  bool escuta = false;                // does initial listening
};

struct SimConfig {
  bool ativa = true;
  double chegada = 0.5;         // chance of an arrival per step
  double chamada = 0.45;        // chance per unit and step of a call
  double desistencia = 0.02;    // chance per waiting patient and step of leaving
  int max_ativos = 24;          // no arrivals while this many are unfinished
  int manter_finalizados = 12;  // steps a finished record stays listed
  // Arrivals come in waves, as in a real morning: the arrival chance swings
  // by this fraction of itself around `chegada` over `onda_passos` steps
  // (0: steady), so the queue grows and shrinks.
  int onda_passos = 0;
  double onda_amplitude = 0.0;
};

struct Tenant {
  std::string slug;
  std::string municipio;
  std::vector<User> usuarios;
  std::vector<std::string> unidades;
  json paineis = json::array();       // panel configurations, stored as given
  json regras_voz = json::array();    // voice rules, stored as given
  json atendimentos = json::array();  // canonical records, stored as given
  std::vector<Professional> profissionais;
  SimConfig simulacao;
};

struct Scenario {
  std::string nome;
  std::vector<Tenant> tenants;

  Tenant* find(std::string_view slug);
  const Tenant* find(std::string_view slug) const;
};

// A scenario read from its JSON form, or why it is not one.
core::Result<Scenario> parse_scenario(const json& doc);

// The scenario in the form parse_scenario reads.
json scenario_to_json(const Scenario& s);

// The built-in demo municipality.
std::string_view default_scenario_text();
Scenario default_scenario();

// Attendances of a scenario file may give "minutos_atras" instead of
// "dt_inicio", so a demo always shows believable waiting times; this turns
// them into local date-times relative to `now_ms`.
void resolve_relative_times(Scenario& s, std::int64_t now_ms);

// Local date-time text YYYY-MM-DDTHH:MM:SS of an epoch time in milliseconds.
std::string local_datetime(std::int64_t epoch_ms);

}  // namespace quorvo::cloudsim
