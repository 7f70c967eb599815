#include "gtk/x11_screen_saver.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>

namespace quorvo::gtk {
namespace {

// XScreenSaverSuspend came with version 1.1 of the extension.
bool can_suspend_saver(Display* x) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  return XScreenSaverQueryExtension(x, &event_base, &error_base) != False &&
         XScreenSaverQueryVersion(x, &major, &minor) != False &&
         (major > 1 || (major == 1 && minor >= 1));
}

bool has_dpms(Display* x) {
  int event_base = 0;
  int error_base = 0;
  return DPMSQueryExtension(x, &event_base, &error_base) != False && DPMSCapable(x) != False;
}

}  // namespace

X11ScreenSaver::X11ScreenSaver(GdkDisplay* display) {
  if (!GDK_IS_X11_DISPLAY(display)) return;
  display_ = display;
  xdisplay_ = gdk_x11_display_get_xdisplay(display);
  // An X error here must not end the program: these are best effort.
  gdk_x11_display_error_trap_push(display_);
  if (can_suspend_saver(xdisplay_)) {
    XScreenSaverSuspend(xdisplay_, True);
    // A saver that came on before the panel started goes off now.
    XForceScreenSaver(xdisplay_, ScreenSaverReset);
    saver_suspended_ = true;
  }
  if (has_dpms(xdisplay_)) {
    CARD16 level = 0;
    BOOL enabled = False;
    if (DPMSInfo(xdisplay_, &level, &enabled) != False) {
      if (enabled != False) {
        // Also wakes a monitor that is already in a power-saving state.
        dpms_switched_off_ = DPMSDisable(xdisplay_) != False;
      } else {
        dpms_was_off_ = true;
      }
    }
  }
  XSync(xdisplay_, False);
  if (gdk_x11_display_error_trap_pop(display_) != 0) {
    saver_suspended_ = false;
    dpms_switched_off_ = false;
  }
}

X11ScreenSaver::~X11ScreenSaver() {
  if (xdisplay_ == nullptr || (!saver_suspended_ && !dpms_switched_off_)) return;
  gdk_x11_display_error_trap_push(display_);
  if (saver_suspended_) XScreenSaverSuspend(xdisplay_, False);
  if (dpms_switched_off_) DPMSEnable(xdisplay_);
  XSync(xdisplay_, False);
  gdk_x11_display_error_trap_pop_ignored(display_);
}

std::vector<std::string> X11ScreenSaver::in_effect() const {
  std::vector<std::string> done;
  if (saver_suspended_) done.emplace_back("X screen saver suspended");
  if (dpms_switched_off_) done.emplace_back("X DPMS switched off");
  if (dpms_was_off_) done.emplace_back("X DPMS already off");
  return done;
}

}  // namespace quorvo::gtk
