// UTF-8 (the core's text) to and from UTF-16 (Windows' text).
#pragma once

#include <string>
#include <string_view>

namespace quorvo::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The system's own words for an error code (HRESULT or Win32), with the code.
std::string error_text(long code);

}  // namespace quorvo::win
