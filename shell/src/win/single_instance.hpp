// One panel per user session: a named mutex in the session's namespace. A
// second start finds it taken, brings the first panel's window forward and
// ends with status 0.
#pragma once

#include <windows.h>

namespace quorvo::win {

inline constexpr const wchar_t* kInstanceMutex = L"Local\\com.kavrell.quorvo.panel";
inline constexpr const wchar_t* kWindowClass = L"QuorvoPanel";

class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another panel of this session holds the mutex.
  bool first() const { return first_; }

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = true;
};

// Whether a panel of this session runs (holds the mutex); for `--status`,
// which must not take the mutex itself.
bool panel_running();

// Restores and raises the running panel's window; false when none is found.
bool bring_first_window_forward();

}  // namespace quorvo::win
