/*
 * Marks a running panel by the mere existence of a named mutex, which is never waited on, and
 * finds that panel's window by its class.
 */
#include "win/single_instance.hpp"

namespace quorvo::win {

SingleInstance::SingleInstance() : mutex_(CreateMutexW(nullptr, FALSE, kInstanceMutex)) {
  // Without a mutex the panel counts as first.
  first_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool panel_running() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}

bool bring_first_window_forward() {
  HWND window = FindWindowW(kWindowClass, nullptr);
  if (window == nullptr) return false;
  if (IsIconic(window) != 0) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

}  // namespace quorvo::win
