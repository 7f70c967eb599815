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
  std::string name;
  std::string attendance_type;  // council acronym, or free text
  std::string cbo;
  std::string place;
  std::string destination;
  std::vector<std::string> units;  // empty: works in every unit
  bool listening = false;          // does initial listening
};

struct SimConfig {
  bool active = true;
  double arrival = 0.5;    // chance of an arrival per step
  double call = 0.45;      // chance per unit and step of a call
  double leaving = 0.02;   // chance per waiting patient and step of leaving
  int max_active = 24;     // no arrivals while this many are unfinished
  int keep_finished = 12;  // steps a finished record stays listed
  // Arrivals come in waves, as in a real morning: the arrival chance swings
  // by this fraction of itself around `arrival` over `wave_steps` steps
  // (0: steady), so the queue grows and shrinks.
  int wave_steps = 0;
  double wave_amplitude = 0.0;
};

struct Tenant {
  std::string slug;
  std::string municipality;
  std::vector<User> users;
  std::vector<std::string> units;
  json panels = json::array();       // panel configurations, stored as given
  json voice_rules = json::array();  // voice rules, stored as given
  json attendances = json::array();  // canonical records, stored as given
  std::vector<Professional> professionals;
  SimConfig simulation;
};

struct Scenario {
  std::string name;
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
