// The main window: one borderless window covering its monitor from creation,
// titled "Quorvo Cloud". Alt+F4 (WM_CLOSE) and the end of the Windows session
// (WM_ENDSESSION) take the same closing path.
#pragma once

#include <windows.h>

#include <functional>

#include "core/result.hpp"

namespace quorvo::win {

inline constexpr const wchar_t* kWindowTitle = L"Quorvo Cloud";

struct WindowEvents {
  std::function<void(RECT client)> resized;
  // The window is about to go: the web view is closed here.
  std::function<void()> closing;
  // A timer set with SetTimer on the window fired.
  std::function<void(UINT_PTR id)> timer;
};

class MainWindow {
 public:
  explicit MainWindow(WindowEvents events) : events_(std::move(events)) {}
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window over `area` (a monitor's rectangle), shown and focused.
  core::Status create(HINSTANCE instance, RECT area);
  HWND handle() const { return window_; }
  // The one closing path, also for the session's end.
  void close();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle_message(UINT message, WPARAM w, LPARAM l);

  WindowEvents events_;
  HWND window_ = nullptr;
  bool closing_ = false;
};

}  // namespace quorvo::win
