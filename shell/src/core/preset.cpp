/*
 * Decides which values a preset may hold and turns a filled preset into a script for the page.
 * check_preset_value picks its rule by exact key name and returns the value to store or a reason.
 * preset_json and preset_script check nothing themselves, so whoever fills the map must pass each
 * value through check_preset_value first and store what it returns.
 */
#include "core/preset.hpp"

#include <algorithm>

namespace quorvo::core {
namespace {

constexpr std::size_t kMaxValue = 200;

// Bytes from 0x80 up pass, so accented UTF-8 text is accepted; the cast keeps them from comparing
// as negative where char is signed.
bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// A slug as the cloud gives them: no spaces, no control characters.
bool is_slug(std::string_view text) {
  return !text.empty() && text.size() <= kMaxValue && !has_control(text) &&
         text.find(' ') == std::string_view::npos;
}

// A monitor id as the monitor list gives them: "<index>:<model>".
bool is_monitor_id(std::string_view text) {
  const auto colon = text.find(':');
  // A colon at 0 must be refused here, because all_of below is true for an empty range. Only the
  // first colon splits: "1:TV:2" is index 1 and model "TV:2".
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == text.size()) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return c >= '0' && c <= '9'; }) &&
         text.size() <= kMaxValue && !has_control(text);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

// Matches lower case only, so merge_policy_preset lowers the registry's name before asking.
bool is_password_key(std::string_view key) {
  return key == "senha" || key == "password" || key == "pass";
}

Result<std::string> check_preset_value(std::string_view key, std::string_view value) {
  if (key == "ambiente") {
    if (value == "prod" || value == "test") return std::string(value);
    return failure("must be prod or test");
  }
  if (key == "cliente" || key == "painel") {
    if (is_slug(value)) return std::string(value);
    return failure("must be a slug: no spaces, at most 200 characters");
  }
  if (key == "unidade") {
    if (!value.empty() && value.size() <= kMaxValue && !has_control(value)) {
      return std::string(value);
    }
    return failure("must be a unit name of at most 200 characters");
  }
  if (key == "template") {
    // Upper-cased before the lookup, so either case is accepted and the stored id is spelled as in
    // kTemplateIds.
    auto id = upper(value);
    if (std::find(kTemplateIds.begin(), kTemplateIds.end(), id) != kTemplateIds.end()) return id;
    return failure("must be one of " + std::string(kTemplateIdList));
  }
  if (key == "monitor") {
    if (is_monitor_id(value)) return std::string(value);
    return failure("must be a monitor id as the settings list them (number:model)");
  }
  if (is_password_key(key)) {
    return failure("passwords never go in this file; the preset needs none");
  }
  return failure("unknown key");
}

nlohmann::json preset_json(const Preset& preset) {
  auto out = nlohmann::json::object();
  for (const auto& [key, value] : preset) out[key] = value;
  return out;
}

std::optional<std::string> preset_script(const Preset& preset) {
  if (preset.empty()) return std::nullopt;
  // ASCII-only JSON is also a valid script literal.
  std::string script = "Object.defineProperty(globalThis, 'QUORVO_PRESET', {value: Object.freeze(";
  script += preset_json(preset).dump(-1, ' ', true);
  script += "), writable: false, configurable: false, enumerable: false});";
  return script;
}

}  // namespace quorvo::core
