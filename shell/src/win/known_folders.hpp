// The data folder: %LOCALAPPDATA%\com.kavrell.quorvo, from the system's
// known-folder list (the variable can be missing or wrong in a service's
// environment; the known folder cannot).
#pragma once

#include <filesystem>

#include "core/result.hpp"

namespace quorvo::win {

core::Result<std::filesystem::path> data_folder();

}  // namespace quorvo::win
