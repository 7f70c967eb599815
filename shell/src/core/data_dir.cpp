/*
 * Works out the data folder's path from an override or the environment, and creates the folder in
 * a separate step. Resolving creates nothing on disk, and takes the environment as a function so
 * that a caller can supply its own.
 */
#include "core/data_dir.hpp"

#include <cstdlib>
#include <system_error>

namespace quorvo::core {

Result<std::filesystem::path> resolve_data_dir(
    const std::optional<std::filesystem::path>& override_dir, const EnvLookup& env) {
  if (override_dir) {
    if (override_dir->empty()) return failure("--data-dir is empty");
    return std::filesystem::absolute(*override_dir);
  }
  // An empty or relative value counts as unset, and the search goes on to HOME.
  if (const auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / kAppId;
  }
  if (const auto home = env("HOME"); home && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / ".local" / "share" / kAppId;
  }
  return failure("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path");
}

Status ensure_data_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  // An existing folder is accepted with the permissions it has; only a newly created one has them
  // set.
  if (std::filesystem::is_directory(dir, ec)) return success();
  std::filesystem::create_directories(dir, ec);
  if (ec) return failure("cannot create data folder " + dir.string() + ": " + ec.message());
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  return success();
}

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start-up only
  if (value == nullptr) return std::nullopt;
  // Copied, since a later change to the environment may invalidate the pointer.
  return std::string(value);
}

}  // namespace quorvo::core
