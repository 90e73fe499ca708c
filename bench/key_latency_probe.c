/* key_latency_probe.c - measures how long the brevix window takes to show a
 * key press: notes the time, types the key with xdotool, then reads one
 * window pixel through Xlib until its colour changes.
 * Usage: key_latency_probe WINDOW_ID X Y KEY   (X, Y in window pixels)
 * Prints the milliseconds from the key to the changed pixel. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static unsigned long pixel_at(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return ~0ul;
  unsigned long p = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return p;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: %s WINDOW_ID X Y KEY\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) return 2;
  Window w = (Window)strtoul(argv[1], NULL, 0);
  int x = atoi(argv[2]), y = atoi(argv[3]);
  unsigned long before = pixel_at(d, w, x, y);
  char cmd[128];
  snprintf(cmd, sizeof cmd, "xdotool key --clearmodifiers %s", argv[4]);
  double t0 = now_ms();
  if (system(cmd) != 0) return 2;
  double typed = now_ms();
  for (;;) {
    if (pixel_at(d, w, x, y) != before) break;
    if (now_ms() - t0 > 2000) {
      printf("timeout\n");
      return 1;
    }
  }
  printf("%.1f %.1f\n", now_ms() - t0, typed - t0);
  XCloseDisplay(d);
  return 0;
}
