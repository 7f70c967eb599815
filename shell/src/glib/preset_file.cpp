#include "glib/preset_file.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace quorvo::glib {
namespace {

using GErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;
using GStrvPtr = std::unique_ptr<gchar*, decltype(&g_strfreev)>;
using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Where things are in the file's text: GKeyFile reports no line numbers.
class Lines {
 public:
  explicit Lines(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines_.push_back(trim(line));
  }

  // The last line setting `key` in `group` (GKeyFile keeps the last), or 0.
  std::size_t of_key(const std::string& group, const std::string& key) const {
    std::string current;
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto& l = lines_[i];
      if (!l.empty() && l.front() == '[') {
        current = l.substr(1, l.find(']') - 1);
      } else if (current == group && l.find('=') != std::string::npos &&
                 trim(l.substr(0, l.find('='))) == key) {
        found = i + 1;
      }
    }
    return found;
  }

  std::size_t of_group(const std::string& group) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i] == "[" + group + "]") return i + 1;
    }
    return 0;
  }

  // The first line that is no comment, group or key=value pair, or 0.
  std::size_t first_unreadable() const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto& l = lines_[i];
      if (l.empty() || l.front() == '#') continue;
      if (l.front() == '[' && l.back() == ']') continue;
      if (l.find('=') != std::string::npos && l.front() != '=') continue;
      return i + 1;
    }
    return 0;
  }

 private:
  std::vector<std::string> lines_;
};

std::string where(const std::filesystem::path& file, std::size_t line) {
  std::string out = "settings file " + file.string();
  if (line > 0) out += ", line " + std::to_string(line);
  return out;
}

void read_one(const std::filesystem::path& file, PresetReading& out) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  // GLib's reader reports a folder or a refused read as an error, never throws.
  gchar* contents = nullptr;
  gsize length = 0;
  GError* raw_error = nullptr;
  if (g_file_get_contents(file.c_str(), &contents, &length, &raw_error) == FALSE) {
    const GErrorPtr error(raw_error, &g_error_free);
    out.problems.push_back(where(file, 0) + ": cannot be read; the panel starts without it");
    return;
  }
  const std::string text(contents, length);
  g_free(contents);
  const Lines lines(text);
  const std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> keys(g_key_file_new(),
                                                                   &g_key_file_free);
  if (g_key_file_load_from_data(keys.get(), text.data(), text.size(), G_KEY_FILE_NONE,
                                &raw_error) == FALSE) {
    const GErrorPtr error(raw_error, &g_error_free);
    out.problems.push_back(where(file, lines.first_unreadable()) +
                           ": not a key file; the panel starts without it");
    return;
  }
  gsize group_count = 0;
  const GStrvPtr groups(g_key_file_get_groups(keys.get(), &group_count), &g_strfreev);
  for (gsize g = 0; g < group_count; ++g) {
    const std::string group = groups.get()[g];
    if (group != core::kPresetGroup) {
      out.problems.push_back(where(file, lines.of_group(group)) + ", group [" + group +
                             "]: unknown group (the settings go under [painel]); ignored");
    }
  }
  gsize key_count = 0;
  const GStrvPtr names(g_key_file_get_keys(keys.get(), core::kPresetGroup, &key_count, nullptr),
                       &g_strfreev);
  for (gsize k = 0; names && k < key_count; ++k) {
    const std::string key = names.get()[k];
    const auto at = where(file, lines.of_key(core::kPresetGroup, key)) + ", key " + key + ": ";
    raw_error = nullptr;
    const GCharPtr value(
        g_key_file_get_string(keys.get(), core::kPresetGroup, key.c_str(), &raw_error), &g_free);
    if (!value) {
      const GErrorPtr error(raw_error, &g_error_free);
      out.problems.push_back(at + "unreadable value; ignored");
      continue;
    }
    const std::string text_value = trim(value.get());
    const bool known = std::find(core::kPresetKeys.begin(), core::kPresetKeys.end(), key) !=
                       core::kPresetKeys.end();
    if (known && text_value.empty()) continue;  // an empty value leaves the key unset
    auto checked = core::check_preset_value(key, text_value);
    if (!checked) {
      out.problems.push_back(at + checked.error().message + "; ignored");
      continue;
    }
    out.preset[key] = std::move(checked).value();
  }
}

}  // namespace

std::vector<std::filesystem::path> preset_files(const core::EnvLookup& env) {
  std::vector<std::filesystem::path> files;
  const auto system = env(kSystemPresetVariable);
  files.emplace_back(system && !system->empty() ? *system : kSystemPresetFile);
  if (const auto xdg = env("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    files.push_back(std::filesystem::path(*xdg) / "quorvo" / "quorvo.conf");
  } else if (const auto home = env("HOME"); home && std::filesystem::path(*home).is_absolute()) {
    files.push_back(std::filesystem::path(*home) / ".config" / "quorvo" / "quorvo.conf");
  }
  return files;
}

PresetReading read_preset_files(const std::vector<std::filesystem::path>& files) {
  PresetReading out;
  for (const auto& file : files) read_one(file, out);
  return out;
}

}  // namespace quorvo::glib
