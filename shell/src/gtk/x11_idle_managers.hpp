// The X session's idle managers that keep their own count of idle time and so
// do not honour a suspended X screen saver: told, on every heartbeat, through
// their own interfaces, that the screen is in use. Nothing is faked as
// keyboard or mouse input.
//  - the X server's idle time is reset (what video players do);
//  - a running xscreensaver is sent its "deactivate" command, the message its
//    own xscreensaver-command sends, which restarts its countdown;
//  - a running xautolock is disabled with `xautolock -disable`, and enabled
//    again with `xautolock -enable` when the panel ends.
#pragma once

#include <gdk/gdk.h>

#include <string>
#include <vector>

using Display = struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace quorvo::gtk {

class X11IdleManagers {
 public:
  // Does nothing on a display that is not X11.
  explicit X11IdleManagers(GdkDisplay* display);
  X11IdleManagers(const X11IdleManagers&) = delete;
  X11IdleManagers& operator=(const X11IdleManagers&) = delete;
  ~X11IdleManagers();

  // One heartbeat. Returns what took effect now and had not before (an idle
  // manager that started after the panel), in words for the log.
  std::vector<std::string> beat();

  // What is in effect now, in words for the log.
  std::vector<std::string> in_effect() const;

 private:
  void tell_xscreensaver();
  void hold_xautolock();

  GdkDisplay* display_ = nullptr;
  Display* xdisplay_ = nullptr;
  bool xscreensaver_told_ = false;
  // The running xautolock last seen, by the mark it leaves on the root
  // window (empty: none), and whether we disabled it. One that refused is
  // not asked again.
  std::vector<long> xautolock_seen_;
  bool xautolock_disabled_ = false;
  std::vector<std::string> new_;
};

}  // namespace quorvo::gtk
