// The preset settings files: the user's file over the system's key by key,
// and one log line naming file, line and key for whatever cannot be used.
#include "glib/preset_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.hpp"

namespace quorvo::glib {
namespace {

// Each test gets a fresh instance of this fixture, so the files one test writes are never seen by
// another.
class PresetFiles : public ::testing::Test {
 protected:
  // The stream is a temporary, so it is flushed and closed before the path is returned, and the
  // reader sees the whole text. Writing a std::string also keeps embedded NUL bytes.
  std::filesystem::path write(const char* name, const std::string& text) {
    auto file = dir_ / name;
    std::ofstream(file) << text;
    return file;
  }

  test_support::TempFolder folder_{"quorvo-preset"};
  // Bound to the path inside folder_, so folder_ must stay declared before it.
  const std::filesystem::path& dir_ = folder_.path();
};

TEST_F(PresetFiles, TheUsersFileOverridesTheSystemsKeyByKey) {
  const auto system = write("system.conf",
                            "# comment\n[painel]\nambiente=test\ncliente=demo\n"
                            "painel=recepcao-centro\ntemplate=grid\n");
  const auto user = write("user.conf", "[painel]\npainel = triagem\nmonitor=0:TV\n");
  // Later files win: painel is in both and ends as triagem, while cliente comes from the system
  // file alone. The path that does not exist adds no problem.
  const auto r = read_preset_files({system, user, dir_ / "missing.conf"});
  // The streamed front() is evaluated only when the check fails, that is, when there is at least
  // one problem to show.
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
  // The template value was written in lower case and comes back as GRID.
  EXPECT_EQ(r.preset, (core::Preset{{"ambiente", "test"},
                                    {"cliente", "demo"},
                                    {"painel", "triagem"},
                                    {"template", "GRID"},
                                    {"monitor", "0:TV"}}));
}

TEST_F(PresetFiles, EachBadKeyIsLeftOutWithOneLineNamingFileLineAndKey) {
  const auto file = write("bad.conf",
                          "# Quorvo\n"
                          "[painel]\n"
                          "cliente=demo\n"
                          "\n"
                          "painel=recepcao centro\n"
                          "senha=segredo123\n"
                          "template=LISTA\n"
                          "cor=azul\n"
                          "unidade=\n"
                          "[outro]\n"
                          "x=1\n");
  const auto r = read_preset_files({file});
  EXPECT_EQ(r.preset, (core::Preset{{"cliente", "demo"}}));
  // Matches a part of a problem line, so the checks below fix the place and the start of the
  // reason but not the rest of the wording.
  const auto has = [&](const std::string& text) {
    for (const auto& p : r.problems) {
      if (p.find(text) != std::string::npos) return true;
    }
    return false;
  };
  const auto at = "settings file " + file.string();
  EXPECT_TRUE(has(at + ", line 5, key painel: must be a slug"));
  EXPECT_TRUE(has(at + ", line 6, key senha: passwords never go in this file"));
  EXPECT_TRUE(has(at + ", line 7, key template: must be one of"));
  EXPECT_TRUE(has(at + ", line 8, key cor: unknown key"));
  EXPECT_TRUE(has(at + ", line 10, group [outro]: unknown group"));
  EXPECT_EQ(r.problems.size(), 5U);
  // The log must not repeat a rejected value, above all a password typed into the wrong file.
  for (const auto& p : r.problems) {
    EXPECT_EQ(p.find("segredo123"), std::string::npos) << p;
    EXPECT_EQ(p.find("recepcao centro"), std::string::npos) << p;
  }
}

TEST_F(PresetFiles, AFileThatCannotBeUsedIsLeftOutWhole) {
  const auto broken = write("broken.conf", "[painel]\ncliente=demo\nthis line is no pair\n");
  // A folder where the file should be: unreadable for root too.
  const auto unreadable = dir_ / "unreadable.conf";
  std::filesystem::create_directory(unreadable);
  const auto r = read_preset_files({broken, unreadable});
  EXPECT_TRUE(r.preset.empty());
  // An ASSERT, because the indexing below needs both entries. Problems come in the order the files
  // were given.
  ASSERT_EQ(r.problems.size(), 2U);
  EXPECT_NE(r.problems[0].find(broken.string() + ", line 3: not a key file"), std::string::npos)
      << r.problems[0];
  EXPECT_NE(r.problems[1].find(unreadable.string() + ": cannot be read"), std::string::npos);
}

// Files that could hold start-up or memory: each is left out with exactly one
// line saying why, at once, and the next file is still read.
TEST_F(PresetFiles, AFileThatIsNoSmallTextFileIsRefusedWithOneLineAndNeverWaitedOn) {
  // About 39 kB, so it passes the 65536-byte limit and is refused for its count instead: 5000 keys
  // plus one group make 5001.
  std::string unknown_5000 = "[painel]\n";
  for (int i = 0; i < 5000; ++i) unknown_5000 += "k" + std::to_string(i) + "=1\n";
  // About 249 kB, so the size limit refuses it before its keys matter.
  std::string unknown_20000 = "[painel]\n";
  for (int i = 0; i < 20000; ++i) unknown_20000 += "chave" + std::to_string(i) + "=1\n";
  const auto fifo = dir_ / "fifo.conf";
  // Nothing opens the writing end, so an ordinary blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto zero = dir_ / "zero.conf";
  // Reading /dev/zero never reaches an end. Going through a link shows that the target's type is
  // what counts.
  std::filesystem::create_symlink("/dev/zero", zero);
  const auto dangling = dir_ / "dangling.conf";
  // Unlike a path that is simply absent, a link whose target is missing is reported.
  std::filesystem::create_symlink(dir_ / "nowhere.conf", dangling);
  // 9 + 13 + 2 bytes before the filler, 70000 of filler and a final newline make the 70025 bytes
  // expected in the message.
  const auto big = write("big.conf", "[painel]\ncliente=demo\n# " + std::string(70000, 'x') + "\n");
  // The explicit length of 23 keeps the NUL and the newline after it; without it the string would
  // end at the NUL.
  const auto nul =
      write("nul.conf", std::string("[painel]\ncliente=demo\0\n", 23) + std::string(1000, '\0'));
  struct Case {
    std::filesystem::path file;
    std::string says;
  };
  const std::vector<Case> cases{
      {fifo, "cannot be read: a FIFO, not a file"},
      {zero, "cannot be read: a device, not a file"},
      {dangling, "cannot be read: a link to nothing"},
      {big, "cannot be read: too big (70025 bytes, at most 65536)"},
      {nul, "cannot be read: holds NUL bytes"},
      {write("many.conf", unknown_5000), "too many keys and groups (5001, at most 64)"},
      {write("huge.conf", unknown_20000), "cannot be read: too big"},
  };
  const auto good = write("good.conf", "[painel]\npainel=triagem\n");
  for (const auto& c : cases) {
    // A blocked open or an endless read would never return here.
    const auto r = read_preset_files({c.file, good});
    ASSERT_EQ(r.problems.size(), 1U) << c.file;
    // A file refused whole is named without a line number, so the reason follows the path
    // directly.
    EXPECT_NE(r.problems[0].find("settings file " + c.file.string() + ": " + c.says),
              std::string::npos)
        << r.problems[0];
    EXPECT_NE(r.problems[0].find("the panel starts without it"), std::string::npos);
    EXPECT_EQ(r.preset, (core::Preset{{"painel", "triagem"}})) << c.file;
  }
}

// Links as such are accepted; the refusals above concern what a link leads to.
TEST_F(PresetFiles, ALinkToARegularFileIsRead) {
  const auto real = write("real.conf", "[painel]\ncliente=demo\n");
  const auto link = dir_ / "link.conf";
  std::filesystem::create_symlink(real, link);
  const auto r = read_preset_files({link});
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.preset, (core::Preset{{"cliente", "demo"}}));
}

TEST(PresetFilePaths, SystemFileCanBeReplacedAndUserFileFollowsXdg) {
  // Stands in for the environment, so the test neither depends on the real variables nor changes
  // them. nullopt means unset.
  const auto env = [](const char* name) -> std::optional<std::string> {
    const std::string n = name;
    if (n == "QUORVO_SYSTEM_CONF") return "/tmp/x.conf";
    if (n == "XDG_CONFIG_HOME") return "/home/tv/.cfg";
    return std::nullopt;
  };
  // The system file comes first and the user's second, the order read_preset_files needs for the
  // user's values to win.
  EXPECT_EQ(preset_files(env), (std::vector<std::filesystem::path>{
                                   "/tmp/x.conf", "/home/tv/.cfg/quorvo/quorvo.conf"}));
  // With only HOME set, the system path takes its default and the user's folder falls back to
  // .config under HOME.
  const auto bare = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "HOME") return "/home/tv";
    return std::nullopt;
  };
  EXPECT_EQ(preset_files(bare),
            (std::vector<std::filesystem::path>{"/etc/quorvo/quorvo.conf",
                                                "/home/tv/.config/quorvo/quorvo.conf"}));
}

}  // namespace
}  // namespace quorvo::glib
