// Preset settings for a TV set up from afar: the values of the panel's
// settings file (group [painel]), each checked as the settings overlay and the
// address parameters would take it. No password is ever part of a preset.
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/preset_contract.hpp"
#include "core/result.hpp"

namespace quorvo::core {

inline constexpr const char* kPresetGroup = "painel";
// kPresetKeys and kTemplateIds come from the list the document reads too.

// Key -> value, only valid keys. A later file's keys replace an earlier one's.
using Preset = std::map<std::string, std::string>;

// Names under which someone might try to preset the password.
bool is_password_key(std::string_view key);

// The value as the panel takes it (a template id upper-cased), or why it is
// refused. The reason never quotes the value.
Result<std::string> check_preset_value(std::string_view key, std::string_view value);

// The preset as the document reads it: {ambiente, cliente, painel, unidade,
// template, monitor}, each only when set.
nlohmann::json preset_json(const Preset& preset);

// A script for the page's own world that defines QUORVO_PRESET read-only
// before the document's scripts run (the document applies it at a start with
// no stored settings and after a logout); none when the preset is empty.
std::optional<std::string> preset_script(const Preset& preset);

}  // namespace quorvo::core
