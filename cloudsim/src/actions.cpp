/*
 * Routes a parsed request to the function that answers it. handle_action first makes sure the
 * request is an object with a string `acao`, so the actions can go straight to their own members.
 * They read the scenario, and only `sincronizar` is also handed the history store to write to.
 */
#include "actions.hpp"

namespace quorvo::cloudsim {

const char* endpoint_name(Endpoint e) {
  return e == Endpoint::kApi ? "api.php" : "sincronizar.php";
}

json missing_member(std::string_view name) {
  return error_answer("Campo obrigatório ausente ou inválido: " + std::string(name));
}

bool credentials_match(const Tenant& t, std::string_view user, std::string_view pass) {
  // Every user is compared, so the time taken does not tell which one matched.
  bool ok = false;
  for (const auto& u : t.users) {
    const bool same_user = constant_time_equal(u.user, user);
    // Both comparisons run before the && below; joined in one expression, a wrong user name would
    // skip the password comparison.
    const bool same_pass = constant_time_equal(u.pass, pass);
    ok = ok || (same_user && same_pass);
  }
  return ok;
}

json handle_action(Endpoint e, const json& request, World& world, std::int64_t now) {
  if (!request.is_object()) return error_answer("A requisição deve ser um objeto JSON");
  const std::string* action = string_member(request, "acao");
  if (action == nullptr) return missing_member("acao");
  const Scenario& s = world.scenario;
  // Names match by exact case and per endpoint, so `login_painel` sent to api.php falls through to
  // the unknown-action answer.
  if (e == Endpoint::kApi) {
    if (*action == "LOGIN_PAINEL") return action_login(request, s);
    if (*action == "LER_DADOS_PAINEL") return action_ler_dados_painel(request, s, e);
    if (*action == "OBTER_DADOS_TABELA_SINCRONIZADOS")
      return action_dados_sincronizados(request, s);
    if (*action == "LISTAR_PAINEIS") return action_listar_paineis(request, s);
    if (*action == "OBTER_PAINEL_CONFIG") return action_obter_painel_config(request, s);
  } else {
    if (*action == "login_painel") return action_login(request, s);
    if (*action == "ler_dados_painel") return action_ler_dados_painel(request, s, e);
    if (*action == "sincronizar") return action_sincronizar(request, s, world.history, now);
  }
  return error_answer(std::string(kUnknownAction) + ": " + *action);
}

}  // namespace quorvo::cloudsim
