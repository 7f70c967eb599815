/*
 * Makes up a list of attendance records from a seeded generator. city_day draws staff, risk,
 * status, start time and patient for each record, and takes the unit in rotation from unit_name.
 * All draws come from one sequence, so an added draw shifts every value after it.
 */
#include "city_day.hpp"

#include <array>
#include <random>

#include "scenario.hpp"

namespace quorvo::cloudsim {

namespace {

constexpr std::array kFirstNames{"MARIA",  "JOSÉ",    "ANA",       "JOÃO",   "FRANCISCA", "ANTÔNIO",
                                 "LÚCIA",  "PEDRO",   "JULIANA",   "CARLOS", "RAIMUNDA",  "PAULO",
                                 "HELENA", "MATHEUS", "CONCEIÇÃO", "RAFAEL"};
constexpr std::array kSurnames{"DA SILVA", "DOS SANTOS", "OLIVEIRA", "SOUZA", "LIMA",  "PEREIRA",
                               "FERREIRA", "ALVES",      "RIBEIRO",  "GOMES", "COSTA", "ARAÚJO"};
struct Staff {
  const char* name;
  // Sent as `tipo_atendimento`.
  const char* council;
  const char* cbo;
  const char* place;
};
constexpr std::array kProfessionals{
    Staff{"Dr. Ricardo Menezes", "CRM", "MEDICO CLINICO", "Consultório 1"},
    Staff{"Enf. Juliana Araújo", "COREN", "ENFERMEIRO", "Sala de Acolhimento"},
    Staff{"Dra. Beatriz Lopes", "CRO", "CIRURGIAO DENTISTA", "Odontologia"},
    Staff{"Téc. Marcos Vieira", "COREN", "TECNICO DE ENFERMAGEM", "Sala de Vacinação"},
};
struct Risk {
  // Colour and priority are drawn as a pair, so a record's two risk members always agree.
  const char* colour;
  int priority;
};
constexpr std::array kRisks{Risk{"VERMELHO", 5}, Risk{"LARANJA", 4}, Risk{"AMARELO", 3},
                            Risk{"VERDE", 2},    Risk{"AZUL", 1},    Risk{"NÃO CLASSIFICADO", 0}};
constexpr std::int64_t kDayMs = 12LL * 60 * 60 * 1000;

// Past the tenant's own units, names are numbered from the overall position and padded to two
// digits: with three own units, index 3 gives "UBS Distrito 04" and index 11 gives "UBS Distrito
// 12".
std::string unit_name(std::size_t i, const std::vector<std::string>& tenant_units) {
  if (i < tenant_units.size()) return tenant_units[i];
  std::string n = std::to_string(i + 1);
  return "UBS Distrito " + std::string(n.size() < 2 ? 1 : 0, '0') + n;
}

}  // namespace

json city_day(const CityDay& day, const std::vector<std::string>& tenant_units) {
  std::mt19937_64 rng(day.seed);
  // The standard fixes the output of mt19937_64, whereas its distributions may differ between
  // libraries; a plain remainder does not. `n` must not be 0.
  auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // Zero units would make `i % units` below divide by zero.
  const std::size_t units = day.units == 0 ? 1 : day.units;
  json list = json::array();
  for (std::size_t i = 0; i < day.attendances; ++i) {
    const Staff& p = kProfessionals.at(pick(kProfessionals.size()));
    const Risk& r = kRisks.at(pick(kRisks.size()));
    const std::size_t roll = pick(100);
    // Rolls 0 to 59 wait, 60 to 94 are finished and 95 to 99 gave up: about 60, 35 and 5 percent.
    const char* status = roll < 60   ? "AGUARDANDO"
                         : roll < 95 ? "ATENDIMENTO REALIZADO"
                                     : "NÃO AGUARDOU ATENDIMENTO";
    // The remainder is 0 to 43,199,999 ms, so a start is never later than now_ms and always less
    // than twelve hours before it. Ids rise with `i` but start times are random, so the list is
    // not in order of arrival.
    const auto started =
        day.now_ms - static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(kDayMs));
    list.push_back({
        {"id_atendimento", static_cast<std::int64_t>(i) + 1},
        {"nome_paciente", std::string(kFirstNames.at(pick(kFirstNames.size()))) + " " +
                              kSurnames.at(pick(kSurnames.size())) + " " +
                              kSurnames.at(pick(kSurnames.size()))},
        {"nome_profissional", p.name},
        {"cbo", p.cbo},
        {"unidade_saude", unit_name(i % units, tenant_units)},
        {"status_atendimento", status},
        {"tipo_atendimento", p.council},
        {"local_atendimento", p.place},
        {"classificacao_risco", r.colour},
        {"prioridade_risco", r.priority},
        {"idade", static_cast<int>(pick(95))},
        {"sexo", pick(2) == 0 ? "F" : "M"},
        {"destino", ""},
        {"dt_inicio", local_datetime(started)},
    });
  }
  return list;
}

}  // namespace quorvo::cloudsim
