/*
 * Decides which requests may share a written answer and builds their key from endpoint, action,
 * type where there is one, and slug, as in "api.php", "LER_DADOS_PAINEL", "UNIDADES", "demo"
 * joined by newlines.
 */
#include "answer_cache.hpp"

namespace quorvo::cloudsim {

std::optional<std::string> cacheable_request(Endpoint e, const json& request) {
  const std::string* action = string_member(request, "acao");
  const std::string* slug = string_member(request, "slug");
  if (action == nullptr || slug == nullptr) return std::nullopt;
  std::string key = std::string(endpoint_name(e)) + '\n' + *action + '\n';
  const bool reads_list = (e == Endpoint::kApi && *action == "LER_DADOS_PAINEL") ||
                          (e == Endpoint::kLegacy && *action == "ler_dados_painel");
  if (reads_list) {
    const std::string* type = string_member(request, "tipo");
    if (type == nullptr || (*type != "ATENDIMENTOS" && *type != "UNIDADES")) return std::nullopt;
    // The slug is free text and comes last, after parts with fixed values, so a newline inside it
    // cannot make two different requests share a key.
    return key + *type + '\n' + *slug;
  }
  if (e == Endpoint::kApi && *action == "OBTER_DADOS_TABELA_SINCRONIZADOS") return key + *slug;
  return std::nullopt;
}

}  // namespace quorvo::cloudsim
