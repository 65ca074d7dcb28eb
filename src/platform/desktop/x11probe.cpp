// Qt's headers come first: Xlib defines macros (None, Bool, Status) that clash with them.
#include "platform/desktop/probes.h"
#include "platform/sjis/sjis.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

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

class X11Probe final : public WindowProbe {
 public:
  explicit X11Probe(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        netWmName_(XInternAtom(display, "_NET_WM_NAME", False)),
        utf8String_(XInternAtom(display, "UTF8_STRING", False)),
        wmState_(XInternAtom(display, "WM_STATE", False)) {}
  ~X11Probe() override { XCloseDisplay(display_); }
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  QSize ScreenSize() override {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
  }

  WindowHandle WindowFromPoint(int x, int y) override {
    ErrorTrap trap(display_);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return root_;
    WindowHandle found = root_;
    // Children come bottom to top: the first hit from the end is the top-most.
    for (unsigned i = count; i-- > 0;) {
      XWindowAttributes a{};
      // Input-only windows are invisible: the point shows what lies below them.
      if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable ||
          a.c_class == InputOnly)
        continue;
      const int outerW = a.width + 2 * a.border_width, outerH = a.height + 2 * a.border_width;
      if (x >= a.x && x < a.x + outerW && y >= a.y && y < a.y + outerH) {
        found = children[i];
        break;
      }
    }
    if (children) XFree(children);
    return trap.Failed() && found != root_ ? root_ : found;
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
    rect.left = x - a.border_width;
    rect.top = y - a.border_width;
    rect.right = rect.left + a.width + 2 * a.border_width;
    rect.bottom = rect.top + a.height + 2 * a.border_width;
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
  Window root_;
  Atom netWmName_, utf8String_, wmState_;
};

}  // namespace

std::unique_ptr<WindowProbe> MakeX11Probe(const std::string& displayName) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return nullptr;
  return std::make_unique<X11Probe>(display);
}

}  // namespace velok::desktop
