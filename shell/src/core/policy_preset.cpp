/*
 * Runs the same pass over the machine's values and then the user's, both writing into one
 * PolicyReading. A user value that passes its check overwrites the machine's entry in the shared
 * map. One that is empty or refused skips the assignment, so the machine's entry stays.
 */
#include "core/policy_preset.hpp"

#include <algorithm>

namespace quorvo::core {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Names are printable ASCII in the log line, whatever the registry holds.
std::string printable_name(std::string_view name) {
  constexpr std::size_t kMaxName = 64;
  std::string out;
  for (const char c : name.substr(0, kMaxName)) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u >= 0x20 && u < 0x7f ? c : '?');
  }
  if (name.size() > kMaxName) out += "...";
  return out;
}

void apply(const char* hive, const PolicyValues& values, PolicyReading& out) {
  for (const auto& [name, value] : values) {
    // Names differing only in case fold to one key; the later in map order, "ambiente" after
    // "Ambiente", wins if valid.
    const auto key = lower(name);
    const auto at = std::string("policy ") + hive + "\\" + kPolicyKey + ", value " +
                    printable_name(name) + ": ";
    const bool known = std::find(kPresetKeys.begin(), kPresetKeys.end(), key) != kPresetKeys.end();
    // Tested before type and value, so a password entry gets this line whatever it holds.
    if (is_password_key(key)) {
      out.problems.push_back(at +
                             "passwords are never set by policy; the preset needs none; ignored");
      continue;
    }
    if (known && !value.text) {
      out.problems.push_back(at + "not a text value (REG_SZ); ignored");
      continue;
    }
    if (known && value.text->empty()) continue;  // an empty value leaves the key unset
    // Only an unknown name can arrive here without text, hence the empty fallback.
    auto checked = check_preset_value(key, value.text.value_or(""));
    if (!checked) {
      out.problems.push_back(at + checked.error().message + "; ignored");
      continue;
    }
    out.preset[key] = std::move(checked).value();
  }
}

}  // namespace

PolicyReading merge_policy_preset(const PolicyValues& machine, const PolicyValues& user) {
  PolicyReading out;
  apply("HKLM", machine, out);
  apply("HKCU", user, out);
  return out;
}

}  // namespace quorvo::core
