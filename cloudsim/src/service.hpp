// The stand-in service's whole state behind one mutex: the scenario in force,
// history uploads, fault rules, the request log and the simulation. Both the
// HTTP layer and the tests talk to it through plain calls.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>

#include "actions.hpp"
#include "answer_cache.hpp"
#include "faults.hpp"
#include "request_log.hpp"
#include "simulation.hpp"

namespace quorvo::cloudsim {

using Clock = std::function<std::int64_t()>;

struct ServiceConfig {
  Scenario scenario;  // as loaded; relative times are resolved at every reset
  std::uint64_t seed = 1;
  bool paused = false;  // simulation paused at start and after every reset
  Clock clock = now_ms;
};

class Service {
 public:
  explicit Service(ServiceConfig cfg);

  // One request to a service endpoint: parse, fault rules, action, log.
  HttpReply handle(Endpoint e, const std::string& body);

  // A request refused before it reached an action (too large, wrong method);
  // logged like the others.
  HttpReply refuse(const std::string& path, int status, const std::string& message);

  // One step of the living simulation, unless paused (called by the pacer).
  void tick();

  // Control interface; each returns the JSON answer ({"ok":...}).
  json reset();
  // A user's pass given as "***" (as get_scenario masks it) keeps the pass
  // that user has now, so a scenario read and sent back stays the same.
  json set_scenario(const json& doc);
  // Passwords are masked unless `with_secrets`.
  json get_scenario(bool with_secrets = false) const;
  json set_attendances(const json& body);
  json patch_attendance(const json& body);
  // {"slug", "atendimentos": N, "unidades": U, "semente"?}: the tenant's
  // attendances become a made-up day of N records over U units.
  json generate_city_day(const json& body);
  json simulation(const json& body);
  json add_faults(const json& body);
  json clear_faults();
  json requests() const;
  json clear_requests();
  json history() const;

  // Every user of every tenant with its password, for the start-up banner.
  std::string banner() const;

 private:
  void reset_locked();
  // The scenario's data changed under the lock: cached answers are stale.
  void data_changed() { answers_.invalidate(); }

  std::counting_semaphore<4> large_bodies_{4};  // large bodies handled at once
  mutable std::mutex mu_;
  ServiceConfig cfg_;
  World world_;
  AnswerCache answers_;
  FaultSet faults_;
  RequestLog log_;
  Simulation sim_;
  bool paused_;
};

}  // namespace quorvo::cloudsim
