// The shell's log on Windows: a program of the graphical subsystem has no
// standard error, so core::log_line writes its records (core/shell_log.hpp:
// bounded, escaped, one line each) to "quorvo.log" in the data folder. When a
// record would take the file past its bound, the file becomes "quorvo.log.1"
// (replacing the older one) and a new file is begun: at most twice the bound
// on disk, for a panel that runs for months.
#pragma once

#include <cstddef>
#include <filesystem>

namespace quorvo::win {

inline constexpr std::size_t kLogFileBound = std::size_t{1} << 20;  // 1 MiB
inline constexpr const wchar_t* kLogFileName = L"quorvo.log";

// From now on, log lines go to the file in `folder`. Before this call (and
// when the file cannot be opened) they go to standard error, which a test's
// console shows.
void open_log_file(const std::filesystem::path& folder, std::size_t bound = kLogFileBound);

// Back to standard error; the file is closed.
void close_log_file();

}  // namespace quorvo::win
