#include "win/policy_preset_reader.hpp"

#include <windows.h>

#include <string>
#include <vector>

namespace quorvo::win {
namespace {

// Policy values are short; anything longer is refused unread.
constexpr DWORD kMaxValueBytes = 4096;
constexpr DWORD kMaxNameChars = 256;

std::wstring wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

std::string utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

// The text of one REG_SZ value, or none for another type or a failed read.
core::PolicyValue read_value(HKEY key, const std::wstring& name) {
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes > kMaxValueBytes) {
    return {};
  }
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  const std::wstring text(buffer.data());  // RegGetValueW ends the text with a NUL
  return core::PolicyValue{utf8(text.data(), text.size())};
}

core::PolicyValues read_key(HKEY hive) {
  core::PolicyValues values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(hive, wide(core::kPolicyKey).c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS) {
    return values;
  }
  for (DWORD index = 0;; ++index) {
    std::vector<wchar_t> name(kMaxNameChars + 1, L'\0');
    DWORD length = kMaxNameChars + 1;
    const auto status =
        RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;  // a name too long for any key of ours
    const std::wstring wide_name(name.data(), length);
    if (wide_name.empty()) continue;  // the key's default value is no setting
    values[utf8(wide_name.data(), wide_name.size())] = read_value(key, wide_name);
  }
  RegCloseKey(key);
  return values;
}

}  // namespace

core::PolicyReading read_policy_preset() {
  return core::merge_policy_preset(read_key(HKEY_LOCAL_MACHINE), read_key(HKEY_CURRENT_USER));
}

}  // namespace quorvo::win
