/*
 * Converts text by asking Windows twice, first for the length and then for the characters, and
 * sends system error messages through the same conversion, so they too come out as UTF-8.
 */
#include "win/wide_text.hpp"

#include <windows.h>

#include <cstdio>

namespace quorvo::win {

std::wstring widen(std::string_view utf8) {
  // The API treats a length of zero as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string error_text(long code) {
  wchar_t* words = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&words), 0, nullptr);
  std::wstring text = n > 0 && words != nullptr ? std::wstring(words, n) : L"";
  if (words != nullptr) LocalFree(words);
  // System messages usually end in a line break, which would separate the words from the code
  // added below.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  // Code 5 gives the system's words and then (0x00000005); a code without words gives the bare
  // hex.
  return text.empty() ? std::string(hex) : narrow(text) + " (" + hex + ")";
}

}  // namespace quorvo::win
