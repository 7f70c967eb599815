/*
 * Steps simulated waiting rooms through many short intervals and checks what happens to their
 * attendance records. Time is an argument of step, so hours of simulated activity run without any
 * waiting, and a fixed start and seed make a run repeatable. The Scenario holds the records that
 * step changes in place, while the Simulation carries the seeded state and the step count from one
 * call to the next. Tests read the records again after a step and compare them with what they
 * remembered by attendance id. The pure helpers arrival_chance and phase_of are checked directly,
 * without a simulation.
 */
#include "simulation.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "options.hpp"
#include "test_support.hpp"

namespace quorvo::cloudsim {
namespace {

constexpr std::int64_t kNow = 1'800'000'000'000;
constexpr std::int64_t kStepMs = 3000;  // time between two steps in these tests

// Relative times are resolved against the fixed kNow rather than the clock, so separate calls give
// equal scenarios. The comparison of equal seeds depends on that.
Scenario demo() {
  Scenario s = default_scenario();
  resolve_relative_times(s, kNow);
  return s;
}

// Returns a reference into the scenario, so it shows the list as later steps leave it and must not
// outlive the scenario.
const json& demo_list(const Scenario& s) { return s.find("demo")->attendances; }

TEST(Simulation, SameSeedSameRunOtherSeedOtherRun) {
  Scenario a = demo();
  Scenario b = demo();
  Scenario c = demo();
  Simulation sa(7);
  Simulation sb(7);
  Simulation sc(8);
  for (int i = 0; i < 300; ++i) {
    sa.step(a, kNow + i * kStepMs);
    sb.step(b, kNow + i * kStepMs);
    sc.step(c, kNow + i * kStepMs);
  }
  EXPECT_EQ(demo_list(a), demo_list(b));
  EXPECT_NE(demo_list(a), demo_list(c));
  // A reset must leave nothing of the first 300 steps behind: the reused simulation has to match
  // one freshly built with seed 8.
  sa.reset(8);
  Scenario d = demo();
  for (int i = 0; i < 300; ++i) sa.step(d, kNow + i * kStepMs);
  EXPECT_EQ(demo_list(d), demo_list(c));
}

// Follows every attendance through a long run and checks each status change
// against the waiting-room flow.
TEST(Simulation, StatusChangesFollowTheWaitingRoomFlow) {
  // The pairs are (old status, new status). Finished statuses never stand on the left, so a
  // finished record that changes again fails, and listening leads back to waiting rather than
  // straight into service.
  const std::set<std::pair<std::string, std::string>> allowed = {
      {"AGUARDANDO", "EM ESCUTA"},
      {"AGUARDANDO", "EM ATENDIMENTO"},
      {"AGUARDANDO", "NÃO AGUARDOU ATENDIMENTO"},
      {"AGUARDANDO - GESTANTE", "EM ESCUTA"},
      {"AGUARDANDO - GESTANTE", "EM ATENDIMENTO"},
      {"AGUARDANDO - GESTANTE", "NÃO AGUARDOU ATENDIMENTO"},
      {"EM ESCUTA", "AGUARDANDO"},
      {"EM ESCUTA", "AGUARDANDO - GESTANTE"},
      {"EM ATENDIMENTO", "ATENDIMENTO REALIZADO"},
      {"EM ATENDIMENTO", "DESISTIU"},
  };
  Scenario s = demo();
  Simulation sim(1);
  std::map<std::string, std::string> last;
  std::set<std::string> seen_status;
  std::map<std::string, int> listening_count;
  for (int i = 0; i < 3000; ++i) {
    sim.step(s, kNow + i * kStepMs);
    for (const auto& rec : demo_list(s)) {
      const std::string id = as_text(member(rec, "id_atendimento"));
      const std::string st = as_text(member(rec, "status_atendimento"));
      seen_status.insert(st);
      auto it = last.find(id);
      if (it == last.end()) {
        // After the first step the list may still show records from the starting scenario, in
        // whatever status they were given. Only ids first seen later count as arrivals, which must
        // start out waiting.
        if (i > 0) {
          EXPECT_TRUE(st == "AGUARDANDO" || st == "AGUARDANDO - GESTANTE") << "arrived as " << st;
        }
      } else if (it->second != st) {
        EXPECT_TRUE(allowed.contains({it->second, st})) << it->second << " -> " << st;
        // Counted on a change only, so a record that stays in EM ESCUTA for ten steps still counts
        // once.
        if (st == "EM ESCUTA") ++listening_count[id];
        if (st == "EM ATENDIMENTO" || st == "EM ESCUTA") {
          EXPECT_FALSE(as_text(member(rec, "nome_profissional")).empty());
        }
      }
      last[id] = st;
    }
  }
  for (const auto& [id, n] : listening_count)
    EXPECT_EQ(n, 1) << "initial listening twice for " << id;
  // Without this check a run that never reached some status would pass the transition checks with
  // nothing tested.
  for (const char* st : {"AGUARDANDO", "AGUARDANDO - GESTANTE", "EM ESCUTA", "EM ATENDIMENTO",
                         "ATENDIMENTO REALIZADO", "NÃO AGUARDOU ATENDIMENTO", "DESISTIU"})
    EXPECT_TRUE(seen_status.contains(st)) << st;
}

TEST(Simulation, ListStaysBoundedOverAMonthOfSteps) {
  Scenario s = demo();
  Simulation sim(3);
  std::size_t largest = 0;
  for (int i = 0; i < 30'000; ++i) {
    sim.step(s, kNow + i * kStepMs);
    largest = std::max(largest, demo_list(s).size());
  }
  const SimConfig& cfg = s.find("demo")->simulation;
  // Unfinished ones are capped; finished ones leave after a fixed number of steps.
  EXPECT_LE(largest, static_cast<std::size_t>(cfg.max_active + 3 * cfg.keep_finished));
  // The upper bound alone would also hold for a list that had died out.
  EXPECT_GT(demo_list(s).size(), 0U);
  EXPECT_EQ(sim.steps(), 30'000U);
}

// The demo as a new user sees it at the default pace: a call (a status
// entering EM ESCUTA or EM ATENDIMENTO, as the panel detects them, in any
// unit) every 20 to 40 s on average, and a queue that fills and empties with
// the arrival waves rather than sitting still.
TEST(Simulation, TheDemoCallsEveryHalfMinuteAndItsQueueComesInWaves) {
  Scenario s = demo();
  const SimConfig& cfg = s.find("demo")->simulation;
  // wave_steps is a divisor below, so a zero must stop the test here.
  ASSERT_GT(cfg.wave_steps, 0);
  Simulation sim(1);
  std::map<std::string, std::string> last;
  int calls = 0;
  const int waves = 30;
  const int steps = waves * cfg.wave_steps;
  int swing_total = 0;
  int lo = 1 << 30;
  int hi = 0;
  for (int i = 1; i <= steps; ++i) {
    // The LL suffix makes the product 64-bit; as an int it would overflow after step 89,478.
    sim.step(s, kNow + i * 24'000LL);
    int waiting = 0;
    for (const auto& rec : demo_list(s)) {
      const std::string id = as_text(member(rec, "id_atendimento"));
      const std::string st = as_text(member(rec, "status_atendimento"));
      const Phase ph = phase_of(st);
      // last[id] creates an empty text for an unseen id, so a record that first shows up already
      // in listening or in service counts as a call too.
      if ((ph == Phase::kListening || ph == Phase::kInService) && last[id] != st) ++calls;
      if (ph == Phase::kWaiting) ++waiting;
      last[id] = st;
    }
    lo = std::min(lo, waiting);
    hi = std::max(hi, waiting);
    // Steps are numbered from 1, so each window closes after exactly wave_steps samples. A wave
    // whose waiting count ranges from 2 to 9 adds 7 to the total, and the lows and highs then
    // start afresh.
    if (i % cfg.wave_steps == 0) {
      swing_total += hi - lo;
      lo = 1 << 30;
      hi = 0;
    }
  }
  ASSERT_GT(calls, 0);
  const double seconds_per_call = kDemoPace * steps / calls;
  EXPECT_GE(seconds_per_call, 20.0);
  EXPECT_LE(seconds_per_call, 40.0);
  EXPECT_LT(kFastPace * steps / calls, 5.0);  // the fast pace for soaks
  EXPECT_GE(static_cast<double>(swing_total) / waves, 5.0) << "waiting count barely moves";
}

// The expected values fit a sine around the base chance: a quarter into the 40 steps gives 0.5 *
// (1 + 0.9) = 0.95, three quarters gives 0.5 * (1 - 0.9) = 0.05, and step 50 repeats step 10. With
// amplitude 5 the same sum gives 3 and -2, which must be cut to 1 and 0.
TEST(Simulation, ArrivalChanceSwingsWithTheWave) {
  SimConfig c;
  c.arrival = 0.5;
  EXPECT_EQ(arrival_chance(c, 7), 0.5);  // no wave: steady
  c.wave_steps = 40;
  c.wave_amplitude = 0.9;
  EXPECT_NEAR(arrival_chance(c, 0), 0.5, 1e-9);
  EXPECT_NEAR(arrival_chance(c, 10), 0.95, 1e-9);  // rush
  EXPECT_NEAR(arrival_chance(c, 30), 0.05, 1e-9);  // lull
  EXPECT_NEAR(arrival_chance(c, 50), 0.95, 1e-9);
  c.wave_amplitude = 5;
  EXPECT_EQ(arrival_chance(c, 10), 1.0);  // a chance stays a chance
  EXPECT_EQ(arrival_chance(c, 30), 0.0);
}

TEST(Simulation, FinishedRecordsLeaveAfterTheirTime) {
  Scenario s = testing::small_scenario();
  Tenant& t = *s.find("t1");
  // With arrivals and calls off, the single finished record is the only thing that can change the
  // list size.
  t.simulation.arrival = 0;
  t.simulation.call = 0;
  t.simulation.keep_finished = 3;
  t.attendances = json::parse(R"([{"id_atendimento": 9, "status_atendimento": " desistiu "}])");
  Simulation sim(1);
  // All four steps get the same time, so the record's departure must depend on counted steps and
  // not on the clock. It is still there after two and gone after four; the third is not checked.
  sim.step(s, kNow);
  sim.step(s, kNow);
  EXPECT_EQ(t.attendances.size(), 1U);
  sim.step(s, kNow);
  sim.step(s, kNow);
  EXPECT_EQ(t.attendances.size(), 0U);
}

TEST(Simulation, HostileRecordsNeitherCrashNorVanish) {
  Scenario s = testing::small_scenario();
  Tenant& t = *s.find("t1");
  t.attendances = json::parse(R"([null, 5, "x", [], {"status_atendimento": "AGUARDANDO"},
      {"id_atendimento": null, "status_atendimento": "EM ATENDIMENTO"},
      {"id_atendimento": 0, "status_atendimento": 3},
      {"id_atendimento": {"a": 1}, "status_atendimento": null, "prioridade_risco": "x"}])");
  Simulation sim(5);
  for (int i = 0; i < 200; ++i) sim.step(s, kNow + i);
  std::size_t odd = 0;
  for (const auto& rec : t.attendances) odd += rec.is_object() ? 0 : 1;
  // The four entries that are not objects (null, 5, "x" and the empty list) must survive all 200
  // steps.
  EXPECT_EQ(odd, 4U);
  EXPECT_EQ(t.attendances[4], json({{"status_atendimento", "AGUARDANDO"}}));  // no id: untouched
  // The attendance list itself being no list is repaired.
  t.attendances = json::object();
  sim.step(s, kNow);
  EXPECT_TRUE(t.attendances.is_array());
}

TEST(Simulation, InactiveTenantsStayStill) {
  Scenario s = testing::small_scenario();
  // A copy, not a reference, so the steps below cannot change it along with the tenant.
  const json before = s.find("t2")->attendances;
  Simulation sim(1);
  for (int i = 0; i < 100; ++i) sim.step(s, kNow);
  EXPECT_EQ(s.find("t2")->attendances, before);
}

TEST(Simulation, PhaseOfReadsStatusesLikeThePanel) {
  struct Case {
    const char* status;
    Phase phase;
  };
  // Letter case and surrounding spaces do not matter and extra words may follow, but accents do:
  // "não aguardou atendimento" is finished while the spelling with a plain A is kOther.
  const Case cases[] = {{"AGUARDANDO", Phase::kWaiting},
                        {"aguardando - gestante", Phase::kWaiting},
                        {"EM ESCUTA", Phase::kListening},
                        {"em atendimento médico", Phase::kInService},
                        {" atendimento realizado ", Phase::kFinished},
                        {"não aguardou atendimento", Phase::kFinished},
                        {"NAO AGUARDOU ATENDIMENTO", Phase::kOther},
                        {"DESISTIU", Phase::kFinished},
                        {"", Phase::kOther}};
  for (const auto& c : cases) EXPECT_EQ(phase_of(c.status), c.phase) << c.status;
}

}  // namespace
}  // namespace quorvo::cloudsim
