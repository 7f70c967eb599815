// The X server's own blanking, held off while the panel runs: its screen
// saver suspended for this client, and DPMS power saving switched off and
// back on at the end (only when it was on).
#pragma once

#include <gdk/gdk.h>

#include <string>
#include <vector>

// Xlib's own name for its display type, declared here to keep Xlib out.
using Display = struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace quorvo::gtk {

class X11ScreenSaver {
 public:
  // Does nothing on a display that is not X11.
  explicit X11ScreenSaver(GdkDisplay* display);
  X11ScreenSaver(const X11ScreenSaver&) = delete;
  X11ScreenSaver& operator=(const X11ScreenSaver&) = delete;
  ~X11ScreenSaver();

  // What took effect, in words for the log.
  std::vector<std::string> in_effect() const;

 private:
  GdkDisplay* display_ = nullptr;
  Display* xdisplay_ = nullptr;
  bool saver_suspended_ = false;
  bool dpms_switched_off_ = false;
  bool dpms_was_off_ = false;
};

}  // namespace quorvo::gtk
