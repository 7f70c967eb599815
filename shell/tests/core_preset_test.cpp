// Values of the preset settings file: what each key accepts, and how.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/preset.hpp"

namespace quorvo::core {
namespace {

// Each row gives a key, a value and what check_preset_value hands back for it. A null result means
// the pair is refused.
TEST(Preset, EachKeyTakesWhatThePanelTakes) {
  struct Case {
    const char* key;
    const char* value;
    const char* taken;  // nullptr: refused
  };
  const Case cases[] = {
      {"ambiente", "prod", "prod"},
      {"ambiente", "test", "test"},
      {"ambiente", "staging", nullptr},
      {"ambiente", "PROD", nullptr},
      {"cliente", "demo", "demo"},
      {"cliente", "sao-jose_2.sc", "sao-jose_2.sc"},
      {"cliente", "sao jose", nullptr},
      {"cliente", "a\tb", nullptr},
      {"painel", "recepcao-centro", "recepcao-centro"},
      {"painel", "", nullptr},
      {"unidade", "UBS Centro — Sala 1", "UBS Centro — Sala 1"},
      {"unidade", "UBS\nCentro", nullptr},
      {"template", "moderno", "MODERNO"},
      {"template", "CARROSSEL", "CARROSSEL"},
      {"template", "LISTA", nullptr},
      {"monitor", "0:HDMI-1", "0:HDMI-1"},
      {"monitor", "12:monitor", "12:monitor"},
      {"monitor", "HDMI-1", nullptr},
      {"monitor", "x:HDMI", nullptr},
      {"monitor", "1:", nullptr},
      {"senha", "segredo", nullptr},
      {"usuario", "op", nullptr},
  };
  for (const auto& c : cases) {
    const auto r = check_preset_value(c.key, c.value);
    if (c.taken == nullptr) {
      EXPECT_FALSE(r.ok()) << c.key << '=' << c.value;
      // An empty value is skipped here because find("") returns 0 in any string, so the check
      // would fail though nothing is quoted.
      if (!r.ok() && *c.value != '\0') {
        EXPECT_EQ(r.error().message.find(c.value), std::string::npos)
            << "the reason quotes the value: " << r.error().message;
      }
    } else {
      ASSERT_TRUE(r.ok()) << c.key << '=' << c.value << ": " << r.error().message;
      // The result is compared with the taken form, not with the input: "moderno" goes in and
      // "MODERNO" must come back.
      EXPECT_EQ(r.value(), c.taken);
    }
  }
  // This key must be refused with a reason that mentions a password; calling error() relies on the
  // refusal.
  EXPECT_NE(check_preset_value("senha", "x").error().message.find("password"), std::string::npos);
  // The letter itself is allowed in this key, as "demo" shows, so only the length of 201 can cause
  // the refusal.
  EXPECT_FALSE(check_preset_value("cliente", std::string(201, 'a')).ok());
}

// The keys and template ids are the list the document and the Windows policy
// template read; each listed key has its check here.
TEST(Preset, KeysAndTemplatesAreTheSharedList) {
  std::ifstream in(QUORVO_PRESET_CONTRACT);
  // With exceptions turned off, an unreadable or malformed file gives a discarded value instead of
  // a throw, and the next assertion stops the test there.
  const auto list = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(list.is_object()) << "cannot read " << QUORVO_PRESET_CONTRACT;
  // Comparing whole vectors makes the order and the number of entries count, not just which ones
  // are present.
  EXPECT_EQ(list["chaves"].get<std::vector<std::string>>(),
            std::vector<std::string>(kPresetKeys.begin(), kPresetKeys.end()));
  EXPECT_EQ(list["modelos"].get<std::vector<std::string>>(),
            std::vector<std::string>(kTemplateIds.begin(), kTemplateIds.end()));
  for (const auto& key : list["chaves"]) {
    // The empty value may well be refused, as it is for "painel". Only the reason "unknown key"
    // fails, since it means a listed key has no check.
    const auto r = check_preset_value(key.get<std::string>(), "");
    EXPECT_TRUE(r.ok() || r.error().message != "unknown key") << key;
  }
  for (const auto& id : list["modelos"]) {
    auto lower = id.get<std::string>();
    // Lowers ASCII letters only, so 'G' becomes 'g'. The lowered id must then be accepted and come
    // back exactly as listed.
    for (auto& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto r = check_preset_value("template", lower);
    ASSERT_TRUE(r.ok()) << id;
    EXPECT_EQ(r.value(), id.get<std::string>());
  }
}

TEST(Preset, TheDocumentGetsOnlyTheKeysSet) {
  // The dumped text is compared as a whole, so an extra key, a null for an unset one or a changed
  // spacing would show.
  EXPECT_EQ(preset_json({}).dump(), "{}");
  EXPECT_EQ(preset_json({{"cliente", "demo"}, {"template", "GRID"}}).dump(),
            R"({"cliente":"demo","template":"GRID"})");
}

}  // namespace
}  // namespace quorvo::core
