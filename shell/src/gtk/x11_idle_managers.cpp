#include "gtk/x11_idle_managers.hpp"

// Before Xlib, which defines Status as a macro.
#include "core/bounded_run.hpp"
#include "core/shell_log.hpp"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
// clang-format on

#include <chrono>
#include <optional>

namespace quorvo::gtk {
namespace {

// xautolock answers at once; one that hangs must not hold the panel long.
constexpr auto kToolLimit = std::chrono::milliseconds(2000);

// A window property as 32-bit items, or nothing when the window lacks it.
std::optional<std::vector<long>> read_property(Display* x, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, window, property, 0, 16, False, AnyPropertyType, &type, &format, &count,
                         &rest, &data) != Success ||
      type == None) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  std::vector<long> items;
  if (format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    items.assign(longs, longs + count);
  } else if (data != nullptr) {
    items.assign(data, data + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// The window a running xscreensaver listens on: a child of the root window
// carrying its version property.
std::optional<Window> find_xscreensaver(Display* x) {
  const Atom version = XInternAtom(x, "_SCREENSAVER_VERSION", True);
  if (version == None) return std::nullopt;  // no xscreensaver ever ran here
  Window root_back = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root_back, &parent, &children, &n) == 0) {
    return std::nullopt;
  }
  std::optional<Window> found;
  for (unsigned int i = 0; i < n && !found; ++i) {
    if (read_property(x, children[i], version)) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The mark a running xautolock keeps on the root window.
std::optional<std::vector<long>> xautolock_mark(Display* x) {
  const Atom mark = XInternAtom(x, "XAUTOLOCK_SEMAPHORE_PID", True);
  if (mark == None) return std::nullopt;
  return read_property(x, DefaultRootWindow(x), mark);
}

}  // namespace

X11IdleManagers::X11IdleManagers(GdkDisplay* display) {
  if (!GDK_IS_X11_DISPLAY(display)) return;
  display_ = display;
  xdisplay_ = gdk_x11_display_get_xdisplay(display);
}

X11IdleManagers::~X11IdleManagers() {
  if (xdisplay_ == nullptr || !xautolock_disabled_) return;
  // Only the xautolock we disabled is enabled again.
  gdk_x11_display_error_trap_push(display_);
  const auto mark = xautolock_mark(xdisplay_);
  gdk_x11_display_error_trap_pop_ignored(display_);
  if (mark != xautolock_seen_) return;
  const auto enabled = core::run_bounded({"xautolock", "-enable"}, kToolLimit);
  if (!enabled) {
    core::log_line("warning: xautolock could not be enabled again: " + enabled.error().message);
  }
}

std::vector<std::string> X11IdleManagers::beat() {
  new_.clear();
  if (xdisplay_ == nullptr) return new_;
  // An X error here must not end the program: these are best effort.
  gdk_x11_display_error_trap_push(display_);
  XResetScreenSaver(xdisplay_);
  tell_xscreensaver();
  XFlush(xdisplay_);
  gdk_x11_display_error_trap_pop_ignored(display_);
  hold_xautolock();
  return std::move(new_);
}

void X11IdleManagers::tell_xscreensaver() {
  const auto daemon = find_xscreensaver(xdisplay_);
  if (!daemon) {
    xscreensaver_told_ = false;
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = xdisplay_;
  event.xclient.window = *daemon;
  event.xclient.message_type = XInternAtom(xdisplay_, "SCREENSAVER", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(xdisplay_, "DEACTIVATE", False));
  if (XSendEvent(xdisplay_, *daemon, False, 0L, &event) == 0) return;
  if (!xscreensaver_told_) new_.emplace_back("xscreensaver told of activity");
  xscreensaver_told_ = true;
}

void X11IdleManagers::hold_xautolock() {
  gdk_x11_display_error_trap_push(display_);
  const auto mark = xautolock_mark(xdisplay_);
  gdk_x11_display_error_trap_pop_ignored(display_);
  if (!mark) {
    xautolock_seen_.clear();
    xautolock_disabled_ = false;
    return;
  }
  if (*mark == xautolock_seen_) return;
  // A new xautolock (or the first one seen).
  xautolock_seen_ = *mark;
  const auto disabled = core::run_bounded({"xautolock", "-disable"}, kToolLimit);
  xautolock_disabled_ = disabled.ok();
  if (!disabled) {
    core::log_line("warning: xautolock runs but could not be disabled: " +
                   disabled.error().message);
    return;
  }
  new_.emplace_back("xautolock disabled");
}

std::vector<std::string> X11IdleManagers::in_effect() const {
  // The reset of the server's idle time is not listed: it backs up the
  // suspended X screen saver and holds nothing else on its own.
  std::vector<std::string> done;
  if (xscreensaver_told_) done.emplace_back("xscreensaver told of activity");
  if (xautolock_disabled_) done.emplace_back("xautolock disabled");
  return done;
}

}  // namespace quorvo::gtk
