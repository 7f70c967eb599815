/*
 * Calls handle_action directly, with no HTTP in between, and compares its JSON replies with
 * literal expected values. The World behind it is built from a small scenario in which tenants t1
 * and t2 both have a user ana, under different passwords; t9 stands for a tenant that does not
 * exist. Reads are judged by their reply alone, uploads also by what they leave in the world's
 * history store. Requests within one test share that world, so the order of uploads matters. The
 * last test covers the credential comparison by itself.
 */
#include "actions.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quorvo::cloudsim {
namespace {

// GoogleTest builds a new fixture object for each test, so world_ starts from the scenario again
// and uploads stored by one test cannot show up in another.
class ActionsTest : public ::testing::Test {
 protected:
  json api(const json& req) { return handle_action(Endpoint::kApi, req, world_, 1000); }
  json legacy(const json& req) { return handle_action(Endpoint::kLegacy, req, world_, 1000); }

  World world_{testing::small_scenario(), {}};
};

// nlohmann::json keeps object members sorted by name, so the result is alphabetical whatever order
// the handler filled them in; expected lists must be written in that order too.
std::vector<std::string> keys(const json& obj) {
  std::vector<std::string> out;
  for (const auto& [k, v] : obj.items()) out.push_back(k);
  return out;
}

using Keys = std::vector<std::string>;

TEST_F(ActionsTest, EachActionAnswersExactlyItsMembers) {
  struct Case {
    Endpoint e;
    json req;
    Keys members;
  };
  // A braced list in which every element is a pair starting with a string becomes a JSON object,
  // which is how these requests are written. An empty list has to be spelled json::array(), since
  // bare braces would give null.
  const Case cases[] = {
      {Endpoint::kApi,
       {{"acao", "LOGIN_PAINEL"}, {"user", "ana"}, {"pass", "senha1"}},
       {"slug", "success"}},
      {Endpoint::kLegacy,
       {{"acao", "login_painel"}, {"user", "ana"}, {"pass", "senha1"}},
       {"slug", "success"}},
      {Endpoint::kApi,
       {{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "UNIDADES"}},
       {"data", "success"}},
      {Endpoint::kApi,
       {{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "ATENDIMENTOS"}},
       {"data", "success"}},
      {Endpoint::kApi,
       {{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "VOZ_CBO_REGRAS"}},
       {"data", "success"}},
      {Endpoint::kApi,
       {{"acao", "OBTER_DADOS_TABELA_SINCRONIZADOS"}, {"slug", "t1"}},
       {"dados", "msg", "success"}},
      {Endpoint::kLegacy,
       {{"acao", "ler_dados_painel"}, {"slug", "t1"}, {"tipo", "UNIDADES"}},
       {"data", "success"}},
      {Endpoint::kLegacy,
       {{"acao", "ler_dados_painel"}, {"slug", "t1"}, {"tipo", "ATENDIMENTOS"}},
       {"data", "success"}},
      {Endpoint::kApi,
       {{"acao", "LISTAR_PAINEIS"}, {"slug", "t1"}, {"usuario", "ana"}, {"senha", "senha1"}},
       {"paineis", "success"}},
      {Endpoint::kApi,
       {{"acao", "OBTER_PAINEL_CONFIG"}, {"slug", "t1"}, {"url_slug", "p1"}},
       {"painel", "success"}},
      {Endpoint::kLegacy,
       {{"acao", "sincronizar"},
        {"auth", {{"slug", "t1"}, {"user", "ana"}, {"pass", "senha1"}}},
        {"tipo_dado", "HISTORICO_UBS_CENTRO"},
        {"dados", json::array()}},
       {"success"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.req.dump());
    const json a = handle_action(c.e, c.req, world_, 1000);
    // value() falls back to false when the member is absent, so a reply without success fails the
    // check and does not throw.
    EXPECT_EQ(a.value("success", false), true);
    EXPECT_EQ(keys(a), c.members);
  }
}

TEST_F(ActionsTest, DataListsHaveTheRecordShapesThePanelReads) {
  const json units = api({{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "UNIDADES"}});
  EXPECT_EQ(units["data"], json::parse(R"([{"no_unidade_saude":"UBS Centro"},
                                           {"no_unidade_saude":"Centro de Saúde São José"}])"));
  const json rules =
      api({{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "VOZ_CBO_REGRAS"}});
  EXPECT_EQ(rules["data"], json::parse(R"([{"cbo":"COREN","frase":"{nome} ao {destino}"}])"));
  const json at = api({{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "ATENDIMENTOS"}});
  EXPECT_EQ(at["data"], world_.scenario.tenants[0].attendances);  // stored as given
  const json alt = api({{"acao", "OBTER_DADOS_TABELA_SINCRONIZADOS"}, {"slug", "t1"}});
  EXPECT_EQ(alt["dados"]["unidades"][1], json({{"nome", "Centro de Saúde São José"}}));
  EXPECT_EQ(alt["dados"]["atendimentos"].size(), 3U);
  const json list =
      api({{"acao", "LISTAR_PAINEIS"}, {"slug", "t1"}, {"usuario", "ana"}, {"senha", "senha1"}});
  // A panel without a unit is listed with an explicit null, and the list carries just these three
  // members, not the full configuration.
  EXPECT_EQ(list["paineis"], json::parse(R"([
      {"nome":"Painel Um","unidade_saude":"UBS Centro","url_slug":"p1"},
      {"nome":"Painel Dois","unidade_saude":null,"url_slug":"p2"}])"));
}

// The request names no tenant: user and password together select it, and the slug in the reply
// tells which one matched. So ana with senha1 gives t1 and ana with senha2 gives t2; a lookup that
// stopped at the first ana would refuse the second.
TEST_F(ActionsTest, LoginChecksUserAndPasswordPerTenant) {
  struct Case {
    const char* user;
    const char* pass;
    const char* slug;  // nullptr: refused
  };
  // The refused rows each probe one shortcut: a prefix of the password (senha), the password plus
  // a character (senha12), a different letter case, two empty strings, and one user's name with
  // another's password.
  const Case cases[] = {{"ana", "senha1", "t1"},     {"bia", "outra", "t1"},
                        {"ana", "senha2", "t2"},     {"ana", "senha", nullptr},
                        {"ana", "senha12", nullptr}, {"ANA", "senha1", nullptr},
                        {"", "", nullptr},           {"bia", "senha1", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.pass);
    for (const json& a : {api({{"acao", "LOGIN_PAINEL"}, {"user", c.user}, {"pass", c.pass}}),
                          legacy({{"acao", "login_painel"}, {"user", c.user}, {"pass", c.pass}})}) {
      if (c.slug != nullptr) {
        EXPECT_EQ(a, json({{"success", true}, {"slug", c.slug}}));
      } else {
        EXPECT_EQ(a, json({{"success", false}, {"error", "Usuário ou senha inválidos"}}));
      }
    }
  }
}

// Unlike login, this action is told the tenant, so credentials are checked against that one alone:
// ana with senha2 is right for t2 but refused for t1. The unknown tenant t9 gets the same text as
// a wrong password.
TEST_F(ActionsTest, PanelListNeedsTheTenantsOwnCredentials) {
  struct Case {
    const char* slug;
    const char* user;
    const char* password;
    bool ok;
  };
  const Case cases[] = {{"t1", "ana", "senha1", true},  {"t1", "ana", "senha2", false},
                        {"t2", "ana", "senha1", false}, {"t2", "ana", "senha2", true},
                        {"t9", "ana", "senha1", false}, {"t1", "bia", "outra", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.slug) + " " + c.user + "/" + c.password);
    const json a = api(
        {{"acao", "LISTAR_PAINEIS"}, {"slug", c.slug}, {"usuario", c.user}, {"senha", c.password}});
    EXPECT_EQ(a["success"], c.ok);
    EXPECT_EQ(a.contains("paineis"), c.ok);
    if (!c.ok) {
      EXPECT_EQ(a["error"], "Usuário ou senha inválidos");
    }
  }
}

TEST_F(ActionsTest, PanelConfigurationHasAllTwentyOneMembers) {
  const json a = api({{"acao", "OBTER_PAINEL_CONFIG"}, {"slug", "t1"}, {"url_slug", "p2"}});
  // p refers into a, so a has to stay alive while p is used.
  const json& p = a["painel"];
  EXPECT_EQ(keys(p), (Keys{"cor_destaque",
                           "cor_fundo",
                           "cor_primaria",
                           "cor_secundaria",
                           "cor_texto",
                           "css_custom",
                           "intervalo_atualizacao_ms",
                           "layout",
                           "logo_url",
                           "mostrar_fila",
                           "mostrar_historico",
                           "mostrar_video",
                           "nome",
                           "som_transmissao",
                           "tamanho_fonte",
                           "texto_rodape",
                           "unidade_saude",
                           "url_slug",
                           "video_tipo",
                           "video_url",
                           "voz_chamada"}));
  EXPECT_EQ(p["nome"], "Painel Dois");
  EXPECT_EQ(p["layout"], "HORIZONTAL");  // default filled in
  EXPECT_EQ(p["intervalo_atualizacao_ms"], 2000);
  const json p1 = api({{"acao", "OBTER_PAINEL_CONFIG"}, {"slug", "t1"}, {"url_slug", "p1"}});
  EXPECT_EQ(p1["painel"]["layout"], "VERTICAL");
  EXPECT_FALSE(p1["painel"].contains("extra"));
}

// A failed lookup is reported under msg here, not under error. The three pairs are an unknown
// panel of t1, an unknown tenant, and t1's panel p1 asked for through t2. All get one reply, so
// another tenant's panel looks the same as none at all.
TEST_F(ActionsTest, UnknownPanelOrTenantAnswersWithMsg) {
  for (const auto& [slug, url] :
       {std::pair{"t1", "nada"}, std::pair{"t9", "p1"}, std::pair{"t2", "p1"}}) {
    const json a = api({{"acao", "OBTER_PAINEL_CONFIG"}, {"slug", slug}, {"url_slug", url}});
    EXPECT_EQ(a, json({{"success", false}, {"msg", "Painel não encontrado"}}));
  }
}

TEST_F(ActionsTest, TenantsAreIsolated) {
  const json a = api({{"acao", "LER_DADOS_PAINEL"}, {"slug", "t2"}, {"tipo", "ATENDIMENTOS"}});
  // ASSERT stops the test if the list is empty, as the next line indexes its first element. t1
  // holds three records, so a size of 1 also shows that the tenants were not merged.
  ASSERT_EQ(a["data"].size(), 1U);
  EXPECT_EQ(a["data"][0]["id_atendimento"], 7);
  const json none = api({{"acao", "LER_DADOS_PAINEL"}, {"slug", "t9"}, {"tipo", "UNIDADES"}});
  EXPECT_EQ(none, json({{"success", false}, {"error", "Cliente não encontrado"}}));
}

// Whole replies are compared, so an error must carry exactly success and the text. A field of the
// wrong type gets the same text as a missing one: acao set to 5 is answered like an empty object.
TEST_F(ActionsTest, BadRequestsGetAnErrorText) {
  struct Case {
    Endpoint e;
    json req;
    const char* error;
  };
  // The last row breaks two rules at once and so pins down the order of checks: auth is an empty
  // object and dados a string, and the reply names dados, so field types are checked before the
  // credentials inside auth. VOZ_CBO_REGRAS is accepted on the API endpoint in the tests above,
  // yet unknown on the legacy one.
  const Case cases[] = {
      {Endpoint::kApi, json::array(), "A requisição deve ser um objeto JSON"},
      {Endpoint::kApi, nullptr, "A requisição deve ser um objeto JSON"},
      {Endpoint::kApi, json::object(), "Campo obrigatório ausente ou inválido: acao"},
      {Endpoint::kApi, {{"acao", 5}}, "Campo obrigatório ausente ou inválido: acao"},
      {Endpoint::kApi, {{"acao", "NAO_EXISTE"}}, "Ação desconhecida: NAO_EXISTE"},
      // Actions only exist on their own endpoint.
      {Endpoint::kApi,
       {{"acao", "login_painel"}, {"user", "ana"}, {"pass", "senha1"}},
       "Ação desconhecida: login_painel"},
      {Endpoint::kLegacy,
       {{"acao", "LOGIN_PAINEL"}, {"user", "ana"}, {"pass", "senha1"}},
       "Ação desconhecida: LOGIN_PAINEL"},
      {Endpoint::kApi,
       {{"acao", "LOGIN_PAINEL"}, {"user", "ana"}},
       "Campo obrigatório ausente ou inválido: pass"},
      {Endpoint::kApi,
       {{"acao", "LOGIN_PAINEL"}, {"user", 1}, {"pass", "x"}},
       "Campo obrigatório ausente ou inválido: user"},
      {Endpoint::kApi,
       {{"acao", "LER_DADOS_PAINEL"}, {"tipo", "UNIDADES"}},
       "Campo obrigatório ausente ou inválido: slug"},
      {Endpoint::kApi,
       {{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}},
       "Campo obrigatório ausente ou inválido: tipo"},
      {Endpoint::kApi,
       {{"acao", "LER_DADOS_PAINEL"}, {"slug", "t1"}, {"tipo", "OUTRO"}},
       "Tipo de dado desconhecido: OUTRO"},
      {Endpoint::kLegacy,
       {{"acao", "ler_dados_painel"}, {"slug", "t1"}, {"tipo", "VOZ_CBO_REGRAS"}},
       "Tipo de dado desconhecido: VOZ_CBO_REGRAS"},
      {Endpoint::kApi,
       {{"acao", "LISTAR_PAINEIS"}, {"slug", "t1"}, {"usuario", "ana"}},
       "Campo obrigatório ausente ou inválido: senha"},
      {Endpoint::kApi,
       {{"acao", "OBTER_PAINEL_CONFIG"}, {"slug", "t1"}, {"url_slug", nullptr}},
       "Campo obrigatório ausente ou inválido: url_slug"},
      {Endpoint::kLegacy,
       {{"acao", "sincronizar"}, {"tipo_dado", "X"}, {"dados", json::array()}},
       "Campo obrigatório ausente ou inválido: auth"},
      {Endpoint::kLegacy,
       {{"acao", "sincronizar"}, {"auth", json::object()}, {"tipo_dado", "X"}, {"dados", "x"}},
       "Campo obrigatório ausente ou inválido: dados"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.req.dump());
    EXPECT_EQ(handle_action(c.e, c.req, world_, 0), json({{"success", false}, {"error", c.error}}));
  }
}

TEST_F(ActionsTest, HistoryUploadIsStoredOnlyWithValidAuth) {
  // t goes both into the record and into the time argument, so a stored upload can be recognised
  // by its t afterwards. The extra braces around the record make dados a list with one element.
  auto upload = [&](json auth, const char* type, std::int64_t t) {
    return handle_action(Endpoint::kLegacy,
                         {{"acao", "sincronizar"},
                          {"auth", std::move(auth)},
                          {"tipo_dado", type},
                          {"dados", {{{"nome_paciente", "Ana"}, {"ts", t}}}}},
                         world_, t);
  };
  EXPECT_EQ(upload({{"slug", "t1"}, {"user", "ana"}, {"pass", "senha1"}}, "HISTORICO_A", 10),
            json({{"success", true}}));
  // Wrong password, a password left out, and another tenant's password: refused.
  for (const json& bad :
       {json{{"slug", "t1"}, {"user", "ana"}, {"pass", "x"}}, json{{"slug", "t1"}, {"user", "ana"}},
        json{{"slug", "t1"}, {"user", "ana"}, {"pass", "senha2"}}}) {
    EXPECT_EQ(upload(bad, "HISTORICO_A", 20)["success"], false);
  }
  // Accepted and refused uploads live in separate maps keyed by data type, so both kinds of
  // HISTORICO_A exist side by side.
  const auto& store = world_.history;
  ASSERT_EQ(store.accepted.count("HISTORICO_A"), 1U);
  EXPECT_EQ(store.accepted.at("HISTORICO_A").t, 10);  // not replaced by the refusals
  EXPECT_TRUE(store.accepted.at("HISTORICO_A").auth_ok);
  ASSERT_EQ(store.refused.count("HISTORICO_A"), 1U);
  EXPECT_FALSE(store.refused.at("HISTORICO_A").auth_ok);
}

// The loop has to use more distinct types than kMaxTypes, or nothing would be evicted. The time
// argument rises with i, so the first upload is the oldest both by arrival and by time.
TEST_F(ActionsTest, HistoryStoreStaysBoundedUnderManyDataTypes) {
  for (int i = 0; i < 300; ++i) {
    handle_action(Endpoint::kLegacy,
                  {{"acao", "sincronizar"},
                   {"auth", {{"slug", "t1"}, {"user", "ana"}, {"pass", "senha1"}}},
                   {"tipo_dado", "HISTORICO_" + std::to_string(i)},
                   {"dados", json::array()}},
                  world_, i);
  }
  EXPECT_EQ(world_.history.accepted.size(), HistoryStore::kMaxTypes);
  EXPECT_EQ(world_.history.accepted.count("HISTORICO_0"), 0U);  // the oldest went first
  EXPECT_EQ(world_.history.accepted.count("HISTORICO_299"), 1U);
}

// Anyone can send refused uploads; large ones push out the oldest.
TEST_F(ActionsTest, RefusedUploadsStayWithinTheirByteBudget) {
  // 512U << 10U is 524,288 characters, and the brackets and quotes around them add four bytes when
  // dumped, so one upload takes 524,292 bytes and the twenty together about 10 MiB.
  const json big = json::array({std::string(512U << 10U, 'x')});
  for (int i = 0; i < 20; ++i) {
    handle_action(Endpoint::kLegacy,
                  {{"acao", "sincronizar"},
                   {"auth", {{"slug", "t1"}, {"user", "ana"}, {"pass", "errada"}}},
                   {"tipo_dado", "HISTORICO_" + std::to_string(i)},
                   {"dados", big}},
                  world_, i);
  }
  const auto& refused = world_.history.refused;
  std::size_t bytes = 0;
  for (const auto& [type, u] : refused) bytes += dump_json(u.data).size();
  EXPECT_LE(bytes, HistoryStore::kMaxBytes);
  // The lower bound catches eviction that clears more than it has to. Seven uploads come to
  // 3,670,044 bytes, so the budget must be at least that for both size checks to hold.
  EXPECT_GE(refused.size(), 7U);
  EXPECT_EQ(refused.count("HISTORICO_19"), 1U);  // the newest stays
  EXPECT_EQ(refused.count("HISTORICO_0"), 0U);
}

// These cases look at the verdict, not at the timing. A prefix must fail in both argument orders,
// since a loop over one operand's length alone would accept one of them.
TEST(Credentials, ConstantTimeCompareIsStillACompare) {
  EXPECT_TRUE(constant_time_equal("demo123", "demo123"));
  EXPECT_TRUE(constant_time_equal("", ""));
  EXPECT_FALSE(constant_time_equal("demo123", "demo12"));
  EXPECT_FALSE(constant_time_equal("demo12", "demo123"));
  EXPECT_FALSE(constant_time_equal("demo123", "demo124"));
  // The explicit length keeps the bytes after the embedded NUL; built from the pointer alone, the
  // string would end after the a and compare equal.
  EXPECT_FALSE(constant_time_equal(std::string("a\0b", 3), "a"));
}

}  // namespace
}  // namespace quorvo::cloudsim
