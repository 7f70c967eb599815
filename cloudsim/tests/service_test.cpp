/*
 * Calls a Service directly, without a network: requests go in as JSON text through handle(), and
 * the control methods are called as plain functions. Control calls change the data, and the tests
 * read it back through the endpoints a panel uses, so both sides are checked against one state.
 * The fixture starts with the simulation paused and a clock that stands still, which makes dates
 * predictable. The limits of the request log are tested on a RequestLog alone.
 */
#include "service.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "request_log.hpp"
#include "test_support.hpp"

namespace quorvo::cloudsim {
namespace {

class ServiceTest : public ::testing::Test {
 protected:
  // The clock always returns 5000, so a date made from it can be worked out exactly, as the reset
  // test does.
  ServiceTest() : svc_(ServiceConfig{testing::small_scenario(), 1, true, [] { return 5000; }}) {}

  // Parses without exceptions: a reply that is not JSON comes back as a discarded value, and the
  // test fails on its checks instead of on a throw.
  json post(Endpoint e, const json& req) {
    HttpReply r = svc_.handle(e, req.dump());
    return json::parse(r.text(), nullptr, false);
  }
  json attendances(const char* slug = "t1") {
    return post(Endpoint::kApi,
                {{"acao", "LER_DADOS_PAINEL"}, {"slug", slug}, {"tipo", "ATENDIMENTOS"}})["data"];
  }

  Service svc_;
};

TEST_F(ServiceTest, StagedAttendancesAreServedAsGivenAndMappedSkippingNonRecords) {
  // Neither null nor 3 is a record. The panel's read returns them untouched, while the other
  // source leaves them out and renames id_atendimento to id and status_atendimento to status.
  const json staged =
      json::parse(R"([null, 3, {"id_atendimento": 5, "status_atendimento": "EM ESCUTA"}])");
  EXPECT_EQ(svc_.set_attendances({{"slug", "t1"}, {"atendimentos", staged}})["ok"], true);
  EXPECT_EQ(attendances(), staged);
  const json alt =
      post(Endpoint::kApi, {{"acao", "OBTER_DADOS_TABELA_SINCRONIZADOS"}, {"slug", "t1"}});
  EXPECT_EQ(alt["dados"]["atendimentos"], json::parse(R"([{"id": 5, "status": "EM ESCUTA"}])"));
  EXPECT_EQ(attendances("t2").size(), 1U);  // other tenant untouched
}

TEST_F(ServiceTest, PatchMergesFieldsOrAddsTheAttendance) {
  // The id 2 is stored as text; a number patches it all the same.
  json r = svc_.patch_attendance(
      {{"slug", "t1"}, {"id_atendimento", 2}, {"campos", {{"status_atendimento", "DESISTIU"}}}});
  EXPECT_EQ(r["criado"], false);
  json list = attendances();
  // Index 1 is the record with id 2. The name is checked as well because a patch must keep the
  // fields it does not mention.
  EXPECT_EQ(list[1]["status_atendimento"], "DESISTIU");
  EXPECT_EQ(list[1]["nome_paciente"], "Bruno");
  r = svc_.patch_attendance(
      {{"slug", "t1"}, {"id_atendimento", 99}, {"campos", {{"nome_paciente", "Zé"}}}});
  EXPECT_EQ(r["criado"], true);
  list = attendances();
  // An unknown id is appended at the end, holding just the id and the fields given, with no
  // defaults filled in.
  EXPECT_EQ(list.back(), json({{"id_atendimento", 99}, {"nome_paciente", "Zé"}}));
}

TEST_F(ServiceTest, ACityDayIsServedByEverySourceSpreadOverItsUnits) {
  const json r = svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", 2000}, {"unidades", 40}});
  ASSERT_EQ(r["ok"], true) << r.dump();
  const json list = attendances();
  ASSERT_EQ(list.size(), 2000U);
  // Sets drop duplicates, so 2000 ids left from 2000 records means none repeats, and 40 names
  // means each requested unit got at least one record.
  std::set<std::string> units;
  std::set<std::int64_t> ids;
  for (const auto& a : list) {
    units.insert(a["unidade_saude"].get<std::string>());
    ids.insert(a["id_atendimento"].get<std::int64_t>());
    const auto status = a["status_atendimento"].get<std::string>();
    EXPECT_EQ(status.find("EM "), std::string::npos) << status;  // no call at the first refresh
  }
  EXPECT_EQ(units.size(), 40U);
  EXPECT_EQ(ids.size(), 2000U);
  const json alt =
      post(Endpoint::kApi, {{"acao", "OBTER_DADOS_TABELA_SINCRONIZADOS"}, {"slug", "t1"}});
  EXPECT_EQ(alt["dados"]["atendimentos"].size(), 2000U);
  // The same arguments give the same day.
  svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", 2000}, {"unidades", 40}});
  // Compares whole records, dates included; a date taken from the clock cannot differ, since the
  // fixture's clock does not move.
  EXPECT_EQ(attendances(), list);
}

TEST_F(ServiceTest, ControlRefusesMalformedBodies) {
  // Each call has to return an error object, not throw. Among the cases, t9 is a tenant that does
  // not exist, passos given as the text "3" is not converted to a number, and 1,000,000
  // attendances are refused where 2000 are accepted elsewhere.
  const json bad[] = {
      svc_.set_attendances({{"atendimentos", json::array()}}),
      svc_.set_attendances({{"slug", "t1"}, {"atendimentos", json::object()}}),
      svc_.set_attendances({{"slug", "t9"}, {"atendimentos", json::array()}}),
      svc_.patch_attendance(
          {{"slug", "t1"}, {"id_atendimento", json::array()}, {"campos", json::object()}}),
      svc_.patch_attendance({{"slug", "t1"}, {"id_atendimento", 1}, {"campos", 5}}),
      svc_.simulation({{"acao", "voar"}}),
      svc_.simulation({{"acao", "passo"}, {"passos", 0}}),
      svc_.simulation({{"acao", "passo"}, {"passos", "3"}}),
      svc_.add_faults({{"falhas", {{{"modo", "nenhum"}}}}}),
      svc_.add_faults(json::object()),
      svc_.set_scenario({{"clientes", 3}}),
      svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", -1}}),
      svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", 10}, {"unidades", 0}}),
      svc_.generate_city_day({{"slug", "t9"}, {"atendimentos", 10}}),
      svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", 1'000'000}}),
  };
  for (const auto& r : bad) {
    EXPECT_EQ(r["ok"], false) << r.dump();
    EXPECT_TRUE(r["error"].is_string()) << r.dump();
  }
}

TEST_F(ServiceTest, ResetRestoresTheScenarioAndClearsEverythingElse) {
  // Changes each kind of state first, so the reset has something to undo: a staged list, a fault
  // rule, an upload with its log entry, and a running simulation.
  svc_.set_attendances({{"slug", "t1"}, {"atendimentos", json::array()}});
  // The innermost braces build one rule and the pair around them the array that falhas has to be;
  // with one pair less, falhas would be an object.
  svc_.add_faults({{"falhas", {{{"modo", "vazio"}, {"acao", "LOGIN_PAINEL"}}}}});
  post(Endpoint::kLegacy, {{"acao", "sincronizar"},
                           {"auth", {{"slug", "t1"}, {"user", "ana"}, {"pass", "senha1"}}},
                           {"tipo_dado", "HISTORICO_X"},
                           {"dados", json::array()}});
  svc_.simulation({{"acao", "continuar"}});
  ASSERT_EQ(svc_.history()["uploads"].size(), 1U);

  EXPECT_EQ(svc_.reset()["ok"], true);
  // Has to come before the attendances() calls below, which go through handle() and would be
  // logged themselves.
  EXPECT_EQ(svc_.requests()["requisicoes"].size(), 0U);
  EXPECT_EQ(attendances().size(), 3U);
  // 10 * 60'000 is 600,000 ms, so the third record starts ten minutes before the clock's 5000.
  EXPECT_EQ(attendances()[2]["dt_inicio"], local_datetime(5000 - 10 * 60'000));
  EXPECT_EQ(svc_.history()["uploads"].size(), 0U);
  EXPECT_EQ(svc_.get_scenario()["simulacao"]["pausada"], true);  // as started
  EXPECT_EQ(
      svc_.handle(Endpoint::kApi, R"({"acao":"LOGIN_PAINEL","user":"ana","pass":"senha1"})").text(),
      R"({"slug":"t1","success":true})");  // the fault rule is gone
}

TEST_F(ServiceTest, NewScenarioReplacesTheOldOne) {
  const json doc =
      json::parse(R"({"clientes":[{"slug":"novo","usuarios":[{"user":"u","pass":"p"}]}]})");
  EXPECT_EQ(svc_.set_scenario(doc)["ok"], true);
  EXPECT_EQ(post(Endpoint::kApi, {{"acao", "LOGIN_PAINEL"}, {"user", "u"}, {"pass", "p"}})["slug"],
            "novo");
  // A login from the old scenario fails, so the new one took its place and was not merged into it.
  EXPECT_EQ(post(Endpoint::kApi,
                 {{"acao", "LOGIN_PAINEL"}, {"user", "ana"}, {"pass", "senha1"}})["success"],
            false);
  svc_.reset();
  EXPECT_EQ(svc_.get_scenario()["clientes"][0]["slug"], "novo");  // reset keeps the loaded one
}

TEST_F(ServiceTest, SimulationMovesOnlyWhenAskedWhilePaused) {
  const json before = attendances();
  // Ticks do nothing while paused, whereas the passo below moves the data without lifting the
  // pause.
  for (int i = 0; i < 50; ++i) svc_.tick();
  EXPECT_EQ(attendances(), before);
  const json r = svc_.simulation({{"acao", "passo"}, {"passos", 50}});
  EXPECT_EQ(r["passos"], 50);
  EXPECT_NE(attendances(), before);
  svc_.simulation({{"acao", "continuar"}});
  svc_.tick();
  // 50 steps asked for plus one tick after continuar make 51; the 50 ticks made while paused are
  // not counted.
  EXPECT_EQ(svc_.get_scenario()["simulacao"]["passos"], 51);
}

TEST_F(ServiceTest, RequestLogKeepsBodiesWithPasswordsMasked) {
  svc_.handle(Endpoint::kApi,
              R"({"acao":"LISTAR_PAINEIS","slug":"t1","usuario":"ana","senha":"senha1"})");
  svc_.handle(
      Endpoint::kLegacy,
      R"({"acao":"sincronizar","auth":{"slug":"t1","user":"ana","pass":"senha1"},"tipo_dado":"H","dados":[]})");
  svc_.handle(Endpoint::kApi, "{quebrado");
  const json log = svc_.requests()["requisicoes"];
  ASSERT_EQ(log.size(), 3U);
  // Masking covers both key names, senha and pass, and reaches into nested objects such as auth.
  EXPECT_EQ(log[0]["corpo"]["senha"], "***");
  EXPECT_EQ(log[0]["acao"], "LISTAR_PAINEIS");
  EXPECT_EQ(log[1]["corpo"]["auth"]["pass"], "***");
  EXPECT_EQ(log[1]["caminho"], "/sincronizar/sincronizar.php");
  // A body that cannot be parsed is logged as null, not as raw text, so a password in it could not
  // slip past the masking.
  EXPECT_EQ(log[2]["corpo"], nullptr);
  EXPECT_EQ(log[2]["acao"], nullptr);
  // Searches the whole log as text, which would also find the password in a field not checked
  // above.
  EXPECT_EQ(log.dump().find("senha1"), std::string::npos);
  svc_.clear_requests();
  EXPECT_EQ(svc_.requests()["requisicoes"].size(), 0U);
}

TEST(RequestLogBound, KeepsOnlyTheNewest) {
  RequestLog log(3);
  for (int i = 0; i < 10; ++i) log.add({i, "/p", {{"pass", "x"}}, nullptr, 200, "", 10});
  const json all = log.to_json();
  ASSERT_EQ(all.size(), 3U);
  // Ten entries with t from 0 to 9 go into a log for three, which leaves 7, 8 and 9, oldest first.
  EXPECT_EQ(all[0]["t"], 7);
  EXPECT_EQ(all[2]["t"], 9);
  EXPECT_EQ(all[2]["corpo"]["pass"], "***");
}

TEST(RequestLogBound, LargeBodiesArePushedOutByTheByteBudget) {
  RequestLog log(100, 1000);
  // The last field, 400, is the size the budget counts; these entries have no body at all. Two
  // make 800 of the 1000 allowed, and a third would make 1200, so each new entry pushes out the
  // oldest.
  for (int i = 0; i < 10; ++i) log.add({i, "/p", nullptr, nullptr, 200, "", 400});
  EXPECT_EQ(log.size(), 2U);
  log.add({10, "/p", nullptr, nullptr, 200, "", 5000});  // alone over budget: still logged
  EXPECT_EQ(log.size(), 1U);
}

// Every way the data can change gives the next read a new answer, on each
// source; while nothing changes, the reads share one written answer.
TEST_F(ServiceTest, CachedAnswersFollowEveryChangeOfTheData) {
  const std::vector<std::pair<Endpoint, std::string>> reads = {
      {Endpoint::kApi, R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})"},
      {Endpoint::kApi, R"({"acao":"OBTER_DADOS_TABELA_SINCRONIZADOS","slug":"t1"})"},
      {Endpoint::kLegacy, R"({"acao":"ler_dados_painel","slug":"t1","tipo":"ATENDIMENTOS"})"},
  };
  // Returns the replies themselves and not their text, so the checks can also compare which body
  // object each one points to.
  auto answers = [&] {
    std::vector<HttpReply> out;
    out.reserve(reads.size());
    for (const auto& [e, body] : reads) out.push_back(svc_.handle(e, body));
    return out;
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes run in this order and build on each other: the patch needs id 7 from the staged
  // list, and the simulation steps move the city day made just before them.
  const std::vector<Change> changes = {
      {"staged list",
       [&] {
         svc_.set_attendances(
             {{"slug", "t1"}, {"atendimentos", json::array({{{"id_atendimento", 7}}})}});
       }},
      {"patched record",
       [&] {
         svc_.patch_attendance({{"slug", "t1"},
                                {"id_atendimento", 7},
                                {"campos", {{"status_atendimento", "DESISTIU"}}}});
       }},
      {"city day",
       [&] {
         svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", 30}, {"unidades", 3}});
       }},
      {"simulation step",
       [&] {
         svc_.simulation({{"acao", "passo"}, {"passos", 40}});
       }},
      {"reset", [&] { svc_.reset(); }},
  };
  std::vector<HttpReply> before = answers();
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    const std::vector<HttpReply> again = answers();
    for (std::size_t i = 0; i < reads.size(); ++i) {
      // The old replies are still held in before, so an equal address means the very same body and
      // not a new one placed in freed memory.
      ASSERT_TRUE(again[i].shared_body);
      EXPECT_EQ(again[i].shared_body.get(), before[i].shared_body.get())
          << "unchanged data, one answer";
    }
    c.apply();
    const std::vector<HttpReply> after = answers();
    for (std::size_t i = 0; i < reads.size(); ++i) {
      // Each change has to show in all three reads, so a cached answer left behind on a single
      // source fails here.
      EXPECT_NE(after[i].text(), before[i].text()) << reads[i].second;
      // The answer is the one the data gives now.
      EXPECT_EQ(json::parse(after[i].text()),
                json::parse(svc_.handle(reads[i].first, reads[i].second).text()));
    }
    before = after;
  }
}

TEST_F(ServiceTest, FaultsApplyThroughTheServiceAndAreLogged) {
  // The rule names no acao; endpoint and tipo are enough to match. With vezes at 1 it spoils the
  // first read and leaves the second alone.
  svc_.add_faults(
      {{"falhas",
        {{{"endpoint", "api.php"}, {"tipo", "ATENDIMENTOS"}, {"modo", "null"}, {"vezes", 1}}}}});
  EXPECT_EQ(svc_.handle(Endpoint::kApi,
                        R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})")
                .text(),
            "null");
  EXPECT_NE(svc_.handle(Endpoint::kApi,
                        R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})")
                .text(),
            "null");
  const json log = svc_.requests()["requisicoes"];
  EXPECT_EQ(log[0]["falha"], "null");
  // A request no fault touched has no falha key at all, not one set to null.
  EXPECT_FALSE(log[1].contains("falha"));
}

}  // namespace
}  // namespace quorvo::cloudsim
