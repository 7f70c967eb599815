/*
 * Reads the settings files in order into one preset, so a later file's accepted value replaces an
 * earlier one, while problems pile up as log lines. For each file, the text is fetched under type
 * and size limits, scanned once to count entries and note line numbers, and then parsed by
 * GKeyFile. The two passes meet in the messages, where names from GKeyFile are looked up in the
 * scan. A refused file, group or key is noted and reading goes on with the next.
 */
#include "glib/preset_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

namespace quorvo::glib {
namespace {

using core::failure;
using core::Result;

using GErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;
using GStrvPtr = std::unique_ptr<gchar*, decltype(&g_strfreev)>;
using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Where things are in the file's text, found in one pass: GKeyFile reports
// no line numbers.
class Lines {
 public:
  explicit Lines(std::string_view text) {
    std::string group;
    std::size_t number = 0;
    while (!text.empty()) {
      const auto end = text.find('\n');
      const auto line = trim(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      ++number;
      if (line.empty() || line.front() == '#') continue;
      if (line.front() == '[' && line.back() == ']') {
        group = line.substr(1, line.find(']') - 1);
        // A group opened twice keeps its first line number and counts once.
        groups_.try_emplace(group, number);
        continue;
      }
      const auto equals = line.find('=');
      // An equals sign in first place leaves no key name, so such a line counts as unreadable.
      if (equals != std::string::npos && equals > 0) {
        // GKeyFile keeps the last setting of a key: so does this.
        keys_[group + '\n' + trim(std::string_view(line).substr(0, equals))] = number;
        ++pairs_;
      } else if (first_unreadable_ == 0) {
        first_unreadable_ = number;
      }
    }
  }

  // The last line setting `key` in `group`, or 0.
  std::size_t of_key(const std::string& group, const std::string& key) const {
    const auto it = keys_.find(group + '\n' + key);
    return it == keys_.end() ? 0 : it->second;
  }

  std::size_t of_group(const std::string& group) const {
    const auto it = groups_.find(group);
    return it == groups_.end() ? 0 : it->second;
  }

  // The first line that is no comment, group or key=value pair, or 0.
  std::size_t first_unreadable() const { return first_unreadable_; }
  // Key=value lines and group lines, in every group.
  std::size_t entries() const { return pairs_ + groups_.size(); }

 private:
  std::unordered_map<std::string, std::size_t> keys_;
  std::unordered_map<std::string, std::size_t> groups_;
  std::size_t pairs_ = 0;
  std::size_t first_unreadable_ = 0;
};

std::string where(const std::filesystem::path& file, std::size_t line) {
  std::string out = "settings file " + file.string();
  if (line > 0) out += ", line " + std::to_string(line);
  return out;
}

// Read once, at start-up, on the main thread.
std::string why_not(int error) {
  return std::strerror(error);  // NOLINT(concurrency-mt-unsafe)
}

struct Closer {
  int fd;
  explicit Closer(int f) : fd(f) {}
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;
  ~Closer() { ::close(fd); }
};

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The file's text, or the log line saying why it is refused. Only a regular
// file is read (a link to one is fine), opened without blocking, so a FIFO,
// a device or an endless file never holds start-up; nothing past the size
// bound is read.
Result<std::optional<std::string>> file_text(const std::filesystem::path& file) {
  struct stat seen {};
  if (::stat(file.c_str(), &seen) != 0) {
    // Saved first, as the lstat below may overwrite errno.
    const int why = errno;
    struct stat link {};
    // stat follows links and lstat does not, so a link found here is one whose target could not be
    // reached.
    if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return failure("a link to nothing (" + why_not(why) + ")");
    }
    // An empty optional is a success without text, which read_one passes over without a log line.
    if (why == ENOENT || why == ENOTDIR) return std::optional<std::string>();
    return failure(why_not(why));
  }
  // Checked before opening too: opening a device can itself act on it.
  if (!S_ISREG(seen.st_mode)) return failure(std::string(kind_of(seen.st_mode)) + ", not a file");
  // The path may have changed since the stat: O_NONBLOCK lets the open of a FIFO return without
  // waiting for a writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(why_not(errno));
  const Closer closer{fd};
  struct stat opened {};
  // What was opened may not be what was looked at: the descriptor decides.
  if (::fstat(fd, &opened) != 0) return failure(why_not(errno));
  if (!S_ISREG(opened.st_mode)) {
    return failure(std::string(kind_of(opened.st_mode)) + ", not a file");
  }
  const auto too_big = [](std::uint64_t size) {
    return failure("too big (" + std::to_string(size) + " bytes, at most " +
                   std::to_string(kMaxPresetBytes) + ")");
  };
  if (static_cast<std::uint64_t>(opened.st_size) > kMaxPresetBytes) {
    return too_big(static_cast<std::uint64_t>(opened.st_size));
  }
  // The one byte above the bound tells a full file from one that is too long: 65536 bytes read are
  // accepted, while 65537 mean there was more than allowed, without reading to its end.
  std::string text(kMaxPresetBytes + 1, '\0');
  std::size_t have = 0;
  while (have < text.size()) {
    const auto n = ::read(fd, text.data() + have, text.size() - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(why_not(errno));
    }
    have += static_cast<std::size_t>(n);
  }
  // A file that grew while being read.
  if (have > kMaxPresetBytes) return too_big(have);
  // Cut to what was read, or the zero bytes of the unused buffer would fail the NUL check below.
  text.resize(have);
  if (text.find('\0') != std::string::npos) return failure("holds NUL bytes, not text");
  return std::optional<std::string>(std::move(text));
}

void read_one(const std::filesystem::path& file, PresetReading& out) {
  auto read = file_text(file);
  if (!read) {
    out.problems.push_back(where(file, 0) + ": cannot be read: " + read.error().message +
                           "; the panel starts without it");
    return;
  }
  if (!read.value()) return;  // no file: nothing set
  const std::string& text = *read.value();
  GError* raw_error = nullptr;
  const Lines lines(text);
  // Counted before GKeyFile parses anything, so the loops below can add only a bounded number of
  // log lines: 64 entries pass, 65 refuse the whole file.
  if (lines.entries() > kMaxPresetEntries) {
    out.problems.push_back(where(file, 0) + ": too many keys and groups (" +
                           std::to_string(lines.entries()) + ", at most " +
                           std::to_string(kMaxPresetEntries) + "); the panel starts without it");
    return;
  }
  const std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> keys(g_key_file_new(),
                                                                   &g_key_file_free);
  if (g_key_file_load_from_data(keys.get(), text.data(), text.size(), G_KEY_FILE_NONE,
                                &raw_error) == FALSE) {
    const GErrorPtr error(raw_error, &g_error_free);
    // With no unreadable line found, as when a key stands before any group, the number is 0 and
    // where() leaves it out.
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
  // GLib returns null for the names when the file lacks the group, so they are tested before the
  // count is used.
  for (gsize k = 0; names && k < key_count; ++k) {
    const std::string key = names.get()[k];
    const auto at = where(file, lines.of_key(core::kPresetGroup, key)) + ", key " + key + ": ";
    // GLib wants a null error on entry, and an earlier round may have left a pointer to an error
    // since freed.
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
    // The preset is not touched, so an empty value in the user's file leaves the system's value
    // standing rather than clearing it. An unknown key goes on to the check even when empty.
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
  // A variable that is set but empty counts as unset.
  files.emplace_back(system && !system->empty() ? *system : kSystemPresetFile);
  // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME. If neither is an
  // absolute path, only the system file is listed.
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
