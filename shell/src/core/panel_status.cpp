/*
 * Checks what the document reports about itself and combines it with facts of the process into a
 * JSON status that can be judged and printed. parse_panel_report turns raw arguments into a
 * PanelReport; StatusBoard::snapshot joins the stored report with the pid, start time and wake
 * holders, then asks problems_of for the verdict. status_exit_code and format_status read such a
 * snapshot and run problems_of again on its fields. well_formed_snapshot checks the types these
 * readers convert, because the JSON library throws on a wrong one.
 */
#include "core/panel_status.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <sstream>

#include "core/calendar.hpp"

namespace quorvo::core {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxSlug = 200;
constexpr std::size_t kMaxWord = 32;

// Has three outcomes: an error for a wrong type or too many bytes, an empty optional for an absent
// or null member, and otherwise the text. An empty string counts as present.
Result<std::optional<std::string>> optional_text(const json& args, const char* key,
                                                 std::size_t max) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string() || it->get_ref<const std::string&>().size() > max) {
    return failure(std::string("argumento inválido: ") + key);
  }
  return std::optional<std::string>(it->get<std::string>());
}

// Absent and null both give an empty optional, as in optional_text. Negative numbers are refused
// in either number form.
Result<std::optional<std::int64_t>> optional_count(const json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<std::int64_t>{};
  if (!it->is_number_integer() && !it->is_number_unsigned()) {
    // Times may come as whole numbers in floating point from the document.
    if (!it->is_number_float() || it->get<double>() < 0 || it->get<double>() > 1e15) {
      return failure(std::string("argumento inválido: ") + key);
    }
    // The range test above keeps this cast within int64. A fraction is dropped, so 12.9 becomes
    // 12.
    return std::optional<std::int64_t>(static_cast<std::int64_t>(it->get<double>()));
  }
  const auto value = it->get<std::int64_t>();
  // An unsigned number too large for int64 turns negative in the conversion, so this refuses it as
  // well.
  if (value < 0) return failure(std::string("argumento inválido: ") + key);
  return std::optional<std::int64_t>(value);
}

// A word of the document's vocabulary: lower-case letters and hyphens.
bool is_word(const std::string& text) {
  if (text.empty() || text.size() > kMaxWord) return false;
  for (const char c : text) {
    if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
  }
  return true;
}

std::int64_t ms_of(WallClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

json time_or_null(const std::optional<std::int64_t>& ms) {
  return ms ? json(iso_utc(*ms)) : json(nullptr);
}

// Whole seconds, rounded down: 61500 ms gives 61. A time later than now, as after the clock is set
// back, gives 0 and not a negative age.
json age_or_null(const std::optional<std::int64_t>& ms, std::int64_t now_ms) {
  if (!ms) return nullptr;
  return std::max<std::int64_t>(0, (now_ms - *ms) / 1000);
}

// Reads the UTC form that iso_utc writes and shows it in local time. A null, meaning no such
// event, becomes "never"; text that does not parse is returned unchanged.
std::string local_time(const json& iso) {
  if (!iso.is_string()) return "never";
  std::tm tm{};
  auto text = iso.get<std::string>();  // not const: returned as is below
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%SZ");
  if (in.fail()) return text;
  const std::tm local = local_calendar(utc_seconds(tm));
  std::array<char, 32> buffer{};
  std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d %H:%M:%S", &local);
  return buffer.data();
}

std::string text_or(const json& value, const char* fallback) {
  return value.is_string() ? value.get<std::string>() : fallback;
}

}  // namespace

Result<PanelReport> parse_panel_report(const json& args) {
  if (!args.is_object()) return failure("argumentos inválidos");
  PanelReport report;
  auto environment = optional_text(args, "ambiente", kMaxWord);
  auto tenant = optional_text(args, "cliente", kMaxSlug);
  auto panel = optional_text(args, "painel", kMaxSlug);
  auto sync = optional_text(args, "sincronizacao", kMaxWord);
  auto refreshed = optional_count(args, "ultimaAtualizacao");
  auto queue = optional_count(args, "fila");
  auto call = optional_count(args, "ultimaChamada");
  // The errors must be dealt with before value() is called on the results below. Texts and counts
  // need separate loops because their Result types differ.
  for (const auto* bad : {&environment, &tenant, &panel, &sync}) {
    if (!*bad) return bad->error();
  }
  for (const auto* bad : {&refreshed, &queue, &call}) {
    if (!*bad) return bad->error();
  }
  report.environment = environment.value().value_or("");
  report.tenant = tenant.value();
  report.panel = panel.value();
  report.sync = sync.value().value_or("");
  // is_word refuses empty text, so the empty string that stands for "not given" has to be let
  // through first.
  if (!report.environment.empty() && !is_word(report.environment)) {
    return failure("argumento inválido: ambiente");
  }
  if (!report.sync.empty() && !is_word(report.sync)) {
    return failure("argumento inválido: sincronizacao");
  }
  report.last_refresh = refreshed.value();
  report.queue_length = queue.value().value_or(0);
  report.last_call = call.value();
  if (const auto it = args.find("ultimoErro"); it != args.end() && !it->is_null()) {
    if (!it->is_object()) return failure("argumento inválido: ultimoErro");
    auto kind = optional_text(*it, "tipo", kMaxWord);
    auto at = optional_count(*it, "em");
    // An error without a kind is no error to report.
    if (!kind || (kind.value() && !is_word(*kind.value()))) {
      return failure("argumento inválido: ultimoErro.tipo");
    }
    if (!at) return at.error();
    report.last_error_kind = kind.value();
    report.last_error_at = at.value();
  }
  if (const auto it = args.find("somIndisponivel"); it != args.end() && !it->is_null()) {
    if (!it->is_boolean()) return failure("argumento inválido: somIndisponivel");
    report.sound_unavailable = it->get<bool>();
  }
  return report;
}

json StatusBoard::snapshot(WallClock::time_point now) const {
  const auto now_ms = ms_of(now);
  // Copies the report and releases the lock at once, so the awake_ callback and the JSON building
  // below run without holding it.
  const auto report = [this] {
    const std::lock_guard<std::mutex> lock(guard_);
    return report_;
  }();
  json out{{"running", true},
           {"pid", static_cast<std::int64_t>(::getpid())},
           {"version", version_},
           {"running_since", iso_utc(ms_of(started_))},
           {"display_awake", awake_ ? awake_() : std::vector<std::string>{}}};
  // Both branches set the same keys, so a reader finds each one whether or not a report has come
  // in.
  if (report) {
    const auto& r = *report;
    out["environment"] = r.environment.empty() ? json(nullptr) : json(r.environment);
    out["tenant"] = r.tenant ? json(*r.tenant) : json(nullptr);
    out["panel"] = r.panel ? json(*r.panel) : json(nullptr);
    out["sync"] = r.sync.empty() ? json(nullptr) : json(r.sync);
    out["last_refresh"] = time_or_null(r.last_refresh);
    out["last_refresh_age_s"] = age_or_null(r.last_refresh, now_ms);
    // The kind decides whether there is an error: a time that came without a kind is not shown.
    out["last_error"] = r.last_error_kind ? json{{"kind", *r.last_error_kind},
                                                 {"at", time_or_null(r.last_error_at)},
                                                 {"age_s", age_or_null(r.last_error_at, now_ms)}}
                                          : json(nullptr);
    out["queue_length"] = r.queue_length;
    out["last_call"] = time_or_null(r.last_call);
    out["sound"] = !r.sound_unavailable;
  } else {
    // The document has not reported yet (it is still starting).
    for (const char* key : {"environment", "tenant", "panel", "sync", "last_refresh",
                            "last_refresh_age_s", "last_error", "queue_length", "last_call"}) {
      out[key] = nullptr;
    }
    // Avoids a "no sound" problem before anything is known. The state is still degraded at this
    // point, since the null refresh age counts as a problem.
    out["sound"] = true;
  }
  // Has to come after the fields above are set, because problems_of reads the refresh age, the
  // sound and the wake holders from them.
  const auto problems = problems_of(out);
  out["state"] = problems.empty() ? "ok" : "degraded";
  out["problems"] = problems;
  return out;
}

// Reads only the snapshot, so it gives the same answer on one that has been sent as JSON and
// parsed again. When the panel is not running, that is the sole problem listed, since the other
// fields would say nothing.
std::vector<std::string> problems_of(const json& snapshot) {
  std::vector<std::string> problems;
  if (!snapshot.is_object() || snapshot.value("running", false) != true) {
    problems.emplace_back("not running");
    return problems;
  }
  const auto age = snapshot.find("last_refresh_age_s");
  if (age == snapshot.end() || !age->is_number()) {
    problems.emplace_back("no successful refresh yet");
  } else if (age->get<std::int64_t>() > kRefreshFresh.count()) {
    problems.emplace_back("no successful refresh for over a minute");
  }
  if (snapshot.value("sound", true) != true) problems.emplace_back("no sound");
  const auto awake = snapshot.find("display_awake");
  if (awake == snapshot.end() || !awake->is_array() || awake->empty()) {
    problems.emplace_back("display not held awake");
  }
  return problems;
}

// Judges the fields again and does not read the stored "state" text. The "not running" case is
// tested first because problems_of reports it as a problem too, which would otherwise come out as
// degraded.
int status_exit_code(const json& snapshot) {
  if (!snapshot.is_object() || snapshot.value("running", false) != true) return kStatusNotRunning;
  return problems_of(snapshot).empty() ? kStatusWell : kStatusDegraded;
}

// Accepts a snapshot whose members can be converted by problems_of and format_status without a
// type error. Only "running" is required; unknown members are ignored. A field newly read there
// needs its check here.
bool well_formed_snapshot(const json& s) {
  if (!s.is_object() || !s.contains("running") || !s["running"].is_boolean()) return false;
  // Null passes because snapshot writes null for what is not known.
  const auto of = [](const json& object, const char* key, auto is) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() || is(*it);
  };
  // Read with a default: absent is fine, null is not.
  const auto absent_or = [](const json& object, const char* key, auto is) {
    const auto it = object.find(key);
    return it == object.end() || is(*it);
  };
  const auto text = [](const json& v) { return v.is_string(); };
  const auto number = [](const json& v) { return v.is_number(); };
  const auto whole = [](const json& v) { return v.is_number_integer(); };
  for (const char* key : {"data_dir", "version", "running_since", "environment", "tenant", "panel",
                          "sync", "last_refresh", "last_call", "state"}) {
    if (!of(s, key, text)) return false;
  }
  if (!absent_or(s, "pid", whole) || !of(s, "last_refresh_age_s", number) ||
      !of(s, "queue_length", number)) {
    return false;
  }
  if (!absent_or(s, "sound", [](const json& v) { return v.is_boolean(); })) return false;
  // Each element is checked as well, since format_status converts every entry of display_awake to
  // a string.
  const auto texts = [](const json& v) {
    return v.is_array() &&
           std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
  };
  if (!of(s, "display_awake", texts) || !of(s, "problems", texts)) return false;
  return of(s, "last_error", [&](const json& e) {
    return e.is_object() && of(e, "kind", text) && of(e, "at", text) && of(e, "age_s", number);
  });
}

// Writes control characters as visible escapes, so text from a snapshot cannot break a line or
// steer the terminal: ESC comes out as the four characters \x1b. Other UTF-8 text passes
// unchanged.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char c) {
    constexpr std::string_view kHex = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // At the end of the text this is 0, which is outside the C1 range, so a final 0xc2 is copied
    // as an ordinary byte.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c < 0x20 || c == 0x7f) {
      escape(c);
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      // U+0080..U+009F in UTF-8: C1 controls, CSI among them.
      escape(c);
      escape(next);
      // Skips the second byte, which has just been written as an escape; 0xc2 0x9b gives \xc2\x9b
      // once.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string format_status(const json& snapshot) {
  // A copy: reading a missing member of a const object is undefined.
  json s = snapshot;
  if (!s.is_object() || s.value("running", false) != true) {
    return "not running" +
           (s.is_object() && s.contains("data_dir") && s["data_dir"].is_string()
                ? " on data folder " + printable(s["data_dir"].get<std::string>())
                : std::string()) +
           "\n";
  }
  std::ostringstream out;
  // Taken before the reads with [] below, which add a null member to the copy for each missing
  // key.
  const auto problems = problems_of(s);
  // Pads the label to 16 columns, so "display awake:", at 14, gets two spaces. A label must not be
  // longer than 16, because the subtraction is unsigned and would wrap. Every value passes through
  // printable here, so callers need not escape.
  const auto line = [&](const char* label, const std::string& value) {
    out << label << std::string(16 - std::string_view(label).size(), ' ') << printable(value)
        << '\n';
  };
  const auto age = [](const json& seconds) {
    return seconds.is_number() ? " (" + std::to_string(seconds.get<std::int64_t>()) + " s ago)"
                               : std::string();
  };
  std::string state = "ok";
  if (!problems.empty()) {
    state = "degraded:";
    // Two problems read "degraded: no sound, display not held awake".
    for (std::size_t i = 0; i < problems.size(); ++i) state += (i ? ", " : " ") + problems[i];
  }
  line("state:", state);
  line("version:", text_or(s["version"], "?"));
  line("running since:",
       local_time(s["running_since"]) + " (pid " + std::to_string(s.value("pid", 0)) + ")");
  line("environment:", text_or(s["environment"], "-"));
  line("panel:", text_or(s["tenant"], "-") + " / " + text_or(s["panel"], "-"));
  line("sync:", text_or(s["sync"], "-"));
  line("last refresh:", local_time(s["last_refresh"]) + age(s["last_refresh_age_s"]));
  // A missing error becomes null through this reference, and the is_object test then gives "none"
  // without looking inside it.
  auto& error = s["last_error"];
  line("last error:", error.is_object() ? text_or(error["kind"], "?") + " at " +
                                              local_time(error["at"]) + age(error["age_s"])
                                        : "none");
  line("queue:", s["queue_length"].is_number()
                     ? std::to_string(s["queue_length"].get<std::int64_t>()) + " waiting"
                     : "-");
  line("last call:", local_time(s["last_call"]));
  std::string awake;
  // Covers a missing, null or empty list alike: the loop runs zero times and the line says that
  // nothing keeps the display awake.
  for (const auto& what : s.value("display_awake", json::array())) {
    awake += (awake.empty() ? "" : "; ") + what.get<std::string>();
  }
  line("display awake:", awake.empty() ? "nothing keeps it awake" : awake);
  line("sound:", s.value("sound", true) ? "works" : "unavailable");
  return out.str();
}

// Drops the milliseconds, so 1500 gives "1970-01-01T00:00:01Z". local_time parses this same
// pattern, so the two formats must change together.
std::string iso_utc(std::int64_t ms_since_epoch) {
  const std::time_t t = static_cast<std::time_t>(ms_since_epoch / 1000);
  const std::tm tm = utc_calendar(t);
  std::array<char, 32> buffer{};
  std::strftime(buffer.data(), buffer.size(), "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer.data();
}

}  // namespace quorvo::core
