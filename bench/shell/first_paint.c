/* Waits until the X screen shows a painted panel, then prints the wall-clock
 * time of that moment in nanoseconds (CLOCK_REALTIME), so a launcher can
 * subtract its own start time.
 *
 * "Painted" means the header band (the top rows of the screen) is mostly
 * coloured: neither the root window's black nor a blank page's white. Every
 * browser under test shows the same document, whose header is a coloured bar,
 * so the same rule marks the first styled render for all of them.
 *
 * Usage: first_paint [timeout_seconds]   (DISPLAY from the environment)
 * Exit status: 0 painted, 1 timed out, 2 no display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ns(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

/* Share of coloured pixels in rows [top, top+rows), sampled every 4th pixel. */
static double coloured_share(Display* dpy, Window root, int width, int top, int rows) {
  XImage* img = XGetImage(dpy, root, 0, top, (unsigned)width, (unsigned)rows, AllPlanes, ZPixmap);
  if (!img) return 0.0;
  long coloured = 0, total = 0;
  for (int y = 0; y < rows; y += 4) {
    for (int x = 0; x < width; x += 4) {
      unsigned long p = XGetPixel(img, x, y);
      int r = (int)((p >> 16) & 0xff), g = (int)((p >> 8) & 0xff), b = (int)(p & 0xff);
      int white = r > 235 && g > 235 && b > 235;
      int black = r < 20 && g < 20 && b < 20;
      coloured += !(white || black);
      ++total;
    }
  }
  XDestroyImage(img);
  return total ? (double)coloured / (double)total : 0.0;
}

int main(int argc, char** argv) {
  double timeout = argc > 1 ? atof(argv[1]) : 60.0;
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) return 2;
  Window root = DefaultRootWindow(dpy);
  int width = DisplayWidth(dpy, DefaultScreen(dpy));
  long long deadline = now_ns(CLOCK_MONOTONIC) + (long long)(timeout * 1e9);
  struct timespec pause = {0, 5 * 1000000L};
  while (now_ns(CLOCK_MONOTONIC) < deadline) {
    if (coloured_share(dpy, root, width, 4, 32) > 0.6) {
      printf("%lld\n", now_ns(CLOCK_REALTIME));
      XCloseDisplay(dpy);
      return 0;
    }
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(dpy);
  return 1;
}
