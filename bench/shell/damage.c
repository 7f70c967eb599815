// Counts what reaches the screen: the X DAMAGE extension's raw rectangles on
// the root window (every window's drawing) over a number of seconds, as
// updates per second and pixels per update. Shows whether a small change on
// the page is copied to the window as a small area or as the whole window.
//   cc -O2 -o damage damage.c -lX11 -lXdamage && ./damage SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 10;
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  int event_base, error_base;
  if (!XDamageQueryExtension(dpy, &event_base, &error_base)) return 2;
  XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportRawRectangles);
  long events = 0, full = 0;
  double pixels = 0, largest = 0;
  const double end = now() + seconds;
  const double screen = (double)DisplayWidth(dpy, 0) * DisplayHeight(dpy, 0);
  while (now() < end) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type != event_base + XDamageNotify) continue;
      const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&e;
      const double area = (double)d->area.width * d->area.height;
      events++;
      pixels += area;
      if (area > largest) largest = area;
      if (area >= 0.5 * screen) full++;
      if (getenv("DAMAGE_VERBOSE"))
        printf("%.3f %dx%d+%d+%d\n", now(), d->area.width, d->area.height, d->area.x, d->area.y);
    }
    struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, 50);
  }
  printf("%.1f updates/s, %.0f px per update (largest %.0f), %ld of %ld at least half the screen\n",
         events / seconds, events ? pixels / events : 0, largest, full, events);
  return 0;
}
