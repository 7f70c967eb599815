#include "core/folder_size.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

namespace quorvo::core {

// Folder by folder rather than with one recursive iterator, which stops at
// the first entry that goes away under it: a page that keeps making and
// removing files must not end the count early.
long long folder_kib(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  long long kib = 0;
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    std::error_code error;
    fs::directory_iterator it(current, fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
      std::error_code entry_error;
      // Links are not followed: what they point to is not the folder's.
      const auto status = it->symlink_status(entry_error);
      if (entry_error) continue;
      if (fs::is_directory(status)) {
        pending.push_back(it->path());
      } else if (fs::is_regular_file(status)) {
        const auto bytes = it->file_size(entry_error);
        if (entry_error) continue;
        kib += std::max(kDiskBlockKib, static_cast<long long>((bytes + 1023) / 1024));
      }
    }
  }
  return kib;
}

}  // namespace quorvo::core
