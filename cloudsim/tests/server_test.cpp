/*
 * Talks to a real HTTP server over loopback with an httplib client and checks what reaches the
 * wire: statuses, headers, bodies and dropped connections. The fixture builds a Service and runs a
 * server around it for each test, so data, fault rules and the request log start fresh every time.
 * Requests go in through the client, while some checks read the log straight from the Service.
 * Tests with several threads count results in atomics and compare them after joining. The loopback
 * rules are tested as plain functions, without a server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "http_server.hpp"
#include "running_server.hpp"
#include "test_support.hpp"

namespace quorvo::cloudsim {
namespace {

constexpr const char* kApi = "/sincronizar/api.php";
constexpr const char* kLegacy = "/sincronizar/sincronizar.php";
constexpr const char* kJson = "application/json";

class ServerTest : public ::testing::Test {
 protected:
  // RunningServer reports -1 when binding failed, so this stops the test before it sends any
  // request to a useless port.
  void SetUp() override {
    port_ = running_.port();
    ASSERT_GT(port_, 0);
  }

  // Every request of these tests carries the control interface's header;
  // the service endpoints ignore it.
  httplib::Client client() const {
    // Each call makes a new client, so two calls to client() never share a connection. The read
    // timeout of 10 seconds turns a server that hangs into a failed test instead of a blocked run.
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10, 0);
    c.set_default_headers({{"X-Quorvo-Control", "1"}});
    return c;
  }
  httplib::Result post(const char* path, const std::string& body) {
    return client().Post(path, body, kJson);
  }
  // Takes the inside of the falhas array, so one call can add several rules separated by commas. A
  // failed ASSERT returns from this helper only; the test that called it carries on.
  void fault(const char* rule) {
    auto r = post("/_control/falhas", std::string(R"({"falhas":[)") + rule + "]}");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
  }

  static ServerOptions options() {
    ServerOptions o;
    // Port 0 lets the system pick a free port, which bind() then returns, so no fixed port has to
    // be free on the machine.
    o.port = 0;
    o.threads = 16;
    return o;
  }

  // Must stay declared before running_, which is handed a reference to it. Members are destroyed
  // in reverse order, so the server is stopped and its thread joined while the Service still
  // exists.
  Service svc_{ServiceConfig{testing::small_scenario(), 1, true, now_ms}};
  testing::RunningServer running_{svc_, options()};
  int port_ = -1;
};

// A login the small scenario accepts: the tests expect success and the slug t1 back.
constexpr const char* kLogin = R"({"acao":"LOGIN_PAINEL","user":"ana","pass":"senha1"})";

TEST_F(ServerTest, PreflightAndEveryAnswerCarryCors) {
  for (const char* path : {kApi, kLegacy}) {
    auto r = client().Options(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 204);
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Methods"), "POST, OPTIONS");
  }
  auto ok = post(kApi, kLogin);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // Compared as text, so key order counts: slug comes before success because nlohmann json sorts
  // object keys by default.
  EXPECT_EQ(ok->body, R"({"slug":"t1","success":true})");
  EXPECT_EQ(ok->get_header_value("Access-Control-Allow-Origin"), "*");
  // A path without a route needs the header too, or a page in a browser could not read the 404 and
  // would see just a failed request.
  auto missing = client().Get("/nada");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->get_header_value("Access-Control-Allow-Origin"), "*");
}

// Browsers offer Brotli and gzip; the answers go out as they are, so a long
// run of polls does not spend its time compressing.
TEST_F(ServerTest, AnswersGoOutUncompressedWhateverTheBrowserAccepts) {
  httplib::Client c = client();
  // With unpacking off, a compressed body would reach the parse below as raw bytes and fail it,
  // even if the header check missed it.
  c.set_decompress(false);
  const httplib::Headers offer{{"Accept-Encoding", "gzip, deflate, br, zstd"}};
  const std::string data = R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})";
  // Covers a short success, a data list, an error for a body that is not JSON, and a control
  // route, which is the one read with GET.
  for (const auto& [path, body] : std::vector<std::pair<const char*, std::string>>{
           {kApi, kLogin}, {kApi, data}, {kApi, "nao json"}, {"/_control/scenario", "{}"}}) {
    auto r = std::string(path) == "/_control/scenario" ? c.Get(path, offer)
                                                       : c.Post(path, offer, body, kJson);
    ASSERT_TRUE(r) << path;
    EXPECT_FALSE(r->has_header("Content-Encoding")) << path << " " << body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8") << path;
    EXPECT_FALSE(json::parse(r->body, nullptr, false).is_discarded()) << path;
  }
}

// A polling panel keeps its connection open; more such connections than a
// fixed pool of workers used to leave the newest without an answer.
TEST(ServerConnections, EveryKeptAliveConnectionIsAnswered) {
  Service svc{ServiceConfig{testing::small_scenario(), 1, true, now_ms}};
  // Only the port is set, so the default thread settings have to cope with all the connections
  // opened below.
  ServerOptions o;
  o.port = 0;
  HttpServer server{svc, o};
  const auto bound = server.bind();
  ASSERT_TRUE(bound) << bound.error().message;
  const int port = bound.value();
  std::thread t([&] { server.run(); });
  while (!server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    // Keeping the clients here keeps their connections open, so the last panel must be answered
    // while up to 99 others sit idle. The second round sends on the connection the first one
    // opened. Leaving this block closes them all before the server is stopped.
    std::vector<std::unique_ptr<httplib::Client>> panels;
    for (int i = 0; i < 100; ++i) {
      auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
      c->set_keep_alive(true);
      c->set_read_timeout(5, 0);
      for (int round = 0; round < 2; ++round) {
        auto r = c->Post(kApi, kLogin, kJson);
        ASSERT_TRUE(r) << "connection " << i << ", round " << round;
        EXPECT_EQ(r->status, 200);
      }
      panels.push_back(std::move(c));
    }
  }
  server.stop();
  t.join();
}

// On the service endpoints a malformed or incomplete body still gets status 200, with success
// false and a text in error. Of these cases, just the oversized body and the wrong method get an
// HTTP error status.
TEST_F(ServerTest, BadInputGetsAJsonErrorAndIsLogged) {
  struct Case {
    std::function<httplib::Result(httplib::Client&)> send;
    int status;
  };
  // 1 << 21 is 2,097,152 bytes (2 MiB), which is over the body limit and gets a 413.
  const std::string big(1U << 21U, 'a');
  const Case cases[] = {
      {[](httplib::Client& c) { return c.Post(kApi, "{nao é json", kJson); }, 200},
      {[](httplib::Client& c) { return c.Post(kApi, "", kJson); }, 200},
      {[](httplib::Client& c) { return c.Post(kApi, "\"\xff\xfe\"", kJson); }, 200},
      {[](httplib::Client& c) { return c.Post(kLegacy, R"({"acao":"LOGIN_PAINEL"})", kJson); },
       200},
      {[&](httplib::Client& c) { return c.Post(kApi, big, kJson); }, 413},
      {[](httplib::Client& c) { return c.Get(kApi); }, 405},
  };
  for (const auto& c : cases) {
    auto cli = client();
    auto r = c.send(cli);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    const json body = json::parse(r->body, nullptr, false);
    EXPECT_EQ(body["success"], false) << r->body;
    EXPECT_TRUE(body["error"].is_string()) << r->body;
  }
  // Each case leaves one entry, even those refused with 413 and 405, so six are expected. This is
  // checked before the login below, which would add a seventh.
  EXPECT_EQ(svc_.requests()["requisicoes"].size(), std::size(cases));
  // Still serving.
  auto ok = post(kApi, kLogin);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
}

TEST_F(ServerTest, FaultModesReachTheWire) {
  // With vezes at 1 each rule is used up by one request, so the next login meets the next rule.
  // Five rules shape five answers in this order, and the sixth login is answered normally.
  fault(
      R"({"acao":"LOGIN_PAINEL","modo":"status","status":503,"corpo":{"msg":"manutenção"},"vezes":1},
           {"acao":"LOGIN_PAINEL","modo":"nao_json","vezes":1},
           {"acao":"LOGIN_PAINEL","modo":"vazio","vezes":1},
           {"acao":"LOGIN_PAINEL","modo":"null","vezes":1},
           {"acao":"LOGIN_PAINEL","modo":"derrubar","vezes":1})");
  struct Expect {
    int status;
    const char* body;
  };
  const Expect expected[] = {{503, R"({"msg":"manutenção"})"},
                             {200, "<html>erro</html>"},
                             {200, ""},
                             {200, "null"},
                             {-1, nullptr},  // connection dropped, no answer
                             {200, R"({"slug":"t1","success":true})"}};
  for (const auto& e : expected) {
    // Latency on top of a normal answer, added last so it touches one request only.
    if (e.body != nullptr && std::string(e.body).starts_with(R"({"slug")"))
      fault(R"({"acao":"LOGIN_PAINEL","modo":"latencia","latencia_ms":50,"vezes":1})");
    auto r = post(kApi, kLogin);
    if (e.status < 0) {
      EXPECT_FALSE(r) << "expected a dropped connection";
      continue;
    }
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, e.status);
    EXPECT_EQ(r->body, e.body);
  }
  const json log = svc_.requests()["requisicoes"];
  // Six logins give six entries: the control calls that set the faults are not logged among them.
  ASSERT_EQ(log.size(), std::size(expected));
  // Index 4 is the fifth login, the dropped one. No status line was sent for it, so it is logged
  // with status 0. The login after it got its normal answer late, and the log still names the
  // latency fault.
  EXPECT_EQ(log[4]["falha"], "derrubar");
  EXPECT_EQ(log[4]["status"], 0);
  EXPECT_EQ(log[5]["falha"], "latencia");
}

TEST_F(ServerTest, ControlRoutesAnswerJson) {
  struct Case {
    std::function<httplib::Result(httplib::Client&)> send;
    int status;
    bool ok;
  };
  // The cases run in order on one Service. The patch comes after the reset and the simulation
  // steps, and no later case succeeds in changing data, so the patched status is still there for
  // the read at the end.
  const Case cases[] = {
      {[](httplib::Client& c) { return c.Post("/_control/reset", "{}", kJson); }, 200, true},
      {[](httplib::Client& c) { return c.Get("/_control/scenario"); }, 200, true},
      {[](httplib::Client& c) { return c.Get("/_control/requisicoes"); }, 200, true},
      {[](httplib::Client& c) { return c.Delete("/_control/requisicoes"); }, 200, true},
      {[](httplib::Client& c) { return c.Get("/_control/historico"); }, 200, true},
      {[](httplib::Client& c) { return c.Delete("/_control/falhas"); }, 200, true},
      {[](httplib::Client& c) {
         return c.Post("/_control/simulacao", R"({"acao":"passo","passos":3})", kJson);
       },
       200, true},
      {[](httplib::Client& c) {
         return c.Patch(
             "/_control/atendimentos",
             R"({"slug":"t1","id_atendimento":1,"campos":{"status_atendimento":"EM ESCUTA"}})",
             kJson);
       },
       200, true},
      {[](httplib::Client& c) { return c.Post("/_control/falhas", "{quebrado", kJson); }, 400,
       false},
      {[](httplib::Client& c) { return c.Get("/_control/reset"); }, 405, false},
      {[](httplib::Client& c) { return c.Get("/_control/outra"); }, 404, false},
  };
  for (const auto& c : cases) {
    auto cli = client();
    auto r = c.send(cli);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    // Control answers report their outcome in ok, where the service endpoints use success.
    EXPECT_EQ(json::parse(r->body, nullptr, false)["ok"], c.ok) << r->body;
  }
  // Reads the patched status through the service endpoint, which shows that control calls and
  // panels work on the same data.
  auto at = post(kApi, R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})");
  ASSERT_TRUE(at);
  EXPECT_NE(at->body.find("EM ESCUTA"), std::string::npos);
}

TEST_F(ServerTest, ConcurrentPanelsAndControlCallsAreSafe) {
  constexpr int kThreads = 8;
  constexpr int kEach = 40;
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // One client for the whole loop, so with keep-alive each thread sends its 40 reads as a
      // panel does, over a connection of its own.
      auto cli = client();
      cli.set_keep_alive(true);
      for (int i = 0; i < kEach; ++i) {
        auto r = cli.Post(kApi, R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})",
                          kJson);
        if (r && json::parse(r->body, nullptr, false).value("success", false)) ++good;
        // Only thread 0 writes, so the other seven read while it changes the data. It patches ids
        // 100 to 139 and steps the simulation after each read; an id not yet in the list adds a
        // record, so the list can grow under the readers.
        if (t == 0) {
          cli.Patch(
              "/_control/atendimentos",
              R"({"slug":"t1","id_atendimento":)" + std::to_string(100 + i) + R"(,"campos":{}})",
              kJson);
          cli.Post("/_control/simulacao", R"({"acao":"passo"})", kJson);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(good.load(), kThreads * kEach);
  // 8 threads with 40 reads each make 320 entries. The 80 control calls of thread 0 must not
  // appear among them.
  EXPECT_EQ(svc_.requests()["requisicoes"].size(), static_cast<std::size_t>(kThreads * kEach));
}

// Panels reading a city's day while the day is made again and again, each
// time another size: every answer is one whole day, never a cut or a mix.
TEST_F(ServerTest, LargeAnswersArriveWholeWhileTheDataChanges) {
  // The two sizes are the only lengths a whole day can have here, so any other length means a list
  // that was cut or mixed.
  constexpr std::array<std::size_t, 2> kSizes = {2000, 3000};
  auto make_day = [&](std::size_t n) {
    return svc_.generate_city_day({{"slug", "t1"}, {"atendimentos", n}, {"unidades", 4}});
  };
  ASSERT_EQ(make_day(kSizes[0])["ok"], true);
  constexpr int kReaders = 4;
  constexpr int kEach = 8;
  // Counts the readers still at work; the loop that remakes the day runs until it reaches zero.
  std::atomic<int> reading{kReaders};
  std::atomic<int> answered{0};
  std::atomic<int> whole{0};
  std::vector<std::thread> threads;
  threads.reserve(kReaders);
  for (int t = 0; t < kReaders; ++t) {
    threads.emplace_back([&, t] {
      auto cli = client();
      // Even threads read the list under data, odd ones the other source under dados.atendimentos,
      // so both answers are tested while the day changes.
      const char* body = t % 2 == 0
                             ? R"({"acao":"LER_DADOS_PAINEL","slug":"t1","tipo":"ATENDIMENTOS"})"
                             : R"({"acao":"OBTER_DADOS_TABELA_SINCRONIZADOS","slug":"t1"})";
      for (int i = 0; i < kEach; ++i) {
        auto r = cli.Post(kApi, body, kJson);
        // Counted before the result is looked at, so a failed request also releases the loop
        // below, which waits for this number to move.
        ++answered;
        if (!r) continue;
        const json a = json::parse(r->body, nullptr, false);
        // An answer that is not an object, or has neither key, leaves list null and is simply not
        // counted as whole.
        const json* list = a.is_object() && a.contains("data")    ? &a["data"]
                           : a.is_object() && a.contains("dados") ? &a["dados"]["atendimentos"]
                                                                  : nullptr;
        if (list != nullptr && list->is_array() &&
            (list->size() == kSizes[0] || list->size() == kSizes[1]))
          ++whole;
      }
      --reading;
    });
  }
  // The day is made again between answers, not in a tight loop: a writer that
  // never lets go starves the readers on a loaded machine, which is not what
  // this test is about.
  int made = 0;
  while (reading.load() > 0) {
    // Taken before the day is remade, so an answer that arrives during the work ends the wait
    // below at once.
    const int seen = answered.load();
    // The day starts at 2000 and made at 0, so the first pass makes 3000 (1 % 2 is 1), the second
    // 2000 again, and so on.
    ASSERT_EQ(make_day(kSizes[++made % 2])["ok"], true);
    while (answered.load() == seen && reading.load() > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto& th : threads) th.join();
  // 4 readers with 8 reads each must give 32 whole answers; a failed request or a wrong length
  // lowers the count.
  EXPECT_EQ(whole.load(), kReaders * kEach);
  EXPECT_GT(made, 1);
}

TEST(Loopback, OnlyLocalPeersReachTheControlInterface) {
  struct Case {
    const char* addr;
    bool local;
  };
  const Case cases[] = {{"127.0.0.1", true},        {"127.8.9.1", true}, {"::1", true},
                        {"::ffff:127.0.0.1", true}, {"10.0.0.5", false}, {"192.168.0.127", false},
                        {"::ffff:10.0.0.1", false}, {"", false},         {"1127.0.0.1", false}};
  for (const auto& c : cases) EXPECT_EQ(is_loopback(c.addr), c.local) << c.addr;
}

TEST(Loopback, OnlyLoopbackNamesReachTheControlInterface) {
  struct Case {
    const char* host;
    bool local;
  };
  // Case and a numeric port are ignored, and IPv6 addresses come in brackets. A name has to end in
  // localhost as its last label, with a non-empty label before any dot. 127.0.0.1.nip.io starts
  // like an address but is a DNS name, and the short form 127.1 is refused as well.
  const Case cases[] = {{"localhost", true},
                        {"LOCALHOST:8787", true},
                        {"painel.localhost:80", true},
                        {"127.0.0.1", true},
                        {"127.0.0.1:8787", true},
                        {"127.44.0.9:1", true},
                        {"[::1]:8787", true},
                        {"[::1]", true},
                        {"attacker.example", false},
                        {"attacker.example:8787", false},
                        {"localhost.attacker.example", false},
                        {".localhost", false},
                        {"localhost:80:80", false},
                        {"localhost:x", false},
                        {"127.0.0.1.nip.io", false},
                        {"127.1", false},
                        {"10.0.0.5", false},
                        {"[::2]", false},
                        {"[::1]x", false},
                        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_loopback_host(c.host), c.local) << c.host;
}

// Passwords leave the control interface only when asked for, and a scenario
// read and sent back keeps them.
TEST_F(ServerTest, ControlAnswersMaskPasswordsAndCarryNoCors) {
  auto masked = client().Get("/_control/scenario");
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->status, 200);
  // Without this header a browser does not let a page from another origin read the answer.
  EXPECT_FALSE(masked->has_header("Access-Control-Allow-Origin"));
  EXPECT_EQ(masked->body.find("senha1"), std::string::npos);
  auto plain = client().Get("/_control/scenario?segredos=1");
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->body.find("senha1"), std::string::npos);

  // The answer adds ok and simulacao to the scenario, so they are taken out before it is sent
  // back. The passwords in it are still masked.
  json doc = json::parse(masked->body);
  doc.erase("ok");
  doc.erase("simulacao");
  auto back = post("/_control/scenario", doc.dump());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, 200) << back->body;
  // Logging in with the old password shows that the mask was read as "keep what this user has" and
  // not stored as the new password.
  auto login = post(kApi, kLogin);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->body, R"({"slug":"t1","success":true})");
  // A masked password for a user who does not exist yet keeps nothing.
  doc["clientes"][0]["usuarios"].push_back({{"user", "novo"}, {"pass", "***"}});
  auto refused = post("/_control/scenario", doc.dump());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
}

}  // namespace
}  // namespace quorvo::cloudsim
