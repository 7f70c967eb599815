// The eleven requests of the service as plain functions: request JSON in,
// answer JSON out. Nothing here knows about sockets, faults or logging.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "json_util.hpp"
#include "scenario.hpp"

namespace quorvo::cloudsim {

enum class Endpoint { kApi, kLegacy };

// "api.php" or "sincronizar.php", the names fault rules use.
const char* endpoint_name(Endpoint e);

// One stored history upload (`sincronizar`).
struct HistoryUpload {
  std::int64_t t = 0;
  std::string slug;
  bool auth_ok = false;
  json data = json::array();
  std::size_t bytes = 0;  // size of `data` as JSON text
};

// Last upload per `tipo_dado`; refused ones are kept apart so they never
// replace what an authorised panel sent.
struct HistoryStore {
  std::map<std::string, HistoryUpload> accepted;
  std::map<std::string, HistoryUpload> refused;
  // Distinct `tipo_dado` values kept per map, and the size of their `data`
  // together; a flood of new or large ones pushes out the oldest. Anyone
  // can fill `refused`, so both bounds matter there.
  static constexpr std::size_t kMaxTypes = 256;
  static constexpr std::size_t kMaxBytes = 4U << 20U;
};

// Everything the actions read or write.
struct World {
  Scenario scenario;
  HistoryStore history;
};

// Texts of the service, shared by actions and tests.
inline constexpr const char* kInvalidCredentials = "Usuário ou senha inválidos";
inline constexpr const char* kTenantNotFound = "Cliente não encontrado";
inline constexpr const char* kPanelNotFound = "Painel não encontrado";
inline constexpr const char* kUnknownAction = "Ação desconhecida";

// Dispatches on `acao`; upper-case actions live on api.php, lower-case ones on
// sincronizar.php.
json handle_action(Endpoint e, const json& request, World& world, std::int64_t now_ms);

// Individual actions (request already known to be an object).
json action_login(const json& req, const Scenario& s);
json action_ler_dados_painel(const json& req, const Scenario& s, Endpoint e);
json action_dados_sincronizados(const json& req, const Scenario& s);
json action_listar_paineis(const json& req, const Scenario& s);
json action_obter_painel_config(const json& req, const Scenario& s);
json action_sincronizar(const json& req, const Scenario& s, HistoryStore& store,
                        std::int64_t now_ms);

// Helpers shared by the action files.
json missing_member(std::string_view name);
bool credentials_match(const Tenant& t, std::string_view user, std::string_view pass);

// The 21 members of a panel configuration, defaults filled in.
json complete_panel(const json& stored);

// The attendance list in the alternative form of OBTER_DADOS_TABELA_SINCRONIZADOS.
json to_alternative_form(const json& canonical_list);

}  // namespace quorvo::cloudsim
