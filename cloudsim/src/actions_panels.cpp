/*
 * Lists a tenant's panels and serves the full configuration of one. Stored panels may hold just
 * some of the members, so both actions pass them through complete_panel, which lays the stored
 * values over panel_defaults. Listing needs valid credentials, while a single panel is found by
 * tenant slug and `url_slug`.
 */
#include "actions.hpp"

namespace quorvo::cloudsim {

namespace {

// The members of a panel configuration with the values a new panel gets.
json panel_defaults() {
  return json{{"nome", "Quorvo"},          {"layout", "HORIZONTAL"},
              {"mostrar_fila", 1},         {"mostrar_historico", 1},
              {"mostrar_video", 0},        {"video_url", nullptr},
              {"video_tipo", "YOUTUBE"},   {"som_transmissao", 0},
              {"cor_primaria", "#0d47a1"}, {"cor_secundaria", "#ffca28"},
              {"cor_destaque", "#10b981"}, {"cor_fundo", "#eceff1"},
              {"cor_texto", "#212121"},    {"logo_url", nullptr},
              {"texto_rodape", nullptr},   {"voz_chamada", "pt-BR"},
              {"tamanho_fonte", "medium"}, {"intervalo_atualizacao_ms", 2000},
              {"unidade_saude", nullptr},  {"url_slug", nullptr},
              {"css_custom", nullptr}};
}

// Returns the first panel with this `url_slug`, or null. A panel without a text `url_slug` cannot
// be found here, though action_listar_paineis still lists it. The pointer refers into the tenant,
// so it holds only as long as the tenant's panels are not changed.
const json* find_panel(const Tenant& t, std::string_view url_slug) {
  for (const auto& p : t.panels) {
    const std::string* s = string_member(p, "url_slug");
    if (s != nullptr && *s == url_slug) return &p;
  }
  return nullptr;
}

}  // namespace

json complete_panel(const json& stored) {
  json out = panel_defaults();
  // The loop runs over the defaults, so a stored member that panel_defaults does not name is
  // dropped; a new member must be added there to reach the panels.
  for (auto& [key, value] : out.items()) {
    if (const json* v = member(stored, key)) value = *v;
  }
  return out;
}

json action_listar_paineis(const json& req, const Scenario& s) {
  const std::string* slug = string_member(req, "slug");
  const std::string* user = string_member(req, "usuario");
  const std::string* password = string_member(req, "senha");
  if (slug == nullptr) return missing_member("slug");
  if (user == nullptr) return missing_member("usuario");
  if (password == nullptr) return missing_member("senha");
  const Tenant* t = s.find(*slug);
  // An unknown tenant gets the same answer as a wrong password, so the
  // answer does not tell which tenants exist.
  if (t == nullptr || !credentials_match(*t, *user, *password))
    return error_answer(kInvalidCredentials);
  json panels = json::array();
  for (const auto& p : t->panels) {
    // Completing first guarantees that the three members read below exist, which operator[] on a
    // const json requires.
    const json full = complete_panel(p);
    panels.push_back({{"nome", full["nome"]},
                      {"unidade_saude", full["unidade_saude"]},
                      {"url_slug", full["url_slug"]}});
  }
  return json{{"success", true}, {"paineis", panels}};
}

json action_obter_painel_config(const json& req, const Scenario& s) {
  const std::string* slug = string_member(req, "slug");
  const std::string* url_slug = string_member(req, "url_slug");
  if (slug == nullptr) return missing_member("slug");
  if (url_slug == nullptr) return missing_member("url_slug");
  const Tenant* t = s.find(*slug);
  // An unknown tenant and an unknown panel end in the same answer.
  const json* panel = t != nullptr ? find_panel(*t, *url_slug) : nullptr;
  if (panel == nullptr) return json{{"success", false}, {"msg", kPanelNotFound}};
  return json{{"success", true}, {"painel", complete_panel(*panel)}};
}

}  // namespace quorvo::cloudsim
