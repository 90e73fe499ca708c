/* startup_probe.c - measures how long brevix takes from being started to
 * showing its welcome screen in its window: starts the program, looks for
 * its window every millisecond, then reads the window's top left pixel
 * until it turns the welcome screen's dark grey (0x555555).
 * Usage: startup_probe PATH/TO/brevix [ARG...]   (DISPLAY must be set)
 * Prints the milliseconds to the window and to the welcome screen; leaves
 * the program running and prints its process id last. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The viewable window called "Brevix", or 0. */
static Window find_window(Display* d, Window w) {
  char* name = NULL;
  XWindowAttributes a;
  if (XFetchName(d, w, &name) && name) {
    const int match = strcmp(name, "Brevix") == 0;
    XFree(name);
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = find_window(d, kids[i]);
    if (kids) XFree(kids);
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PATH/TO/brevix [ARG...]\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    /* The program keeps running after the probe reports; it must not hold
     * the probe's output open. */
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(argv[1], argv + 1);
    _exit(127);
  }
  Window w = 0;
  double found = 0;
  while (now_ms() - start < 15000) {
    if (!w && (w = find_window(d, DefaultRootWindow(d)))) found = now_ms();
    if (w) {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      /* The picture is scaled and centred; its pixel (5, 5) lies near the
       * window's top left corner at any scale of 1 or more. */
      XImage* img = XGetImage(d, w, a.width / 2 - a.width / 2 + 6, 6, 1, 1, AllPlanes, ZPixmap);
      if (img) {
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        if (p == 0x555555) {
          printf("window %.1f ms\nwelcome screen %.1f ms\n%d\n", found - start, now_ms() - start, (int)pid);
          return 0;
        }
      }
    }
    usleep(1000);
  }
  printf("no welcome screen within 15 s\n%d\n", (int)pid);
  return 1;
}
