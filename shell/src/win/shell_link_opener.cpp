#include "win/shell_link_opener.hpp"

// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <shellapi.h>

#include "win/wide_text.hpp"

namespace quorvo::win {

core::Status ShellLinkOpener::open_impl(std::string_view uri) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", widen(uri).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32.
  if (result <= 32) return core::failure("nenhum programa abriu o endereço");
  return core::success();
}

}  // namespace quorvo::win
