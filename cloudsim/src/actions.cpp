#include "actions.hpp"

namespace quorvo::cloudsim {

const char* endpoint_name(Endpoint e) { return e == Endpoint::Api ? "api.php" : "sincronizar.php"; }

json missing_member(std::string_view name) {
  return error_answer("Campo obrigatório ausente ou inválido: " + std::string(name));
}

bool credentials_match(const Tenant& t, std::string_view user, std::string_view pass) {
  // Every user is compared, so the time taken does not tell which one matched.
  bool ok = false;
  for (const auto& u : t.usuarios) {
    const bool same_user = constant_time_equal(u.user, user);
    const bool same_pass = constant_time_equal(u.pass, pass);
    ok = ok || (same_user && same_pass);
  }
  return ok;
}

json handle_action(Endpoint e, const json& request, World& world, std::int64_t now) {
  if (!request.is_object()) return error_answer("A requisição deve ser um objeto JSON");
  const std::string* acao = string_member(request, "acao");
  if (acao == nullptr) return missing_member("acao");
  const Scenario& s = world.cenario;
  if (e == Endpoint::Api) {
    if (*acao == "LOGIN_PAINEL") return action_login(request, s);
    if (*acao == "LER_DADOS_PAINEL") return action_ler_dados_painel(request, s, e);
    if (*acao == "OBTER_DADOS_TABELA_SINCRONIZADOS") return action_dados_sincronizados(request, s);
    if (*acao == "LISTAR_PAINEIS") return action_listar_paineis(request, s);
    if (*acao == "OBTER_PAINEL_CONFIG") return action_obter_painel_config(request, s);
  } else {
    if (*acao == "login_painel") return action_login(request, s);
    if (*acao == "ler_dados_painel") return action_ler_dados_painel(request, s, e);
    if (*acao == "sincronizar") return action_sincronizar(request, s, world.historico, now);
  }
  return error_answer(std::string(kAcaoDesconhecida) + ": " + *acao);
}

}  // namespace quorvo::cloudsim
