// The document's commands: validation of every request, and what each
// command answers when its service succeeds or fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/call_status_handoff.hpp"
#include "core/commands.hpp"

namespace quorvo::core {
namespace {

using nlohmann::json;

// The number beside a request is the position of its command in the variant that parse_command
// returns, so reordering or inserting alternatives there means renumbering this table. The rows
// also fix what counts as optional: args may be missing or null for senha.ler, an empty password
// is still a password, a monitor id may be null or absent, and estados may be an object or the
// same object as JSON text. A zero height is accepted, and so is an upper-case HTTP scheme.
TEST(ParseCommand, AcceptsEachCommandWithWellTypedArguments) {
  const std::vector<std::pair<json, std::size_t>> good{
      {{{"cmd", "senha.ler"}}, 0},
      {{{"cmd", "senha.ler"}, {"args", nullptr}}, 0},
      {{{"cmd", "senha.gravar"}, {"args", {{"senha", "s3cr3t"}}}}, 1},
      {{{"cmd", "senha.gravar"}, {"args", {{"senha", ""}}}}, 1},
      {{{"cmd", "senha.apagar"}, {"args", json::object()}}, 2},
      {{{"cmd", "fala.falar"}, {"args", {{"texto", "Maria"}, {"idioma", "pt-BR"}, {"taxa", 0.95}}}},
       3},
      {{{"cmd", "fala.falar"}, {"args", {{"texto", "Maria"}}}}, 3},
      {{{"cmd", "fala.parar"}}, 4},
      {{{"cmd", "monitores.listar"}}, 5},
      {{{"cmd", "monitores.escolher"}, {"args", {{"id", "1:TV"}}}}, 6},
      {{{"cmd", "monitores.escolher"}, {"args", {{"id", nullptr}}}}, 6},
      {{{"cmd", "monitores.escolher"}, {"args", json::object()}}, 6},
      {{{"cmd", "link.abrir"}, {"args", {{"url", "https://example.com"}}}}, 7},
      {{{"cmd", "painel.vivo"}}, 8},
      {{{"cmd", "chamadas.guardar"}, {"args", {{"estados", {{"42", "EM ATENDIMENTO"}}}}}}, 9},
      {{{"cmd", "chamadas.guardar"}, {"args", {{"estados", json::object()}}}}, 9},
      {{{"cmd", "chamadas.guardar"}, {"args", {{"estados", R"({"42":"EM ATENDIMENTO"})"}}}}, 9},
      {{{"cmd", "chamadas.retomar"}}, 10},
      {{{"cmd", "video.mostrar"}, {"args", {{"url", "https://player.example/v"}, {"som", true}}}},
       12},
      {{{"cmd", "video.mostrar"}, {"args", {{"url", "HTTP://player.example"}, {"som", false}}}},
       12},
      {{{"cmd", "video.posicionar"},
        {"args", {{"x", 10.5}, {"y", 0}, {"largura", 640}, {"altura", 0}, {"visivel", true}}}},
       13},
      {{{"cmd", "video.som"}, {"args", {{"mudo", true}}}}, 14},
      {{{"cmd", "video.parar"}}, 15},
  };
  for (const auto& [request, index] : good) {
    const auto parsed = parse_command(request);
    // A refused request has no value to take an index from, so the test stops here and prints the
    // parser's message instead of going on to the next line.
    ASSERT_TRUE(parsed.ok()) << request.dump() << ": " << parsed.error().message;
    EXPECT_EQ(parsed.value().index(), index) << request.dump();
  }
  // Row 6, counting from zero, is the fala.falar request that carries texto alone. A row added
  // above it shifts the position, and std::get throws if the row found there is another command.
  const auto speak = std::get<command::Speak>(parse_command(good[6].first).value());
  EXPECT_EQ(speak.phrase.language, "pt-BR");  // defaults when the document leaves them out
  EXPECT_EQ(speak.phrase.rate, 1.0);
}

// Many rows are near misses of an accepted request. Command names are matched with their case,
// although a URL scheme is not. Numbers, booleans and strings are not converted into each other:
// som as 1, x as "0" and mudo as "sim" all fail. A rate of 0 or -1 fails, as do a width of -1, a
// coordinate of 1e300 and a missing visivel. The two long rows test size bounds, with a password
// of 70000 characters and a status text of over 5 MiB. Text given as estados must parse to an
// object whose values are strings.
TEST(ParseCommand, RefusesMalformedRequests) {
  const std::vector<json> bad{
      json(),
      json("senha.ler"),
      json::array({"senha.ler"}),
      {{"cmd", 3}},
      {{"cmd", "senha.desconhecida"}},
      {{"cmd", "SENHA.LER"}},
      {{"cmd", "senha.ler"}, {"args", "x"}},
      {{"cmd", "senha.gravar"}},
      {{"cmd", "senha.gravar"}, {"args", {{"senha", 1234}}}},
      {{"cmd", "senha.gravar"}, {"args", {{"senha", nullptr}}}},
      {{"cmd", "senha.gravar"}, {"args", {{"senha", std::string(70000, 'x')}}}},
      {{"cmd", "fala.falar"}, {"args", {{"texto", 1}}}},
      {{"cmd", "fala.falar"}, {"args", {{"texto", "a"}, {"idioma", 5}}}},
      {{"cmd", "fala.falar"}, {"args", {{"texto", "a"}, {"taxa", "rápido"}}}},
      {{"cmd", "fala.falar"}, {"args", {{"texto", "a"}, {"taxa", -1}}}},
      {{"cmd", "fala.falar"}, {"args", {{"texto", "a"}, {"taxa", 0}}}},
      {{"cmd", "monitores.escolher"}, {"args", {{"id", 2}}}},
      {{"cmd", "link.abrir"}, {"args", {{"url", json::array()}}}},
      {{"cmd", "chamadas.guardar"}, {"args", {{"estados", R"({"42":)"}}}},
      {{"cmd", "chamadas.guardar"}, {"args", {{"estados", R"(["42"])"}}}},
      {{"cmd", "chamadas.guardar"}, {"args", {{"estados", R"({"42":42})"}}}},
      {{"cmd", "chamadas.guardar"},
       {"args", {{"estados", R"({"42":")" + std::string(std::size_t{5} << 20, 'x') + R"("})"}}}},
      {{"cmd", "video.mostrar"}, {"args", {{"url", "app://panel/index.html"}, {"som", true}}}},
      {{"cmd", "video.mostrar"}, {"args", {{"url", "javascript:alert(1)"}, {"som", true}}}},
      {{"cmd", "video.mostrar"}, {"args", {{"url", "file:///etc/passwd"}, {"som", true}}}},
      {{"cmd", "video.mostrar"}, {"args", {{"url", "//player.example/v"}, {"som", true}}}},
      {{"cmd", "video.mostrar"}, {"args", {{"url", "https://player.example/v"}, {"som", 1}}}},
      {{"cmd", "video.posicionar"},
       {"args", {{"x", 0}, {"y", 0}, {"largura", -1}, {"altura", 10}, {"visivel", true}}}},
      {{"cmd", "video.posicionar"},
       {"args", {{"x", 1e300}, {"y", 0}, {"largura", 1}, {"altura", 10}, {"visivel", true}}}},
      {{"cmd", "video.posicionar"},
       {"args", {{"x", "0"}, {"y", 0}, {"largura", 1}, {"altura", 10}, {"visivel", true}}}},
      {{"cmd", "video.posicionar"}, {"args", {{"x", 0}, {"y", 0}, {"largura", 1}, {"altura", 1}}}},
      {{"cmd", "video.som"}, {"args", {{"mudo", "sim"}}}},
  };
  for (const auto& request : bad) {
    const auto parsed = parse_command(request);
    // The row is cut to 80 characters because one request is over 5 MiB and would otherwise fill
    // the log. EXPECT lets the remaining rows run after a failure.
    EXPECT_FALSE(parsed.ok()) << request.dump().substr(0, 80);
  }
  // The error never repeats the password it was given.
  const auto e = parse_command({{"cmd", "senha.gravar"}, {"args", {{"senha", 12345678}}}});
  // The password is sent as a number, so it is refused for its type. That is where a message
  // quoting the offending value would leak it.
  EXPECT_EQ(e.error().message.find("12345678"), std::string::npos);
}

// --- The router with scripted services ---------------------------------------

struct FakePasswords : PasswordStore {
  // An empty optional inside a successful result means that no password is stored. A failed result
  // stands for a store that cannot be reached; tests assign either one before asking.
  Result<std::optional<std::string>> read_result = std::optional<std::string>{};
  // Shared by storing and erasing, so one assignment makes both fail.
  Status write_result = success();
  std::optional<std::string> stored;
  // The callback runs before this returns, so the answer is already there when Router::ask looks
  // for it.
  void read_impl(ReadDone done) override { done(read_result); }
  void store_impl(const std::string& password, Done done) override {
    // Recorded before the result is given, so it changes even when write_result is a failure.
    stored = password;
    done(write_result);
  }
  void erase_impl(Done done) override { done(write_result); }
};

// Speaking does not finish by itself. The end callback is held in pending until a test calls it
// with the outcome it wants, which makes the time between request and answer visible.
struct FakeSpeech : Synthesizer {
  std::vector<Phrase> spoken;
  SpeakDone pending;
  int stops = 0;
  void speak_impl(const Phrase& p, SpeakDone end) override {
    spoken.push_back(p);
    // One callback is held at a time; a second phrase replaces the first one's callback, so a test
    // has to end a phrase before starting another if it wants both answers.
    pending = std::move(end);
  }
  // Counts the request without ending the phrase, so the test itself decides when the interrupted
  // phrase reports back.
  void stop_impl() override { ++stops; }
};

struct FakeMonitors : MonitorList {
  std::vector<MonitorInfo> list_impl() const override { return {{"0:A", "A"}, {"1:B", "B"}}; }
};

struct FakeLinks : LinkOpener {
  std::vector<std::string> opened;
  Status open_impl(std::string_view uri) override {
    // Copies the text, since a string_view does not keep the characters it points to alive.
    opened.emplace_back(uri);
    return success();
  }
};

// Statuses go through a real CallStatusHandoff, so the router tests also cover its merging and its
// rule on when statuses are given back. Tests drive the document's life through handoff directly.
struct FakeKeeper : DocumentKeeper {
  int alive = 0;
  CallStatusHandoff handoff;
  void timer_alive_impl() override { ++alive; }
  Status keep_call_statuses_impl(const CallStatuses& statuses) override {
    return handoff.keep(statuses);
  }
  std::optional<CallStatuses> resume_call_statuses_impl() override { return handoff.resume(); }
};

// Calls are written down as text in one list, so a single comparison checks arguments, order and
// the absence of extra calls. Coordinates are cut to whole numbers, so 10.5 and 10 would look the
// same here.
struct FakeVideo : VideoSurface {
  std::vector<std::string> calls;
  void show_impl(const std::string& uri, bool muted) override {
    calls.push_back("show " + uri + (muted ? " muted" : " sound"));
  }
  void place_impl(const VideoArea& a) override {
    calls.push_back(
        "place " + std::to_string(static_cast<int>(a.x)) + ',' +
        std::to_string(static_cast<int>(a.y)) + ' ' + std::to_string(static_cast<int>(a.width)) +
        'x' + std::to_string(static_cast<int>(a.height)) + (a.visible ? " visible" : " hidden"));
  }
  void mute_impl(bool muted) override { calls.push_back(muted ? "mute" : "unmute"); }
  void stop_impl() override { calls.emplace_back("stop"); }
};

class Router : public ::testing::Test {
 protected:
  // The process id in the file name keeps test programs running at the same time from sharing a
  // stored choice. The members are built in the order they are declared: file_ has to come before
  // choice_, and the services before router_, which goes on using them and is destroyed first.
  Router()
      : file_(std::filesystem::temp_directory_path() /
              ("quorvo-router-" + std::to_string(::getpid()) + ".json")),
        choice_(file_),
        router_(Services{passwords_, speech_, monitors_, choice_, links_, keeper_, video_}) {}
  // Each test gets its own fixture but the same file name within one process, so a file left
  // behind would hand its monitor choice to the next test. Removing a file that does not exist is
  // not an error.
  ~Router() override { std::filesystem::remove(file_); }

  // The one answer to a request; fails the test if there is not exactly one.
  std::optional<Result<json>> ask(const json& request) {
    std::optional<Result<json>> answer;
    int calls = 0;
    // The callback refers to locals of this function, so ask suits commands that are answered
    // before handle returns. A phrase is answered later; its test calls handle directly with an
    // answer that outlives the call.
    router_.handle(request, [&](Result<json> r) {
      ++calls;
      answer = std::move(r);
    });
    // A second answer fails the test. With no answer the optional comes back empty, and a caller
    // that is not sure of one has to check before using it.
    EXPECT_LE(calls, 1);
    return answer;
  }

  std::filesystem::path file_;
  FakePasswords passwords_;
  FakeSpeech speech_;
  FakeMonitors monitors_;
  MonitorChoice choice_;
  FakeLinks links_;
  FakeKeeper keeper_;
  FakeVideo video_;
  CommandRouter router_;
};

TEST_F(Router, VideoCommandsReachTheVideoSurface) {
  // The document says whether there is sound, the surface whether it is muted, so som false has to
  // arrive as muted true. A swap would show up as "show ... sound" in the list below.
  EXPECT_TRUE(
      ask({{"cmd", "video.mostrar"}, {"args", {{"url", "https://p.example/v"}, {"som", false}}}})
          ->ok());
  EXPECT_TRUE(
      ask({{"cmd", "video.posicionar"},
           {"args", {{"x", 12}, {"y", 34}, {"largura", 640}, {"altura", 360}, {"visivel", true}}}})
          ->ok());
  EXPECT_TRUE(ask({{"cmd", "video.som"}, {"args", {{"mudo", false}}}})->ok());
  EXPECT_TRUE(ask({{"cmd", "video.parar"}})->ok());
  EXPECT_FALSE(
      ask({{"cmd", "video.mostrar"}, {"args", {{"url", "data:text/html,x"}, {"som", true}}}})
          ->ok());
  // Five requests were made but four calls are expected: the data: URL was refused before it
  // reached the surface.
  EXPECT_EQ(video_.calls,
            (std::vector<std::string>{"show https://p.example/v muted",
                                      "place 12,34 640x360 visible", "unmute", "stop"}));
}

TEST_F(Router, PasswordCommandsAndAnUnavailableStore) {
  EXPECT_EQ(ask({{"cmd", "senha.ler"}})->value(), json(nullptr));
  passwords_.read_result = std::optional<std::string>("s3cr3t");
  EXPECT_EQ(ask({{"cmd", "senha.ler"}})->value(), json("s3cr3t"));
  EXPECT_TRUE(ask({{"cmd", "senha.gravar"}, {"args", {{"senha", "novo"}}}})->ok());
  EXPECT_EQ(passwords_.stored, "novo");

  // With the store unavailable the two directions differ: a read still succeeds with null, while
  // storing and erasing answer with an error.
  passwords_.read_result = failure("no keyring");
  passwords_.write_result = failure("no keyring");
  EXPECT_EQ(ask({{"cmd", "senha.ler"}})->value(), json(nullptr));  // reads as "none stored"
  EXPECT_FALSE(ask({{"cmd", "senha.gravar"}, {"args", {{"senha", "x"}}}})->ok());
  EXPECT_FALSE(ask({{"cmd", "senha.apagar"}})->ok());
}

TEST_F(Router, SpeechAnswersWhenThePhraseEnds) {
  std::optional<Result<json>> answer;
  // The answer is kept in this test's own variable because it arrives only when speech_.pending is
  // called below.
  router_.handle({{"cmd", "fala.falar"}, {"args", {{"texto", "Maria, sala 2"}, {"taxa", 0.95}}}},
                 [&](Result<json> r) { answer = std::move(r); });
  ASSERT_EQ(speech_.spoken.size(), 1u);
  EXPECT_EQ(speech_.spoken[0].text, "Maria, sala 2");
  EXPECT_EQ(speech_.spoken[0].rate, 0.95);
  EXPECT_FALSE(answer.has_value());  // still speaking
  speech_.pending(success());
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok());

  // Cleared so that the first phrase's success cannot pass for the second one's answer.
  answer.reset();
  router_.handle({{"cmd", "fala.falar"}, {"args", {{"texto", "x"}}}},
                 [&](Result<json> r) { answer = std::move(r); });
  // Stopping has its own answer at once. The phrase that was speaking is answered separately,
  // through its end callback, with the synthesizer's message unchanged.
  EXPECT_TRUE(ask({{"cmd", "fala.parar"}})->ok());
  EXPECT_EQ(speech_.stops, 1);
  speech_.pending(failure("interrompida"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->error().message, "interrompida");
}

TEST_F(Router, MonitorsAreListedAndTheChoiceIsKept) {
  EXPECT_EQ(ask({{"cmd", "monitores.listar"}})->value(),
            json::parse(R"([{"id":"0:A","name":"A"},{"id":"1:B","name":"B"}])"));
  EXPECT_TRUE(ask({{"cmd", "monitores.escolher"}, {"args", {{"id", "1:B"}}}})->ok());
  EXPECT_EQ(choice_.load(), "1:B");
  // Back to "Padrão": the stored choice is removed, the default monitor applies.
  EXPECT_TRUE(ask({{"cmd", "monitores.escolher"}, {"args", {{"id", nullptr}}}})->ok());
  EXPECT_EQ(choice_.load(), std::nullopt);
  // A choice is stored again first; otherwise the empty id would have nothing to remove and the
  // last check would pass without testing it.
  EXPECT_TRUE(ask({{"cmd", "monitores.escolher"}, {"args", {{"id", "1:B"}}}})->ok());
  EXPECT_TRUE(ask({{"cmd", "monitores.escolher"}, {"args", {{"id", ""}}}})->ok());
  EXPECT_EQ(choice_.load(), std::nullopt);
}

TEST_F(Router, LinksAreCheckedBeforeTheBackendSeesThem) {
  EXPECT_TRUE(ask({{"cmd", "link.abrir"}, {"args", {{"url", "https://example.com/"}}}})->ok());
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "app://panel/x"}) {
    EXPECT_FALSE(ask({{"cmd", "link.abrir"}, {"args", {{"url", refused}}}})->ok()) << refused;
  }
  // The backend saw one link out of four requests, so the refusals came from the router and not
  // from the opener.
  EXPECT_EQ(links_.opened, std::vector<std::string>{"https://example.com/"});
}

TEST_F(Router, CallStatusesComeBackOnlyToARecoveryDocument) {
  EXPECT_TRUE(ask({{"cmd", "painel.vivo"}})->ok());
  EXPECT_EQ(keeper_.alive, 1);
  const json kept = {{"42", "EM ATENDIMENTO"}, {"7", "AGUARDANDO"}};
  EXPECT_TRUE(ask({{"cmd", "chamadas.guardar"}, {"args", {{"estados", kept}}}})->ok());
  EXPECT_EQ(ask({{"cmd", "chamadas.retomar"}})->value(), json(nullptr));  // not a recovery
  // Both steps are taken, in this order, before the statuses are handed back: a recovery load
  // starts, then its document is committed. The request just above, made without them, got null.
  keeper_.handoff.recovery_load_started();
  keeper_.handoff.document_committed();
  EXPECT_EQ(ask({{"cmd", "chamadas.retomar"}})->value(), kept);
  // The same map as one JSON text, as the document sends it.
  const json more = {{"43", "AGUARDANDO"}};
  EXPECT_TRUE(ask({{"cmd", "chamadas.guardar"}, {"args", {{"estados", more.dump()}}}})->ok());
  keeper_.handoff.recovery_load_started();
  keeper_.handoff.document_committed();
  // Handing statuses back does not clear them, and storing adds to what is there: 42 and 7 from
  // the first request are joined by 43 from the second.
  EXPECT_EQ(ask({{"cmd", "chamadas.retomar"}})->value(),
            json({{"42", "EM ATENDIMENTO"}, {"7", "AGUARDANDO"}, {"43", "AGUARDANDO"}}));
  // A value that is not a string, a list, and a text that is valid JSON but holds the number 42
  // instead of an object.
  for (const json& bad : {json{{"42", 42}}, json::array({"42"}), json("42")}) {
    EXPECT_FALSE(ask({{"cmd", "chamadas.guardar"}, {"args", {{"estados", bad}}}})->ok())
        << bad.dump();
  }
}

TEST_F(Router, UnknownCommandsGetAnErrorAnswer) {
  const auto answer = ask({{"cmd", "sistema.executar"}, {"args", {{"cmd", "rm -rf /"}}}});
  // An unknown command still has to be answered, not dropped. The cmd inside args is plain data
  // and does not select a command.
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok());
}

}  // namespace
}  // namespace quorvo::core
