// A desktop panel as Linux desktops have one: a named dock window along the top edge of the screen,
// starting at 0, that reserves its height through _NET_WM_STRUT_PARTIAL. Prints "ready" once it
// is mapped and stays until it is killed.
//   velok_e2e_panel HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velok_e2e_panel HEIGHT\n");
    return 2;
  }
  const int height = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (!display || height <= 0) return 1;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  const Window panel =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0x808080);
  XStoreName(display, panel, "panel");
  // Placed by the program, where the window manager would otherwise choose a place of its own.
  XSizeHints hints{};
  hints.flags = USPosition | PPosition;
  XSetWMNormalHints(display, panel, &hints);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, panel, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // left, right, top, bottom, then the start and end of each edge's band.
  const long partial[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(partial), 12);
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(partial), 4);
  XSelectInput(display, panel, StructureNotifyMask);
  XMapWindow(display, panel);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
  }
}
