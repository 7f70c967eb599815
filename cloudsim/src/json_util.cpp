/*
 * Helpers that take JSON in, read it and give it out again. Received text goes through parse_json,
 * which measures the nesting before it parses and reports failure as a discarded value rather than
 * an exception. Callers then look members up through pointers into the parsed value, and
 * mask_secrets and dump_json prepare it for storage as text. No state is kept between calls.
 */
#include "json_util.hpp"

#include <chrono>

namespace quorvo::cloudsim {

json error_answer(std::string_view msg) {
  return json{{"success", false}, {"error", std::string(msg)}};
}

json control_error(std::string_view msg) {
  return json{{"ok", false}, {"error", std::string(msg)}};
}

// Goes type by type; a text counts by being non-empty, so "0" and "false" are both true.
bool true_like(const json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  return true;  // arrays and objects, empty ones included
}

// The pointer leads into `obj` and lasts only as long as that member does; a non-object gives
// nullptr.
const json* member(const json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

const std::string* string_member(const json& obj, std::string_view key) {
  const json* m = member(obj, key);
  if (m == nullptr || !m->is_string()) return nullptr;
  return &m->get_ref<const std::string&>();
}

std::string as_text(const json* value) {
  if (value == nullptr || value->is_null()) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
  if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
  return value->dump();
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Walk the longer text fully so the time does not reveal the common prefix.
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  // Unequal lengths count as a difference from the start: padding with zeros alone would make "a"
  // match "a" followed by a zero byte.
  unsigned diff = a.size() == b.size() ? 0U : 1U;
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    diff |= static_cast<unsigned>(ca ^ cb);
  }
  return diff == 0;
}

bool nests_deeper_than(std::string_view text, std::size_t max) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With max 2, "[[1]]" reaches depth 2 and passes, while the third "[" of "[[[" returns at
      // once.
      if (++depth > max) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer at depth 0 is ignored, so the unsigned depth cannot wrap; bad pairing is
      // left to the parser.
      --depth;
    }
  }
  return false;
}

json parse_json(std::string_view text) {
  // The parser itself is iterative, but everything that walks the result
  // afterwards (masking, dumping, copying) recurses.
  if (nests_deeper_than(text, kMaxJsonDepth)) return json(json::value_t::discarded);
  return json::parse(text, nullptr, false);
}

json mask_secrets(const json& value, std::size_t depth) {
  if (depth > kMaxJsonDepth) return nullptr;
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [k, v] : value.items()) {
      const bool secret = k == "pass" || k == "senha" || k == "password";
      out[k] = secret && v.is_string() ? json("***") : mask_secrets(v, depth + 1);
    }
    return out;
  }
  if (value.is_array()) {
    json out = json::array();
    for (const auto& v : value) out.push_back(mask_secrets(v, depth + 1));
    return out;
  }
  return value;
}

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quorvo::cloudsim

namespace quorvo::cloudsim {

std::string dump_json(const json& value) {
  // Without the replace handler, dump throws on invalid UTF-8; the false keeps accented letters as
  // UTF-8 instead of escaping them.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace quorvo::cloudsim
