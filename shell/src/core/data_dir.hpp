// Where the app keeps its data: the web engine's profile and the chosen
// monitor. One folder named after the application identifier.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace quorvo::core {

inline constexpr const char* kAppId = "com.kavrell.quorvo";

// Reads an environment variable; empty optional when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// `override_dir` (from --data-dir) wins; otherwise $XDG_DATA_HOME/<app id>
// when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/<app id>.
// Fails when neither variable gives an absolute path.
Result<std::filesystem::path> resolve_data_dir(
    const std::optional<std::filesystem::path>& override_dir, const EnvLookup& env);

// Creates the folder (and its parents) with owner-only access when missing.
Status ensure_data_dir(const std::filesystem::path& dir);

// The process environment, for production use.
std::optional<std::string> process_env(const char* name);

}  // namespace quorvo::core
