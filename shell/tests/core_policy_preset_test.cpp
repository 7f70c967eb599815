// The preset from Windows policy values: machine against user, good and bad
// values, and the one list the program, the Linux file and the policy
// template share.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/policy_preset.hpp"

namespace quorvo::core {
namespace {

// Merges machine and user policy values with merge_policy_preset and compares the resulting preset
// and the start of each problem line with a table of cases. The texts helper builds the usual
// inputs; a value that is not text is written out as a PolicyValue holding nullopt. A second test
// compares kPresetKeys and kTemplateIds with the JSON file named by QUORVO_PRESET_CONTRACT, so
// that the lists cannot drift apart unnoticed.
PolicyValues texts(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  PolicyValues out;
  for (const auto& [name, text] : pairs) out[name] = PolicyValue{std::string(text)};
  return out;
}

TEST(PolicyPreset, UserWinsKeyByKeyAndBadValuesAreLoggedWithoutTheirText) {
  struct Case {
    const char* what;
    PolicyValues machine;
    PolicyValues user;
    Preset preset;
    std::vector<std::string> problems;  // each a part of one line, in order
  };
  // Raw strings keep the registry path's backslashes as they are. Each prefix shows which side a
  // refused value came from.
  const std::string hklm = R"(policy HKLM\SOFTWARE\Policies\Kavrell\Quorvo, value )";
  const std::string hkcu = R"(policy HKCU\SOFTWARE\Policies\Kavrell\Quorvo, value )";
  // Each key is settled alone: with painel set on both sides the user's triagem wins, while
  // cliente still comes from the machine. A user value that is bad or empty does not clear the
  // machine's. Template names are stored in capitals, so moderno becomes MODERNO. Problems are
  // expected machine first, then user, and by name within each side, whatever order the row lists
  // them in.
  const Case cases[] = {
      {"nothing set", {}, {}, {}, {}},
      {"machine only",
       texts({{"cliente", "vale-verde"}, {"template", "moderno"}, {"ambiente", "test"}}),
       {},
       {{"cliente", "vale-verde"}, {"template", "MODERNO"}, {"ambiente", "test"}},
       {}},
      {"user over machine, key by key",
       texts({{"cliente", "vale-verde"}, {"painel", "recepcao"}}),
       texts({{"painel", "triagem"}, {"unidade", "UBS Centro"}}),
       {{"cliente", "vale-verde"}, {"painel", "triagem"}, {"unidade", "UBS Centro"}},
       {}},
      {"a bad user value leaves the machine's",
       texts({{"template", "GRID"}}),
       texts({{"template", "LISTA-SECRETA"}}),
       {{"template", "GRID"}},
       {hkcu + "template: must be one of"}},
      {"a bad machine value, a good user one",
       texts({{"ambiente", "producao"}}),
       texts({{"ambiente", "prod"}}),
       {{"ambiente", "prod"}},
       {hklm + "ambiente: must be prod or test"}},
      {"names in any case, as the registry matches them",
       texts({{"Cliente", "demo"}, {"MONITOR", "0:HDMI-1"}}),
       {},
       {{"cliente", "demo"}, {"monitor", "0:HDMI-1"}},
       {}},
      {"an empty value sets nothing",
       texts({{"cliente", "demo"}}),
       texts({{"cliente", ""}}),
       {{"cliente", "demo"}},
       {}},
      {"passwords never, under any of their names",
       texts({{"senha", "s3gr3d0-m"}, {"Password", "s3gr3d0-p"}}),
       texts({{"pass", "s3gr3d0-u"}}),
       {},
       {hklm + "Password: passwords are never set by policy",
        hklm + "senha: passwords are never set by policy",
        hkcu + "pass: passwords are never set by policy"}},
      {"unknown names and values that are no text",
       PolicyValues{{"usuario", PolicyValue{std::string("op-secreto")}},
                    {"painel", PolicyValue{std::nullopt}}},
       texts({{"unidade", "UBS\nCentro-oculta"}}),
       {},
       {hklm + "painel: not a text value (REG_SZ)", hklm + "usuario: unknown key",
        hkcu + "unidade: must be a unit name"}},
      {"a name that is no printable text is logged safely",
       texts({{"cli\x01nte", "x"}}),
       {},
       {},
       {hklm + "cli?nte: unknown key"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reading = merge_policy_preset(c.machine, c.user);
    EXPECT_EQ(reading.preset, c.preset);
    // The loop below indexes both lists with the same i, so a difference in length has to end the
    // test here.
    ASSERT_EQ(reading.problems.size(), c.problems.size());
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      // With a start position of 0, rfind can match only at the very beginning, so this asks
      // whether the line starts with the expected part.
      EXPECT_EQ(reading.problems[i].rfind(c.problems[i], 0), 0U) << reading.problems[i];
      EXPECT_NE(reading.problems[i].find("; ignored"), std::string::npos);
      for (const auto* values : {&c.machine, &c.user}) {
        for (const auto& [name, value] : *values) {
          // An accepted value may rightly turn up in the wording: the line for producao says "must
          // be prod or test", and prod is the user's accepted value. A value without text equals
          // no preset entry.
          const bool taken = std::any_of(reading.preset.begin(), reading.preset.end(),
                                         [&](const auto& kv) { return kv.second == value.text; });
          // One-letter values are left out, as a single letter can occur in the ordinary words of
          // a message.
          if (value.text && value.text->size() > 1 && !taken) {
            EXPECT_EQ(reading.problems[i].find(*value.text), std::string::npos)
                << "a log line quotes a value: " << reading.problems[i];
          }
        }
      }
    }
  }
}

TEST(PolicyPreset, TheKeysAndTemplatesAreTheSharedList) {
  std::ifstream in(QUORVO_PRESET_CONTRACT);
  ASSERT_TRUE(in) << QUORVO_PRESET_CONTRACT;
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object, so the
  // next check reports it.
  const auto list = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(list.is_object());
  // Vectors compare item by item, so order counts too: a key added, dropped or moved on one side
  // alone fails here.
  EXPECT_EQ(list["chaves"].get<std::vector<std::string>>(),
            std::vector<std::string>(kPresetKeys.begin(), kPresetKeys.end()));
  EXPECT_EQ(list["modelos"].get<std::vector<std::string>>(),
            std::vector<std::string>(kTemplateIds.begin(), kTemplateIds.end()));
}

}  // namespace
}  // namespace quorvo::core
