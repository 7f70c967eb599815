// The living waiting room: patients arrive, go through initial listening,
// wait, are called and finish. Seeded and deterministic for a given seed;
// the clock only stamps arrival times.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "scenario.hpp"

namespace quorvo::cloudsim {

// Statuses written by the simulation.
inline constexpr const char* kStatusWaiting = "AGUARDANDO";
inline constexpr const char* kStatusWaitingPregnant = "AGUARDANDO - GESTANTE";
inline constexpr const char* kStatusListening = "EM ESCUTA";
inline constexpr const char* kStatusInService = "EM ATENDIMENTO";
inline constexpr const char* kStatusDone = "ATENDIMENTO REALIZADO";
inline constexpr const char* kStatusDidNotWait = "NÃO AGUARDOU ATENDIMENTO";
inline constexpr const char* kStatusGaveUp = "DESISTIU";

enum class Phase { kWaiting, kListening, kInService, kFinished, kOther };

// The chance of an arrival at step `step`: `arrival`, swung by the wave.
double arrival_chance(const SimConfig& c, std::uint64_t step);

// Phase of a status text (trimmed, upper-cased, accents of Latin-1 letters too).
Phase phase_of(const std::string& status);

class Simulation {
 public:
  explicit Simulation(std::uint64_t seed) : rng_(seed) {}

  // Forgets everything and starts again from `seed`.
  void reset(std::uint64_t seed);

  // Advances every tenant whose simulation is active by one step.
  void step(Scenario& s, std::int64_t now_ms);

  std::uint64_t steps() const { return steps_; }

 private:
  struct Track {
    bool listened = false;    // initial listening done
    bool pregnant = false;    // keeps the pregnancy mark through the visit
    std::uint64_t since = 0;  // step the current status began
    std::string status;       // status seen at that step
  };

  void step_tenant(Tenant& t, std::int64_t now_ms);
  void advance_record(Tenant& t, json& rec, Track& tr);
  void call_next(Tenant& t, const std::string& unit);
  void arrive(Tenant& t, std::int64_t now_ms);
  void assign_professional(const Tenant& t, json& rec, bool listening);
  void assign_risk(json& rec, bool pregnant);
  Track& track(const Tenant& t, const json& rec);

  double uniform();
  int range(int lo, int hi);  // inclusive
  template <class C>
  const auto& pick(const C& c) {
    return c[static_cast<std::size_t>(range(0, static_cast<int>(std::size(c)) - 1))];
  }

  std::mt19937_64 rng_;
  std::uint64_t steps_ = 0;
  std::map<std::string, Track> tracks_;        // key: slug + "\n" + id
  std::map<std::string, long long> next_ids_;  // per tenant slug
};

}  // namespace quorvo::cloudsim
