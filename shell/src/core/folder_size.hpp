// What a folder and everything under it takes on disk, in KiB, for bounds on
// what a page may store there. Every file counts as at least one disk block,
// so a page cannot go unseen by writing a great many small files. Entries
// that vanish or cannot be read while the folder is walked are passed over;
// a folder that does not exist takes nothing.
#pragma once

#include <filesystem>

namespace quorvo::core {

inline constexpr long long kDiskBlockKib = 4;

long long folder_kib(const std::filesystem::path& folder);

}  // namespace quorvo::core
