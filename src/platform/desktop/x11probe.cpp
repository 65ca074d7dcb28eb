// Qt's headers come first: Xlib defines macros (None, Bool, Status) that clash with them.
#include <QGuiApplication>

#include "platform/desktop/probes.h"
#include "platform/sjis/sjis.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace velok::desktop {

namespace {

int xErrors = 0;

int CountError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

// Catches the errors of one request sequence, so that a window that vanished between two calls
// gives a failed result and not the default handler's exit.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    xErrors = 0;
    previous_ = XSetErrorHandler(CountError);
  }
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  bool Failed() {
    XSync(display_, False);
    return xErrors != 0;
  }

 private:
  Display* display_;
  XErrorHandler previous_;
};

// At most maxBytes bytes, never ending in the first half of a double-byte character.
std::string CutCp932(const std::string& text, int maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step = sjis::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > static_cast<std::size_t>(std::max(maxBytes, 0))) break;
    end += step;
  }
  return text.substr(0, end);
}

// How long a window manager may take to tell the frame of a window it has not framed yet, and how
// often the window is looked at meanwhile: soon at first, as a running window manager answers
// within a fraction of a millisecond, then less and less often.
constexpr std::chrono::milliseconds kFrameExtentsWait{500};
constexpr std::chrono::microseconds kFrameExtentsFirstLook{100};
constexpr std::chrono::microseconds kFrameExtentsLook{2000};

// Every atom the probe names, asked for in one round trip: Xlib keeps them, so that naming one
// later costs none. Returns _NET_WM_NAME's.
Atom InternAll(Display* display) {
  const char* names[] = {"_NET_WM_NAME",
                         "UTF8_STRING",
                         "WM_STATE",
                         "_NET_CLIENT_LIST",
                         "_NET_CURRENT_DESKTOP",
                         "_NET_WORKAREA",
                         "_NET_FRAME_EXTENTS",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_REQUEST_FRAME_EXTENTS",
                         "_NET_WM_STRUT_PARTIAL",
                         "_NET_WM_STRUT"};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(display, const_cast<char**>(names), std::size(names), False, atoms);
  return atoms[0];
}

// A number of device pixels another client published, kept within any screen's reach so that the
// sums made of it cannot overflow.
int Pixels(long value) {
  return static_cast<int>(std::clamp(value, 0L, 1L << 20));
}

// A rectangle in the X server's device pixels, right and bottom exclusive.
struct DeviceRect {
  int left, top, right, bottom;
  long Area() const { return static_cast<long>(right - left) * (bottom - top); }
  bool Intersects(const DeviceRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

class X11Probe final : public WindowProbe {
 public:
  // An owned display is closed with the probe; Qt's own is Qt's.
  X11Probe(Display* display, bool owned, double pixelRatio)
      : display_(display),
        owned_(owned),
        root_(DefaultRootWindow(display)),
        ratio_(pixelRatio > 0 ? pixelRatio : 1.0),
        netWmName_(InternAll(display)),
        utf8String_(XInternAtom(display, "UTF8_STRING", False)),
        wmState_(XInternAtom(display, "WM_STATE", False)) {}
  ~X11Probe() override {
    if (owned_) XCloseDisplay(display_);
  }
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  // Rounded as Qt rounds the screen's size.
  QSize ScreenSize() override {
    const DeviceRect screen = Screen();
    return {Round(screen.right), Round(screen.bottom)};
  }

  WindowHandle WindowFromPoint(int logicalX, int logicalY) override {
    return WindowsFromPoints({QPoint(logicalX, logicalY)}).front();
  }

  // One look at the top-level windows serves every point: a look costs two round trips a window.
  std::vector<WindowHandle> WindowsFromPoints(const std::vector<QPoint>& points) override {
    std::vector<WindowHandle> found(points.size(), root_);
    ErrorTrap trap(display_);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return found;
    std::vector<bool> placed(points.size(), false);
    std::size_t open = points.size();
    // Children come bottom to top: the first hit from the end is the top-most.
    for (unsigned i = count; i-- > 0 && open > 0;) {
      XWindowAttributes a{};
      // Input-only windows are invisible: the point shows what lies below them.
      if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable ||
          a.c_class == InputOnly)
        continue;
      const int outerW = a.width + 2 * a.border_width, outerH = a.height + 2 * a.border_width;
      for (std::size_t k = 0; k < points.size(); ++k) {
        const int x = ToDevice(points[k].x()), y = ToDevice(points[k].y());
        if (placed[k] || x < a.x || x >= a.x + outerW || y < a.y || y >= a.y + outerH) continue;
        found[k] = children[i];
        placed[k] = true;
        --open;
      }
    }
    if (children) XFree(children);
    if (trap.Failed()) std::fill(found.begin(), found.end(), static_cast<WindowHandle>(root_));
    return found;
  }

  bool GetWindowRect(WindowHandle window, WindowRect& rect) override {
    ErrorTrap trap(display_);
    const auto w = static_cast<Window>(window);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return false;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, w, root_, 0, 0, &x, &y, &child)) return false;
    if (trap.Failed()) return false;
    // The origin is the inside of the border; the rectangle includes it, as a frame is included.
    const int left = x - a.border_width, top = y - a.border_width;
    rect = Outer(
        {left, top, left + a.width + 2 * a.border_width, top + a.height + 2 * a.border_width});
    return true;
  }

  bool ManagedWorkArea(int logicalX, int logicalY, WindowRect& area) override {
    ErrorTrap trap(display_);
    const std::vector<DeviceRect> monitors = Monitors();
    // The monitor showing the point (the smallest, where a screen is split into monitors), else
    // the primary one, else the whole screen.
    const int x = ToDevice(logicalX), y = ToDevice(logicalY);
    DeviceRect free = monitors.empty() ? Screen() : monitors.front();
    bool holds = false;
    for (const DeviceRect& m : monitors) {
      if (x < m.left || x >= m.right || y < m.top || y >= m.bottom) continue;
      if (!holds || m.Area() < free.Area()) free = m;
      holds = true;
    }
    bool told = false;
    for (const long client : Cardinals(root_, "_NET_CLIENT_LIST", 4096)) {
      told |= TakeStruts(static_cast<Window>(client), free);
    }
    // The one area of the desktop spans all monitors: it is the monitor's own only when alone.
    const std::vector<long> desktop = Cardinals(root_, "_NET_CURRENT_DESKTOP", 1);
    const std::vector<long> areas = Cardinals(root_, "_NET_WORKAREA", 4096);
    const long current = desktop.empty() ? 0 : desktop[0];
    if (monitors.size() <= 1 && current >= 0 &&
        static_cast<std::size_t>(current) < areas.size() / 4) {
      const std::size_t at = 4 * static_cast<std::size_t>(current);
      const auto edge = [&](std::size_t i) { return Pixels(areas[at + i]); };
      free.left = std::max(free.left, edge(0));
      free.top = std::max(free.top, edge(1));
      free.right = std::min(free.right, edge(0) + edge(2));
      free.bottom = std::min(free.bottom, edge(1) + edge(3));
      told = true;
    }
    if (trap.Failed() || !told || free.left >= free.right || free.top >= free.bottom) return false;
    area = Inner(free);
    return true;
  }

  bool GetFrameExtents(WindowHandle window, FrameExtents& extents) override {
    ErrorTrap trap(display_);
    const auto w = static_cast<Window>(window);
    std::vector<long> edges = Cardinals(w, "_NET_FRAME_EXTENTS", 4);
    if (edges.size() < 4) {
      // Nobody draws frames without a window manager.
      if (Cardinals(root_, "_NET_SUPPORTING_WM_CHECK", 1).empty()) {
        extents = {};
        return !trap.Failed();
      }
      edges = RequestFrameExtents(w);
    }
    if (trap.Failed() || edges.size() < 4) return false;
    // _NET_FRAME_EXTENTS runs left, right, top, bottom.
    extents = {Round(Pixels(edges[0])), Round(Pixels(edges[2])), Round(Pixels(edges[1])),
               Round(Pixels(edges[3]))};
    return true;
  }

  int GetWindowText(WindowHandle window, std::string& text, int maxChars) override {
    ErrorTrap trap(display_);
    const auto w = static_cast<Window>(window);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return -1;
    std::string name;
    if (w != root_) {
      name = Name(ClientWindow(w, 3).value_or(w)).value_or(std::string());
    }
    if (trap.Failed()) return -1;
    text = CutCp932(sjis::FromHost(name), maxChars);
    return static_cast<int>(text.size());
  }

 private:
  int ToDevice(int logical) const { return static_cast<int>(std::lround(logical * ratio_)); }
  int Round(int device) const { return static_cast<int>(std::lround(device / ratio_)); }
  int Floor(int device) const { return static_cast<int>(std::floor(device / ratio_)); }
  int Ceil(int device) const { return static_cast<int>(std::ceil(device / ratio_)); }
  // The logical rectangle that covers the device one, and the one that lies inside it.
  WindowRect Outer(const DeviceRect& r) const {
    return {Floor(r.left), Floor(r.top), Ceil(r.right), Ceil(r.bottom)};
  }
  WindowRect Inner(const DeviceRect& r) const {
    return {Ceil(r.left), Ceil(r.top), Floor(r.right), Floor(r.bottom)};
  }

  DeviceRect Screen() const {
    const int screen = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
  }

  // The monitors as the server lists them, the primary first.
  std::vector<DeviceRect> Monitors() {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
    std::vector<DeviceRect> rects;
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      rects.push_back({m.x, m.y, m.x + m.width, m.y + m.height});
    }
    if (monitors) XRRFreeMonitors(monitors);
    return rects;
  }

  // Takes the edges a panel reserves off the monitor's free part, where its bands reach into the
  // monitor; false when the window reserves nothing.
  bool TakeStruts(Window client, DeviceRect& free) {
    const DeviceRect screen = Screen();
    std::vector<long> strut = Cardinals(client, "_NET_WM_STRUT_PARTIAL", 12);
    if (strut.size() < 12) {
      strut = Cardinals(client, "_NET_WM_STRUT", 4);
      if (strut.size() < 4) return false;
      // The older form reserves whole edges.
      strut.resize(12);
      strut[4] = strut[8] = 0;
      strut[5] = strut[7] = screen.bottom - 1;
      strut[9] = strut[11] = screen.right - 1;
      strut[6] = strut[10] = 0;
    }
    const auto v = [&](int i) { return Pixels(strut[static_cast<std::size_t>(i)]); };
    const DeviceRect left{0, v(4), v(0), v(5) + 1};
    const DeviceRect right{screen.right - v(1), v(6), screen.right, v(7) + 1};
    const DeviceRect top{v(8), 0, v(9) + 1, v(2)};
    const DeviceRect bottom{v(10), screen.bottom - v(3), v(11) + 1, screen.bottom};
    const DeviceRect monitor = free;
    if (v(0) > 0 && left.Intersects(monitor)) free.left = std::max(free.left, left.right);
    if (v(1) > 0 && right.Intersects(monitor)) free.right = std::min(free.right, right.left);
    if (v(2) > 0 && top.Intersects(monitor)) free.top = std::max(free.top, top.bottom);
    if (v(3) > 0 && bottom.Intersects(monitor)) free.bottom = std::min(free.bottom, bottom.top);
    return true;
  }

  // Asks the window manager to tell the frame it will draw around the window, and looks for its
  // answer a little while. The probe selects no events: on Qt's connection, the events are Qt's.
  std::vector<long> RequestFrameExtents(Window w) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = w;
    request.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    const auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
    std::vector<long> edges = Cardinals(w, "_NET_FRAME_EXTENTS", 4);
    for (auto look = kFrameExtentsFirstLook;
         edges.size() < 4 && std::chrono::steady_clock::now() < deadline;
         look = std::min(2 * look, kFrameExtentsLook)) {
      std::this_thread::sleep_for(look);
      edges = Cardinals(w, "_NET_FRAME_EXTENTS", 4);
    }
    return edges;
  }

  // A property of 32-bit numbers (CARDINAL, WINDOW), at most max of them; empty when unset.
  std::vector<long> Cardinals(Window w, const char* name, long max) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, max, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data && format == 32) {
      const auto* longs = reinterpret_cast<const long*>(data);
      values.assign(longs, longs + items);
    }
    if (data) XFree(data);
    return values;
  }

  bool HasWmState(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, w, wmState_, 0, 0, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != 0;
  }

  // A window manager's frame holds the application's window, which carries the title: the first
  // window with WM_STATE at or below w.
  std::optional<Window> ClientWindow(Window w, int depth) {
    if (HasWmState(w)) return w;
    if (depth == 0) return std::nullopt;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(display_, w, &rootReturn, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) found = ClientWindow(children[i], depth - 1);
      if (children) XFree(children);
    }
    return found;
  }

  std::optional<std::string> Name(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, netWmName_, 0, 4096, False, utf8String_, &type, &format,
                           &items, &after, &data) == Success &&
        data) {
      std::string utf8;
      if (type == utf8String_ && format == 8) utf8.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
      if (type == utf8String_) return utf8;
    }
    XTextProperty prop{};
    if (!XGetWMName(display_, w, &prop) || !prop.value) return std::nullopt;
    std::optional<std::string> result;
    char** list = nullptr;
    int listCount = 0;
    if (Xutf8TextPropertyToTextList(display_, &prop, &list, &listCount) >= Success && list) {
      result = listCount > 0 && list[0] ? std::string(list[0]) : std::string();
      XFreeStringList(list);
    }
    XFree(prop.value);
    return result;
  }

  Display* display_;
  bool owned_;
  Window root_;
  double ratio_;
  Atom netWmName_, utf8String_, wmState_;
};

}  // namespace

std::unique_ptr<WindowProbe> MakeX11Probe(const std::string& displayName, double pixelRatio) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return nullptr;
  return std::make_unique<X11Probe>(display, true, pixelRatio);
}

std::unique_ptr<WindowProbe> MakeApplicationX11Probe(double pixelRatio) {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return nullptr;
  return std::make_unique<X11Probe>(display, false, pixelRatio);
}

}  // namespace velok::desktop
