/*
 * Moves attendance records through waiting, listening, service and an end status, one step at a
 * time. In a step each active tenant's records advance, old finished ones are removed, units call
 * their next patient and one new patient may arrive. The JSON records hold what others can see,
 * while tracks_ holds what they lack: when the status began, whether listening is done and whether
 * the patient is pregnant. Random choices come from the one seeded generator, so adding, dropping
 * or reordering a draw changes every run that follows from a seed.
 */
#include "simulation.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorvo::cloudsim {

namespace {

// pick() draws an index from the length of these lists, so adding or removing a name changes the
// runs of existing seeds.
constexpr const char* kFemaleNames[] = {
    "Maria José", "Ana Clara", "Antônia",   "Luíza",      "Fernanda",  "Conceição", "Letícia",
    "Beatriz",    "Lúcia",     "Francisca", "Sebastiana", "Júlia",     "Raimunda",  "Vitória",
    "Débora",     "Mônica",    "Patrícia",  "Cecília",    "Aparecida", "Tânia"};
constexpr const char* kMaleNames[] = {"João Pedro", "José",    "Antônio",  "Sebastião", "Luís",
                                      "Mário",      "Cícero",  "Raimundo", "André",     "Vinícius",
                                      "Otávio",     "Márcio",  "Caio",     "Thiago",    "Francisco",
                                      "Benedito",   "Joaquim", "Fábio",    "Inácio",    "Édson"};
constexpr const char* kSurnames[] = {"da Silva",  "dos Santos", "Conceição", "Araújo", "Gonçalves",
                                     "Magalhães", "Simões",     "Brandão",   "Falcão", "Guimarães",
                                     "Assunção",  "Rocha",      "Pereira",   "Sousa",  "Nóbrega",
                                     "Paixão",    "Damião",     "Lopes",     "Gusmão", "Frota"};

// One risk class, with the share of patients that receive it.
struct Risk {
  const char* colour;
  int priority;
  int weight;  // out of 100
};
// The weights add up to 100. assign_risk relies on the order: index 2 is yellow and the last entry
// is the fallback.
constexpr Risk kRisks[] = {
    {"VERMELHO", 5, 3}, {"LARANJA", 4, 7}, {"AMARELO", 3, 20}, {"VERDE", 2, 45}, {"AZUL", 1, 25}};

// Upper-cases ASCII and the accented Latin-1 letters (two-byte UTF-8 after 0xC3).
std::string normalise(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  std::string out = s.substr(b, e - b + 1);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      auto n = static_cast<unsigned char>(out[i + 1]);
      // Lower and upper case lie 0x20 apart in this block: "ã" is C3 A3 and becomes C3 83, "Ã". B7
      // is the division sign, and BF (ÿ) has its capital outside the block, so both stay.
      if (n >= 0xA0 && n <= 0xBE && n != 0xB7) out[i + 1] = static_cast<char>(n - 0x20);
      ++i;
    }
  }
  return out;
}

std::string text(const json& rec, const char* key) { return as_text(member(rec, key)); }

// The panel's reading of prioridade_risco: leading integer, 0 or none → 1.
int priority_of(const json& rec) {
  const std::string s = text(rec, "prioridade_risco");
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  int sign = 1;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) sign = s[i++] == '-' ? -1 : 1;
  long v = 0;
  bool any = false;
  // The bound on v stops after at most seven digits, which keeps the result within int. "3 - x"
  // gives 3, "-2" gives -2, and "0" or text without a leading number gives 1.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1'000'000) {
    v = v * 10 + (s[i++] - '0');
    any = true;
  }
  return !any || v == 0 ? 1 : static_cast<int>(sign * v);
}

bool serves(const Professional& p, const std::string& unit) {
  return p.units.empty() || std::find(p.units.begin(), p.units.end(), unit) != p.units.end();
}

long long numeric_id(const json& rec) {
  const json* id = member(rec, "id_atendimento");
  if (id == nullptr) return 0;
  if (id->is_number_integer()) return id->get<long long>();
  const std::string s = as_text(id);
  // At most 15 digits, so stoll cannot overflow. Any other text counts as 0 and does not push the
  // next id up.
  if (s.empty() || s.size() > 15 || !std::all_of(s.begin(), s.end(), ::isdigit)) return 0;
  return std::stoll(s);
}

}  // namespace

double arrival_chance(const SimConfig& c, std::uint64_t step) {
  if (c.wave_steps <= 0 || c.wave_amplitude == 0.0) return c.arrival;
  // With arrival 0.5, amplitude 0.4 and 40 wave steps, step 10 has phase 0.25 and gives 0.7, step
  // 30 gives 0.3, and step 40 is back at 0.5. The clamp holds larger swings within 0 to 1.
  const double phase = static_cast<double>(step % static_cast<std::uint64_t>(c.wave_steps)) /
                       static_cast<double>(c.wave_steps);
  return std::clamp(c.arrival * (1.0 + c.wave_amplitude * std::sin(2.0 * M_PI * phase)), 0.0, 1.0);
}

Phase phase_of(const std::string& status) {
  const std::string n = normalise(status);
  // End statuses must match in full; the others are searched for within the text, so "aguardando -
  // gestante" counts as waiting. If a text holds several, in service wins over listening, and
  // listening over waiting.
  if (n == kStatusDone || n == kStatusDidNotWait || n == kStatusGaveUp) return Phase::kFinished;
  if (n.find(kStatusInService) != std::string::npos) return Phase::kInService;
  if (n.find(kStatusListening) != std::string::npos) return Phase::kListening;
  if (n.find(kStatusWaiting) != std::string::npos) return Phase::kWaiting;
  return Phase::kOther;
}

void Simulation::reset(std::uint64_t seed) {
  rng_.seed(seed);
  steps_ = 0;
  tracks_.clear();
  next_ids_.clear();
}

double Simulation::uniform() {
  // Taken from the raw generator so every standard library gives the same run.
  return static_cast<double>(rng_() >> 11) * 0x1.0p-53;
}

int Simulation::range(int lo, int hi) {
  // Returns without drawing, so the generator does not advance. For an empty container pick()
  // would get index 0 here, so its callers check for that first.
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
}

Simulation::Track& Simulation::track(const Tenant& t, const json& rec) {
  Track& tr = tracks_[t.slug + "\n" + as_text(member(rec, "id_atendimento"))];
  const std::string status = text(rec, "status_atendimento");
  // A status edited from outside restarts the waiting count at this step. The pregnancy mark is
  // only ever set here, so it outlasts statuses that do not mention it.
  if (tr.status != status) {  // new here, or changed by someone else
    tr.status = status;
    tr.since = steps_;
    if (normalise(status).find("GESTANTE") != std::string::npos) tr.pregnant = true;
  }
  return tr;
}

void Simulation::step(Scenario& s, std::int64_t now_ms) {
  ++steps_;
  for (auto& t : s.tenants)
    if (t.simulation.active) step_tenant(t, now_ms);
}

void Simulation::step_tenant(Tenant& t, std::int64_t now_ms) {
  // get_ref below throws unless the value is an array.
  if (!t.attendances.is_array()) t.attendances = json::array();
  auto& list = t.attendances;
  for (auto& rec : list) {
    // Records without a usable id cannot be tracked, so they are neither advanced, called nor
    // removed. The object test comes first because value() throws on other types.
    if (!rec.is_object() || !true_like(rec.value("id_atendimento", json()))) continue;
    advance_record(t, rec, track(t, rec));
  }
  // Finished records stay listed for a while, then leave, so the list stays bounded.
  const auto keep = static_cast<std::uint64_t>(std::max(0, t.simulation.keep_finished));
  auto& items = list.get_ref<json::array_t&>();
  std::erase_if(items, [&](const json& rec) {
    if (!rec.is_object() || !true_like(rec.value("id_atendimento", json()))) return false;
    if (phase_of(text(rec, "status_atendimento")) != Phase::kFinished) return false;
    // With keep at 12, a record finished in step 40 leaves in step 52. With 0 it leaves in the
    // step it finishes.
    return steps_ - track(t, rec).since >= keep;
  });
  // One draw per unit, whether or not anyone waits there, and so at most one call per unit and
  // step.
  for (const auto& unit : t.units)
    if (uniform() < t.simulation.call) call_next(t, unit);
  const auto active_count = std::count_if(items.begin(), items.end(), [](const json& rec) {
    return rec.is_object() && phase_of(text(rec, "status_atendimento")) != Phase::kFinished;
  });
  // Counted after removals and calls. When the tenant is full the second test is skipped and no
  // number is drawn.
  if (active_count < t.simulation.max_active && uniform() < arrival_chance(t.simulation, steps_))
    arrive(t, now_ms);

  // Forget tracks of records that are gone.
  std::set<std::string> present;
  for (const auto& rec : items)
    if (rec.is_object()) present.insert(t.slug + "\n" + as_text(member(rec, "id_atendimento")));
  // The newline ends the slug, so tenant "a" does not drop the tracks of tenant "ab".
  const std::string prefix = t.slug + "\n";
  std::erase_if(tracks_, [&](const auto& kv) {
    return kv.first.starts_with(prefix) && !present.contains(kv.first);
  });
}

void Simulation::advance_record(Tenant& t, json& rec, Track& tr) {
  const std::uint64_t elapsed = steps_ - tr.since;
  // The track gets the new status too; otherwise track() would take it for an outside change in
  // the next step and restart the count.
  auto set_status = [&](const std::string& s) {
    rec["status_atendimento"] = s;
    tr.status = s;
    tr.since = steps_;
  };
  switch (phase_of(text(rec, "status_atendimento"))) {
    case Phase::kInService:
      // Service lasts at least two steps, then ends with chance 0.4 per step; about 4 in 100 of
      // those endings are a patient giving up.
      if (elapsed >= 2 && uniform() < 0.4)
        set_status(uniform() < 0.04 ? kStatusGaveUp : kStatusDone);
      break;
    case Phase::kListening:
      if (elapsed >= 1 && uniform() < 0.5) {
        // Marked so that the next call leads to service instead of a second listening.
        tr.listened = true;
        assign_risk(rec, tr.pregnant);
        assign_professional(t, rec, false);
        set_status(tr.pregnant ? kStatusWaitingPregnant : kStatusWaiting);
      }
      break;
    case Phase::kWaiting:
      if (elapsed >= 3 && uniform() < t.simulation.leaving) set_status(kStatusDidNotWait);
      break;
    case Phase::kFinished:
    case Phase::kOther:
      break;
  }
}

void Simulation::assign_risk(json& rec, bool pregnant) {
  int roll = range(1, 100);
  const Risk* chosen = &kRisks[std::size(kRisks) - 1];
  for (const auto& r : kRisks) {
    if (roll <= r.weight) {
      chosen = &r;
      break;
    }
    // A roll of 15 passes red (15 - 3 = 12) and orange (12 - 7 = 5), then falls within yellow's
    // 20. Rolls 1-3 are red, 4-10 orange, 11-30 yellow, 31-75 green and 76-100 blue.
    roll -= r.weight;
  }
  if (pregnant && chosen->priority < 3) chosen = &kRisks[2];  // pregnancy goes up to yellow
  rec["classificacao_risco"] = chosen->colour;
  rec["prioridade_risco"] = chosen->priority;
}

void Simulation::assign_professional(const Tenant& t, json& rec, bool listening) {
  const std::string unit = text(rec, "unidade_saude");
  std::vector<const Professional*> options;
  for (const auto& p : t.professionals)
    if (p.listening == listening && serves(p, unit)) options.push_back(&p);
  // With nobody suitable the record keeps the professional fields it had.
  if (options.empty()) return;
  const Professional& p = *pick(options);
  rec["nome_profissional"] = p.name;
  rec["cbo"] = p.cbo;
  rec["tipo_atendimento"] = p.attendance_type;
  rec["local_atendimento"] = p.place;
  rec["destino"] = p.destination;
}

void Simulation::call_next(Tenant& t, const std::string& unit) {
  auto& items = t.attendances.get_ref<json::array_t&>();
  int busy = 0;
  int staff = 0;
  // Counts everyone who serves the unit, listening staff included, as the limit on patients
  // attended at once.
  for (const auto& p : t.professionals) staff += serves(p, unit) ? 1 : 0;
  json* best = nullptr;
  for (auto& rec : items) {
    if (!rec.is_object() || text(rec, "unidade_saude") != unit) continue;
    if (!true_like(rec.value("id_atendimento", json()))) continue;
    const Phase ph = phase_of(text(rec, "status_atendimento"));
    if (ph == Phase::kInService || ph == Phase::kListening) ++busy;
    if (ph != Phase::kWaiting) continue;
    // This also passes over records first seen, or changed from outside, in this step.
    if (track(t, rec).since == steps_) continue;  // just came back from listening
    // Highest priority first, then the earliest start. Comparing dt_inicio as text works because
    // YYYY-MM-DDTHH:MM:SS sorts in time order. On a full tie the record earlier in the list stays.
    if (best == nullptr || priority_of(rec) > priority_of(*best) ||
        (priority_of(rec) == priority_of(*best) &&
         text(rec, "dt_inicio") < text(*best, "dt_inicio")))
      best = &rec;
  }
  // A unit without any professional still attends one patient at a time.
  if (best == nullptr || busy >= std::max(1, staff)) return;
  Track& tr = track(t, *best);
  const bool has_listening =
      std::any_of(t.professionals.begin(), t.professionals.end(),
                  [&](const Professional& p) { return p.listening && serves(p, unit); });
  const bool listening = !tr.listened && has_listening;
  // A patient called to service keeps the professional already named on the record; a call to
  // listening picks one of the listening staff.
  if (listening || text(*best, "nome_profissional").empty())
    assign_professional(t, *best, listening);
  // Reached without listening when the unit has no one for it, so the patient is not sent there
  // later.
  if (!listening) tr.listened = true;
  const std::string status = listening ? kStatusListening : kStatusInService;
  (*best)["status_atendimento"] = status;
  tr.status = status;
  tr.since = steps_;
}

void Simulation::arrive(Tenant& t, std::int64_t now_ms) {
  if (t.units.empty()) return;
  // Ids are never given twice, even once the newest record has left the
  // list: a panel remembers the last status of every id it has seen.
  long long& next_id = next_ids_[t.slug];
  // Ids start at 1000 and stay above every numeric id listed: with 1500 in the list the next is
  // 1501. This is a reference, so the increment below is remembered for the tenant.
  next_id = std::max(next_id, 1000LL);
  for (const auto& rec : t.attendances) next_id = std::max(next_id, numeric_id(rec) + 1);
  const std::string unit = pick(t.units);
  const bool female = uniform() < 0.55;
  const int band = range(1, 100);
  // About 15 in 100 are children up to 12, 60 are 13 to 59, and 25 are 60 to 94.
  const int age = band <= 15 ? range(0, 12) : band <= 75 ? range(13, 59) : range(60, 94);
  const bool pregnant = female && age >= 16 && age <= 42 && uniform() < 0.3;
  const bool scheduled = uniform() < 0.3;  // scheduled visits skip initial listening
  std::string name = std::string(female ? pick(kFemaleNames) : pick(kMaleNames)) + " " +
                     pick(kSurnames) + " " + pick(kSurnames);
  json rec{{"id_atendimento", next_id++},
           {"nome_paciente", name},
           {"nome_profissional", ""},
           {"cbo", ""},
           {"unidade_saude", unit},
           {"status_atendimento", pregnant ? kStatusWaitingPregnant : kStatusWaiting},
           {"tipo_atendimento", ""},
           {"local_atendimento", ""},
           {"classificacao_risco", "NÃO CLASSIFICADO"},
           {"prioridade_risco", 0},
           {"idade", age},
           {"sexo", female ? "F" : "M"},
           {"destino", ""},
           {"dt_inicio", local_datetime(now_ms)}};
  // Scheduled patients get their risk and professional now, since they skip the listening step
  // that would assign them. The others keep priority 0, which call_next ranks as 1.
  if (scheduled) {
    assign_risk(rec, pregnant);
    assign_professional(t, rec, false);
  }
  // Must come before the move below, as track() reads the id and status from rec. It also sets the
  // pregnancy mark from the status text.
  Track& tr = track(t, rec);
  tr.listened = scheduled;
  t.attendances.push_back(std::move(rec));
}

}  // namespace quorvo::cloudsim
