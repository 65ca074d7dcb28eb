// Prints every caption a window is given, one line each, as the X server receives it: the
// requests are recorded (the RECORD extension), so that a caption shown for a moment is not
// missed the way a reader of the property that comes after it would miss it.
//   velok_e2e_captions WINDOW-ID
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Watch {
  Window window;
  Atom caption;
};

void OnRequest(XPointer closure, XRecordInterceptData* data) {
  const auto* watch = reinterpret_cast<const Watch*>(closure);
  if (data->category == XRecordFromClient && data->data_len * 4 >= sizeof(xChangePropertyReq)) {
    const auto* req = reinterpret_cast<const xChangePropertyReq*>(data->data);
    if (req->reqType == X_ChangeProperty && req->window == watch->window &&
        req->property == watch->caption && req->format == 8) {
      const char* text = reinterpret_cast<const char*>(req + 1);
      std::printf("%.*s\n", static_cast<int>(req->nUnits), text);
      std::fflush(stdout);
    }
  }
  XRecordFreeData(data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velok_e2e_captions WINDOW-ID\n");
    return 2;
  }
  Display* control = XOpenDisplay(nullptr);
  Display* records = XOpenDisplay(nullptr);
  int major = 0, minor = 0;
  if (!control || !records || !XRecordQueryVersion(control, &major, &minor)) {
    std::fprintf(stderr, "velok_e2e_captions: no display with the RECORD extension\n");
    return 1;
  }
  Watch watch{static_cast<Window>(std::strtoul(argv[1], nullptr, 0)),
              XInternAtom(control, "_NET_WM_NAME", False)};
  XRecordRange* range = XRecordAllocRange();
  range->core_requests.first = X_ChangeProperty;
  range->core_requests.last = X_ChangeProperty;
  XRecordClientSpec clients = XRecordAllClients;
  const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XSync(control, False);
  std::printf("recording\n");
  std::fflush(stdout);
  XRecordEnableContext(records, context, OnRequest, reinterpret_cast<XPointer>(&watch));
  return 0;
}
