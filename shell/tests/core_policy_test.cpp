// Pure rules of the shell: which links open, which request paths name a
// document, content types, the data folder, the monitor choice file and the
// crash-reload backoff.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "core/console_line.hpp"
#include "core/content_type.hpp"
#include "core/data_dir.hpp"
#include "core/document_path.hpp"
#include "core/frame_policy.hpp"
#include "core/link_policy.hpp"
#include "core/monitor_choice.hpp"
#include "core/restart_backoff.hpp"

namespace quorvo::core {
namespace {

// Checks the shell's small decision functions, mostly with tables that pair an input with its
// expected answer, so a new rule is usually a new row. What would tie a test to its machine is
// passed in: resolve_data_dir reads variables through a lookup function, and RestartBackoff is
// told the time, so neither needs the real environment or a wait. The tests that do write files
// share the TempDir fixture, which clears their folder before and after.
TEST(LinkPolicy, OpensOnlyWebMailAndPhoneAddresses) {
  // The scheme matches in any case, but web addresses need two slashes and a host, and mailto
  // needs something after the colon. A space or line break refuses the address wherever it stands,
  // even at the ends.
  const std::map<std::string, bool> cases{
      {"https://example.com/x?y=1", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:someone@example.com", true},
      {"tel:+5511999999999", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"app://panel/index.html", false},
      {"ftp://example.com", false},
      {"https:", false},
      {"https:///path-only", false},
      {"http:example.com", false},
      {"mailto:", false},
      {"//example.com", false},
      {"example.com", false},
      {"", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
  };
  for (const auto& [uri, allowed] : cases) EXPECT_EQ(link_may_open(uri), allowed) << uri;
}

TEST(FramePolicy, TopFrameHoldsOnlyTheStartDocument) {
  // The query names the cliente and painel on show, so it must match in full: a part left out,
  // changed or added is refused. A fragment is allowed, since it only points inside the same
  // document.
  const std::string start = "app://panel/index.html?cliente=demo&painel=recepcao";
  const std::map<std::string, bool> cases{
      {start, true},
      {start + "#x", true},
      {"app://panel/index.html?cliente=outro&painel=recepcao", false},
      {"app://panel/index.html?cliente=demo", false},
      {"app://panel/index.html", false},
      {"app://panel/nao-existe", false},
      {"app://panel/index.html?cliente=demo&painel=recepcao&x=1", false},
      {"https://example.com/", false},
      {"about:blank", false},
      {"data:text/html,x", false},
      {"", false},
  };
  for (const auto& [uri, allowed] : cases)
    EXPECT_EQ(top_frame_may_load(uri, start), allowed) << uri;
  // A start address without a query must work as well.
  EXPECT_TRUE(top_frame_may_load("app://panel/index.html", "app://panel/index.html"));
}

TEST(FramePolicy, FramesNeverHoldTheAppsDocuments) {
  const std::string start = "app://panel/index.html?cliente=demo";
  // [address, a frame may load it, a navigation to it may start]
  const std::vector<std::tuple<std::string, bool, bool>> cases{
      {"https://www.youtube.com/embed/x?autoplay=1", true, true},
      {"http://127.0.0.1:8080/player.html", true, true},
      {"about:blank", true, true},
      {"about:srcdoc", true, true},
      {"data:text/html,x", true, true},
      {"blob:https://player.example/1234", true, true},
      {start, false, true},
      {"app://panel/index.html?cliente=outro", false, false},
      {"app://panel/nao-existe", false, false},
      {"APP://panel/index.html", false, false},
      {"blob:app://panel/1234", false, false},
  };
  for (const auto& [uri, frame, start_ok] : cases) {
    EXPECT_EQ(subframe_may_load(uri), frame) << uri;
    EXPECT_EQ(navigation_may_start(uri, start), start_ok) << uri;
  }
}

TEST(FramePolicy, VideoViewLoadsOnlyWebPages) {
  // This list is narrower than the one for frames: data and blob addresses are refused here, and
  // of the about addresses only blank and srcdoc pass.
  const std::map<std::string, bool> cases{
      {"https://www.youtube.com/embed/abc?autoplay=1", true},
      {"HTTP://127.0.0.1:8080/p.html", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"about:config", false},
      {"app://panel/index.html", false},
      {"blob:https://player.example/1234", false},
      {"data:text/html,x", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& [uri, ok] : cases) EXPECT_EQ(video_page_may_load(uri), ok) << uri;
}

TEST(FramePolicy, LogNamesOnlyTheOrigin) {
  // User name, password, path, query and fragment are dropped because they may hold personal data;
  // the port stays. Addresses without a host leave just their scheme, and text without a scheme
  // becomes a question mark. A host of 255 characters is kept whole, while a longer one is cut to
  // 255 and marked with three dots.
  const std::map<std::string, std::string> cases{
      {"https://user:pw@player.example:8443/a/b?nome=Ana#x", "https://player.example:8443"},
      {"app://panel/index.html?cliente=demo", "app://panel"},
      {"HTTP://Example.com", "http://Example.com"},
      {"about:blank", "about:"},
      {"data:text/html,Ana", "data:"},
      {"no scheme here", "?"},
      {"", "?"},
      {"app://" + std::string(300000, 'a') + "/x", "app://" + std::string(255, 'a') + "..."},
      {"https://" + std::string(255, 'b'), "https://" + std::string(255, 'b')},
  };
  // The length is printed in place of the address, since one row is over 300,000 characters long.
  for (const auto& [uri, origin] : cases) EXPECT_EQ(origin_for_log(uri), origin) << uri.size();
}

TEST(ConsoleLine, OneMessageOneLineControlsEscaped) {
  // One line break at the end is dropped and the others are escaped, so two in a row leave a
  // single \n in the output. The bytes C2 85, E2 80 A8 and E2 80 A9 are line or paragraph breaks
  // in UTF-8 and are escaped too, while other text and a broken sequence pass unchanged. The row
  // with a zero byte gives its length, because a plain literal would end there.
  const std::map<std::string, std::string> cases{
      {"app://panel/x.js:1:2: CONSOLE LOG ok\n", "app://panel/x.js:1:2: CONSOLE LOG ok"},
      {"a\nquorvo: web process crashed (forjado)\n", "a\\nquorvo: web process crashed (forjado)"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"\x1b[31mred\x07\x7f", "\\x1b[31mred\\x07\\x7f"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"next\xc2\x85line", "next\\u0085line"},
      {"sep\xe2\x80\xa8par\xe2\x80\xa9", "sep\\u2028par\\u2029"},
      {"Bras\xc3\xadlia \xe2\x86\x92 Sala \xf0\x9f\x93\xa2",
       "Bras\xc3\xadlia \xe2\x86\x92 Sala \xf0\x9f\x93\xa2"},
      {"broken \xc2", "broken \xc2"},
      {"", ""},
      {"\n\n", "\\n"},
  };
  for (const auto& [message, line] : cases) EXPECT_EQ(one_line(message), line) << message;
}

TEST(ConsoleLine, ConsoleRecordsByTheirFirstLine) {
  EXPECT_TRUE(is_console_record("app://panel/x.js:3:12: CONSOLE LOG text\n"));
  EXPECT_TRUE(is_console_record("app://panel/x.js:3:12: CONSOLE JS ERROR Error: x\nsecond\n"));
  EXPECT_FALSE(is_console_record("quorvo: web process crashed\n"));
  EXPECT_FALSE(is_console_record("(WebKitWebProcess:12): GLib-WARNING **: x\n"));
  // Only the first line decides, so text that imitates a record further down does not turn the
  // message into one.
  EXPECT_FALSE(is_console_record("first line\nx.js:1:1: CONSOLE LOG forged\n"));
}

TEST(DocumentPath, AcceptsPlainNamesOnly) {
  // Escapes are decoded once, and the result must still be a plain name: %2e%2e turns into two
  // dots and is refused. %252e%252e would turn into %2e%2e, which is refused as well instead of
  // being decoded again. An encoded slash is refused even where the same path with a real slash
  // would do, as in /lib%2fx.js. Backslashes and drive letters are refused because Windows gives
  // them a meaning in paths.
  const std::map<std::string, std::optional<std::string>> cases{
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/lib/servidores.js", "lib/servidores.js"},
      {"/vendor/fonts/inter-latin-400-normal.woff2", "vendor/fonts/inter-latin-400-normal.woff2"},
      {"/a%20b.txt", "a b.txt"},
      {"", std::nullopt},
      {"index.html", std::nullopt},
      {"//etc/passwd", std::nullopt},
      {"/../secret", std::nullopt},
      {"/lib/../index.html", std::nullopt},
      {"/./index.html", std::nullopt},
      {"/lib/", std::nullopt},
      {"/lib//x.js", std::nullopt},
      {"/%2e%2e/secret", std::nullopt},
      {"/%2E%2E%2Fsecret", std::nullopt},
      {"/lib%2fx.js", std::nullopt},
      {"/..%5csecret", std::nullopt},
      {"/a\\..\\secret", std::nullopt},
      {"/%252e%252e/secret", std::nullopt},
      {"/x%00.js", std::nullopt},
      {"/x%zz", std::nullopt},
      {"/x%2", std::nullopt},
      {"/C:/Windows/win.ini", std::nullopt},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(document_name_from_path(path), name) << path;
}

TEST(ContentType, StandardTypesByExtension) {
  // The extension matches in any case, as logo.PNG shows. A name with no extension or an unknown
  // one gets the general binary type.
  const std::map<std::string, std::string> cases{
      {"index.html", "text/html"},
      {"styles.css", "text/css"},
      {"app/App.js", "text/javascript"},
      {"dados.json", "application/json"},
      {"ding.mp3", "audio/mpeg"},
      {"icon_client.ico", "image/x-icon"},
      {"logo.PNG", "image/png"},
      {"x.svg", "image/svg+xml"},
      {"vendor/f.woff2", "font/woff2"},
      {"f.ttf", "font/ttf"},
      {"README", "application/octet-stream"},
      {"x.exe", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(content_type_for(name), type) << name;
}

#ifndef _WIN32
// The XDG rules of Linux; the Windows shell asks the system for the local
// application-data folder instead (win/known_folders.cpp).
TEST(DataDir, OverrideThenXdgThenHome) {
  // The returned lookup holds its own copy of the map, so it stays valid after the temporary
  // passed in here is gone.
  const auto env_of = [](const std::map<std::string, std::string>& vars) -> EnvLookup {
    return [vars](const char* name) -> std::optional<std::string> {
      const auto it = vars.find(name);
      // An unset variable is nullopt, which is distinct from one set to empty text.
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };
  const auto all = env_of({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}});
  // An override is used exactly as given; the application's folder name is added only to the paths
  // taken from the environment.
  EXPECT_EQ(resolve_data_dir(std::filesystem::path("/srv/q"), all).value(), "/srv/q");
  EXPECT_EQ(resolve_data_dir(std::nullopt, all).value(), "/xdg/com.kavrell.quorvo");
  EXPECT_EQ(resolve_data_dir(std::nullopt, env_of({{"HOME", "/home/u"}})).value(),
            "/home/u/.local/share/com.kavrell.quorvo");
  // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
  EXPECT_EQ(
      resolve_data_dir(std::nullopt, env_of({{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})).value(),
      "/h/.local/share/com.kavrell.quorvo");
  // With neither variable set there is no folder to fall back on, so the result is an error and
  // not a guessed path.
  EXPECT_FALSE(resolve_data_dir(std::nullopt, env_of({})).ok());
}
#endif

// Gives each test a folder path of its own under the system's temporary folder. The path is built
// from the run's seed and the test's name without its suite, so tests on this fixture need
// different names to stay apart when run side by side.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvo-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left. The folder is not created here,
    // because one of the tests needs it missing.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

using DataDirCreation = TempDir;

TEST_F(DataDirCreation, CreatesMissingFolderOwnerOnly) {
  // Two levels are missing, so the parent has to be created as well.
  const auto dir = dir_ / "a" / "com.kavrell.quorvo";
  ASSERT_TRUE(ensure_data_dir(dir).ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
#ifndef _WIN32  // on Windows the folder inherits the user profile's private access list
  // The mask leaves out the set-id and sticky bits, and the rest must be exactly 0700.
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
#endif
  EXPECT_TRUE(ensure_data_dir(dir).ok());  // second start: already there
}

using MonitorChoiceFile = TempDir;

TEST_F(MonitorChoiceFile, RoundTripClearAndDamagedFile) {
  // The fixture leaves the folder absent, and save is tested here with its folder in place.
  std::filesystem::create_directories(dir_);
  const MonitorChoice choice(dir_ / "monitor.json");
  EXPECT_EQ(choice.load(), std::nullopt);
  // The quotes in the name must survive being written to JSON and read back.
  ASSERT_TRUE(choice.save("1:HDMI \"TV\"").ok());
  EXPECT_EQ(choice.load(), "1:HDMI \"TV\"");
  // Saving empty text clears the choice: load then answers as if none had been made.
  ASSERT_TRUE(choice.save("").ok());
  EXPECT_EQ(choice.load(), std::nullopt);
  // The unnamed stream is closed at the end of this statement, so the damaged text is on disk
  // before load reads it.
  std::ofstream(dir_ / "monitor.json") << "{not json";
  EXPECT_EQ(choice.load(), std::nullopt);
}

TEST(RestartBackoff, DoublesToSixtySecondsAndResetsWhenStable) {
  RestartBackoff backoff;
  // Time is a plain variable moved by hand, so the test runs at once.
  auto t = RestartBackoff::Clock::time_point{};
  std::vector<long> delays;
  for (int i = 0; i < 9; ++i) {
    delays.push_back(static_cast<long>(backoff.next(t).count()));
    // Ten seconds between crashes is too short to count as stable, so the delay keeps growing.
    t += std::chrono::seconds(10);
  }
  // Doubling gives 32000 ms at the sixth crash; the seventh would be 64000 and is held at 60000.
  EXPECT_EQ(delays, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
  // The loop already left t ten seconds after the last call, so the gap is kStable plus ten
  // seconds, and the delay starts again at 1000 ms.
  t += RestartBackoff::kStable;
  EXPECT_EQ(backoff.next(t).count(), 1000);
}

}  // namespace
}  // namespace quorvo::core
