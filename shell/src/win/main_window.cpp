/*
 * Registers the window class, creates the panel's window and passes its messages to the owner's
 * callbacks. The static procedure finds the object through the window's user data and hands over
 * to handle_message. Closing runs the owner's callback first and destroys the window after it;
 * WM_DESTROY then ends the message loop. The object must outlive its window, which keeps a plain
 * pointer to it.
 */
#include "win/main_window.hpp"

#include "win/single_instance.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {
namespace {

constexpr int kIconResource = 1;

}  // namespace

core::Status MainWindow::create(HINSTANCE instance, RECT area) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  type.hIconSm = type.hIcon;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  type.lpszClassName = kWindowClass;
  if (RegisterClassExW(&type) == 0)
    return core::failure("window class: " + error_text(GetLastError()));
  // WS_POPUP: no title bar and no frame; the system menu keeps Alt+F4 and the
  // taskbar's close command.
  window_ = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, kWindowTitle,
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, area.left, area.top,
                            area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                            instance, this);
  if (window_ == nullptr) return core::failure("main window: " + error_text(GetLastError()));
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
  return core::success();
}

void MainWindow::close() {
  if (closing_ || window_ == nullptr) return;
  // Set before the callback, so a second close request arriving while it runs returns at once.
  closing_ = true;
  if (events_.closing) events_.closing();
  // Last, so that the callback still finds a live window.
  DestroyWindow(window_);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Creation sends messages before CreateWindowExW returns, so the object, passed as its last
  // argument, and the handle are tied together here; handle_message already needs window_ then.
  if (message == WM_NCCREATE) {
    const auto* created = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
    static_cast<MainWindow*>(created->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent ahead of WM_NCCREATE find no object yet.
  if (self == nullptr) return DefWindowProcW(window, message, w, l);
  return self->handle_message(message, w, l);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SIZE:
      if (events_.resized) {
        // Asks for the client rectangle afresh, so the callback gets a RECT with its origin at
        // 0,0.
        RECT client{};
        GetClientRect(window_, &client);
        events_.resized(client);
      }
      return 0;
    case WM_TIMER:
      if (events_.timer) events_.timer(w);
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    case WM_QUERYENDSESSION:
      // Only agrees to the session's end. Nothing closes yet, because another program may still
      // cancel it; WM_ENDSESSION then comes with w at 0 and the panel stays.
      return TRUE;
    case WM_ENDSESSION:
      // The session ends once this returns: close now, the same way as Alt+F4.
      if (w != 0) close();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, w, l);
  }
}

}  // namespace quorvo::win
