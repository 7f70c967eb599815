// Small JSON helpers shared by the handlers: one error shape, true-like tests,
// checked member access and secret masking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quorvo::cloudsim {

using json = nlohmann::json;

// The one failure answer of the service: {"success":false,"error":msg}.
json error_answer(std::string_view msg);

// Control-interface answers: {"ok":false,"error":msg}.
json control_error(std::string_view msg);

// The panel's rule: present and not false, null, 0 or the empty text.
bool true_like(const json& value);

// The member `key` of `obj` when `obj` is an object and the member is a string.
const std::string* string_member(const json& obj, std::string_view key);

// The member `key` of `obj` when present (any type), else nullptr.
const json* member(const json& obj, std::string_view key);

// Any JSON value as the text the panel would read: strings as is, numbers in
// decimal, null/absent as the empty text.
std::string as_text(const json* value);

// Compares two secrets in time that depends only on their lengths.
bool constant_time_equal(std::string_view a, std::string_view b);

// Deepest nesting of arrays and objects accepted in any JSON text received.
// The panel's own requests and the scenarios nest a handful of levels; the
// cap keeps every walk over stored JSON (masking, dumping) shallow.
inline constexpr std::size_t kMaxJsonDepth = 64;

// True when `text` opens more than `max` arrays or objects inside one
// another (strings skipped); a plain scan, so any text is safe to test.
bool nests_deeper_than(std::string_view text, std::size_t max);

// `text` parsed, or a discarded value when it is not JSON or nests deeper
// than kMaxJsonDepth.
json parse_json(std::string_view text);

// A copy of `value` with every member named pass, senha or password replaced
// by "***". Values nested deeper than kMaxJsonDepth become null.
json mask_secrets(const json& value, std::size_t depth = 0);

// Milliseconds since the epoch, wall clock.
std::int64_t now_ms();

}  // namespace quorvo::cloudsim

namespace quorvo::cloudsim {

// Compact JSON text; invalid UTF-8 in stored data is replaced, never thrown.
std::string dump_json(const json& value);

}  // namespace quorvo::cloudsim
