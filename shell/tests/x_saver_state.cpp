// Test probe: prints the X screen saver's state on $DISPLAY ("on", "off",
// "cycle" or "disabled"), as the MIT-SCREEN-SAVER extension reports it.
// Exits 1 when there is no display or no extension.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("x_saver_state: cannot open the display\n", stderr);
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  const bool ok = XScreenSaverQueryExtension(display, &event_base, &error_base) != False &&
                  XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0;
  if (ok) {
    const char* state = info->state == ScreenSaverOn      ? "on"
                        : info->state == ScreenSaverOff   ? "off"
                        : info->state == ScreenSaverCycle ? "cycle"
                                                          : "disabled";
    std::printf("%s\n", state);
  } else {
    std::fputs("x_saver_state: no MIT-SCREEN-SAVER extension\n", stderr);
  }
  XFree(info);
  XCloseDisplay(display);
  return ok ? 0 : 1;
}
