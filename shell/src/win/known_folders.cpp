#include "win/known_folders.hpp"

// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <knownfolders.h>
#include <shlobj.h>

#include "core/data_dir.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {

core::Result<std::filesystem::path> data_folder() {
  PWSTR local = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
  if (FAILED(result)) {
    if (local != nullptr) CoTaskMemFree(local);
    return core::failure("no local application-data folder: " + error_text(result));
  }
  std::filesystem::path folder(local);
  CoTaskMemFree(local);
  return folder / core::kAppId;
}

}  // namespace quorvo::win
