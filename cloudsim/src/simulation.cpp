#include "simulation.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorvo::cloudsim {

namespace {

constexpr const char* kNomesF[] = {"Maria José", "Ana Clara", "Antônia",  "Luíza",     "Fernanda",
                                   "Conceição",  "Letícia",   "Beatriz",  "Lúcia",     "Francisca",
                                   "Sebastiana", "Júlia",     "Raimunda", "Vitória",   "Débora",
                                   "Mônica",     "Patrícia",  "Cecília",  "Aparecida", "Tânia"};
constexpr const char* kNomesM[] = {"João Pedro", "José",    "Antônio",  "Sebastião", "Luís",
                                   "Mário",      "Cícero",  "Raimundo", "André",     "Vinícius",
                                   "Otávio",     "Márcio",  "Caio",     "Thiago",    "Francisco",
                                   "Benedito",   "Joaquim", "Fábio",    "Inácio",    "Édson"};
constexpr const char* kSobrenomes[] = {
    "da Silva", "dos Santos", "Conceição", "Araújo",   "Gonçalves", "Magalhães", "Simões",
    "Brandão",  "Falcão",     "Guimarães", "Assunção", "Rocha",     "Pereira",   "Sousa",
    "Nóbrega",  "Paixão",     "Damião",    "Lopes",    "Gusmão",    "Frota"};

struct Risk {
  const char* cor;
  int prioridade;
  int peso;  // out of 100
};
constexpr Risk kRiscos[] = {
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
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1'000'000) {
    v = v * 10 + (s[i++] - '0');
    any = true;
  }
  return !any || v == 0 ? 1 : static_cast<int>(sign * v);
}

bool serves(const Professional& p, const std::string& unidade) {
  return p.unidades.empty() ||
         std::find(p.unidades.begin(), p.unidades.end(), unidade) != p.unidades.end();
}

long long numeric_id(const json& rec) {
  const json* id = member(rec, "id_atendimento");
  if (id == nullptr) return 0;
  if (id->is_number_integer()) return id->get<long long>();
  const std::string s = as_text(id);
  if (s.empty() || s.size() > 15 || !std::all_of(s.begin(), s.end(), ::isdigit)) return 0;
  return std::stoll(s);
}

}  // namespace

double arrival_chance(const SimConfig& c, std::uint64_t passo) {
  if (c.onda_passos <= 0 || c.onda_amplitude == 0.0) return c.chegada;
  const double fase = static_cast<double>(passo % static_cast<std::uint64_t>(c.onda_passos)) /
                      static_cast<double>(c.onda_passos);
  return std::clamp(c.chegada * (1.0 + c.onda_amplitude * std::sin(2.0 * M_PI * fase)), 0.0, 1.0);
}

Phase phase_of(const std::string& status) {
  const std::string n = normalise(status);
  if (n == kRealizado || n == kNaoAguardou || n == kDesistiu) return Phase::Finalizado;
  if (n.find(kEmAtendimento) != std::string::npos) return Phase::EmAtendimento;
  if (n.find(kEmEscuta) != std::string::npos) return Phase::EmEscuta;
  if (n.find(kAguardando) != std::string::npos) return Phase::Aguardando;
  return Phase::Outro;
}

void Simulation::reset(std::uint64_t seed) {
  rng_.seed(seed);
  passos_ = 0;
  tracks_.clear();
  next_ids_.clear();
}

double Simulation::uniform() {
  // Taken from the raw generator so every standard library gives the same run.
  return static_cast<double>(rng_() >> 11) * 0x1.0p-53;
}

int Simulation::range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
}

Simulation::Track& Simulation::track(const Tenant& t, const json& rec) {
  Track& tr = tracks_[t.slug + "\n" + as_text(member(rec, "id_atendimento"))];
  const std::string status = text(rec, "status_atendimento");
  if (tr.status != status) {  // new here, or changed by someone else
    tr.status = status;
    tr.desde = passos_;
    if (normalise(status).find("GESTANTE") != std::string::npos) tr.gestante = true;
  }
  return tr;
}

void Simulation::step(Scenario& s, std::int64_t now_ms) {
  ++passos_;
  for (auto& t : s.tenants)
    if (t.simulacao.ativa) step_tenant(t, now_ms);
}

void Simulation::step_tenant(Tenant& t, std::int64_t now_ms) {
  if (!t.atendimentos.is_array()) t.atendimentos = json::array();
  auto& list = t.atendimentos;
  for (auto& rec : list) {
    if (!rec.is_object() || !true_like(rec.value("id_atendimento", json()))) continue;
    advance_record(t, rec, track(t, rec));
  }
  // Finished records stay listed for a while, then leave, so the list stays bounded.
  const auto keep = static_cast<std::uint64_t>(std::max(0, t.simulacao.manter_finalizados));
  auto& items = list.get_ref<json::array_t&>();
  std::erase_if(items, [&](const json& rec) {
    if (!rec.is_object() || !true_like(rec.value("id_atendimento", json()))) return false;
    if (phase_of(text(rec, "status_atendimento")) != Phase::Finalizado) return false;
    return passos_ - track(t, rec).desde >= keep;
  });
  for (const auto& unidade : t.unidades)
    if (uniform() < t.simulacao.chamada) call_next(t, unidade);
  const auto ativos = std::count_if(items.begin(), items.end(), [](const json& rec) {
    return rec.is_object() && phase_of(text(rec, "status_atendimento")) != Phase::Finalizado;
  });
  if (ativos < t.simulacao.max_ativos && uniform() < arrival_chance(t.simulacao, passos_))
    arrive(t, now_ms);

  // Forget tracks of records that are gone.
  std::set<std::string> present;
  for (const auto& rec : items)
    if (rec.is_object()) present.insert(t.slug + "\n" + as_text(member(rec, "id_atendimento")));
  const std::string prefix = t.slug + "\n";
  std::erase_if(tracks_, [&](const auto& kv) {
    return kv.first.starts_with(prefix) && !present.contains(kv.first);
  });
}

void Simulation::advance_record(Tenant& t, json& rec, Track& tr) {
  const std::uint64_t elapsed = passos_ - tr.desde;
  auto set_status = [&](const std::string& s) {
    rec["status_atendimento"] = s;
    tr.status = s;
    tr.desde = passos_;
  };
  switch (phase_of(text(rec, "status_atendimento"))) {
    case Phase::EmAtendimento:
      if (elapsed >= 2 && uniform() < 0.4) set_status(uniform() < 0.04 ? kDesistiu : kRealizado);
      break;
    case Phase::EmEscuta:
      if (elapsed >= 1 && uniform() < 0.5) {
        tr.escutado = true;
        assign_risk(rec, tr.gestante);
        assign_professional(t, rec, false);
        set_status(tr.gestante ? kAguardandoGestante : kAguardando);
      }
      break;
    case Phase::Aguardando:
      if (elapsed >= 3 && uniform() < t.simulacao.desistencia) set_status(kNaoAguardou);
      break;
    case Phase::Finalizado:
    case Phase::Outro:
      break;
  }
}

void Simulation::assign_risk(json& rec, bool gestante) {
  int roll = range(1, 100);
  const Risk* chosen = &kRiscos[std::size(kRiscos) - 1];
  for (const auto& r : kRiscos) {
    if (roll <= r.peso) {
      chosen = &r;
      break;
    }
    roll -= r.peso;
  }
  if (gestante && chosen->prioridade < 3) chosen = &kRiscos[2];  // pregnancy goes up to yellow
  rec["classificacao_risco"] = chosen->cor;
  rec["prioridade_risco"] = chosen->prioridade;
}

void Simulation::assign_professional(const Tenant& t, json& rec, bool escuta) {
  const std::string unidade = text(rec, "unidade_saude");
  std::vector<const Professional*> options;
  for (const auto& p : t.profissionais)
    if (p.escuta == escuta && serves(p, unidade)) options.push_back(&p);
  if (options.empty()) return;
  const Professional& p = *pick(options);
  rec["nome_profissional"] = p.nome;
  rec["cbo"] = p.cbo;
  rec["tipo_atendimento"] = p.tipo_atendimento;
  rec["local_atendimento"] = p.local_atendimento;
  rec["destino"] = p.destino;
}

void Simulation::call_next(Tenant& t, const std::string& unidade) {
  auto& items = t.atendimentos.get_ref<json::array_t&>();
  int busy = 0;
  int staff = 0;
  for (const auto& p : t.profissionais) staff += serves(p, unidade) ? 1 : 0;
  json* best = nullptr;
  for (auto& rec : items) {
    if (!rec.is_object() || text(rec, "unidade_saude") != unidade) continue;
    if (!true_like(rec.value("id_atendimento", json()))) continue;
    const Phase ph = phase_of(text(rec, "status_atendimento"));
    if (ph == Phase::EmAtendimento || ph == Phase::EmEscuta) ++busy;
    if (ph != Phase::Aguardando) continue;
    if (track(t, rec).desde == passos_) continue;  // just came back from listening
    if (best == nullptr || priority_of(rec) > priority_of(*best) ||
        (priority_of(rec) == priority_of(*best) &&
         text(rec, "dt_inicio") < text(*best, "dt_inicio")))
      best = &rec;
  }
  if (best == nullptr || busy >= std::max(1, staff)) return;
  Track& tr = track(t, *best);
  const bool has_escuta =
      std::any_of(t.profissionais.begin(), t.profissionais.end(),
                  [&](const Professional& p) { return p.escuta && serves(p, unidade); });
  const bool escuta = !tr.escutado && has_escuta;
  if (escuta || text(*best, "nome_profissional").empty()) assign_professional(t, *best, escuta);
  if (!escuta) tr.escutado = true;
  const std::string status = escuta ? kEmEscuta : kEmAtendimento;
  (*best)["status_atendimento"] = status;
  tr.status = status;
  tr.desde = passos_;
}

void Simulation::arrive(Tenant& t, std::int64_t now_ms) {
  if (t.unidades.empty()) return;
  // Ids are never given twice, even once the newest record has left the
  // list: a panel remembers the last status of every id it has seen.
  long long& next_id = next_ids_[t.slug];
  next_id = std::max(next_id, 1000LL);
  for (const auto& rec : t.atendimentos) next_id = std::max(next_id, numeric_id(rec) + 1);
  const std::string unidade = pick(t.unidades);
  const bool feminino = uniform() < 0.55;
  const int faixa = range(1, 100);
  const int idade = faixa <= 15 ? range(0, 12) : faixa <= 75 ? range(13, 59) : range(60, 94);
  const bool gestante = feminino && idade >= 16 && idade <= 42 && uniform() < 0.3;
  const bool agendado = uniform() < 0.3;  // scheduled visits skip initial listening
  std::string nome = std::string(feminino ? pick(kNomesF) : pick(kNomesM)) + " " +
                     pick(kSobrenomes) + " " + pick(kSobrenomes);
  json rec{{"id_atendimento", next_id++},
           {"nome_paciente", nome},
           {"nome_profissional", ""},
           {"cbo", ""},
           {"unidade_saude", unidade},
           {"status_atendimento", gestante ? kAguardandoGestante : kAguardando},
           {"tipo_atendimento", ""},
           {"local_atendimento", ""},
           {"classificacao_risco", "NÃO CLASSIFICADO"},
           {"prioridade_risco", 0},
           {"idade", idade},
           {"sexo", feminino ? "F" : "M"},
           {"destino", ""},
           {"dt_inicio", local_datetime(now_ms)}};
  if (agendado) {
    assign_risk(rec, gestante);
    assign_professional(t, rec, false);
  }
  Track& tr = track(t, rec);
  tr.escutado = agendado;
  t.atendimentos.push_back(std::move(rec));
}

}  // namespace quorvo::cloudsim
