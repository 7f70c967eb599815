// Broken-down time in the C library's thread-safe forms, which POSIX and the
// Windows C runtime name differently.
#pragma once

#include <ctime>

namespace quorvo::core {

// Seconds since the epoch of a broken-down UTC time.
inline std::time_t utc_seconds(std::tm& utc) {
#ifdef _WIN32
  return ::_mkgmtime(&utc);
#else
  return ::timegm(&utc);
#endif
}

inline std::tm local_calendar(std::time_t t) {
  std::tm out{};
#ifdef _WIN32
  ::localtime_s(&out, &t);
#else
  ::localtime_r(&t, &out);
#endif
  return out;
}

inline std::tm utc_calendar(std::time_t t) {
  std::tm out{};
#ifdef _WIN32
  ::gmtime_s(&out, &t);
#else
  ::gmtime_r(&t, &out);
#endif
  return out;
}

}  // namespace quorvo::core
