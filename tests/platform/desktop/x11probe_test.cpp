// The X11 probe against a real X server (Xvfb) with windows made here.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/desktop/probes.h"
#include "platform/sjis/sjis.h"

// After Qt: Xlib's macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace velok::desktop {
namespace {

class X11ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    server_.start(xvfb,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    ASSERT_TRUE(server_.waitForStarted(10000));
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    name_ = ":" + server_.readLine().trimmed().toStdString();
    ASSERT_NE(name_, ":");
    display_ = XOpenDisplay(name_.c_str());
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
    probe_ = MakeX11Probe(name_, 1.0);
    ASSERT_NE(probe_, nullptr);
  }
  void TearDown() override {
    probe_.reset();
    if (display_) XCloseDisplay(display_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      server_.waitForFinished(10000);
    }
  }

  // The position is that of the border's outer corner, while w and h leave the border out. A new
  // window lies above its earlier siblings.
  Window Make(Window parent, int x, int y, int w, int h, int border, bool map = true) {
    const Window win =
        XCreateSimpleWindow(display_, parent, x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), static_cast<unsigned>(border), 0, 0);
    if (map) XMapWindow(display_, win);
    XSync(display_, False);
    return win;
  }
  // Format 8 means single bytes, so the element count is the string's size and zero bytes inside
  // the value are kept.
  void SetProperty(Window w, const char* name, const char* type, const std::string& value) {
    XChangeProperty(display_, w, XInternAtom(display_, name, False),
                    XInternAtom(display_, type, False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
    XSync(display_, False);
  }

  void SetCardinals(Window w, const char* name, std::vector<long> values) {
    XChangeProperty(display_, w, XInternAtom(display_, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
    XSync(display_, False);
  }
  void SetWindows(Window w, const char* name, std::vector<long> windows) {
    XChangeProperty(display_, w, XInternAtom(display_, name, False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windows.data()),
                    static_cast<int>(windows.size()));
    XSync(display_, False);
  }
  static std::tuple<int, int, int, int> Edges(const WindowRect& r) {
    return {r.left, r.top, r.right, r.bottom};
  }

  QProcess server_;
  std::string name_;
  Display* display_ = nullptr;
  Window root_ = 0;
  std::unique_ptr<WindowProbe> probe_;
};

TEST_F(X11ProbeTest, FindsTheTopMostViewableWindowAndMeasuresIt) {
  EXPECT_EQ(probe_->ScreenSize(), QSize(640, 480));
  const Window lower = Make(root_, 10, 10, 200, 100, 0);
  const Window upper = Make(root_, 50, 50, 100, 100, 2);
  Make(root_, 0, 0, 640, 480, 0, false);  // unmapped: not there
  XSetWindowAttributes none{};
  const Window glass =
      XCreateWindow(display_, root_, 0, 0, 640, 480, 0, 0, InputOnly, CopyFromParent, 0, &none);
  XMapWindow(display_, glass);  // input only: not seen
  XSync(display_, False);

  // Both windows cover this point; upper was made later and so lies on top.
  EXPECT_EQ(probe_->WindowFromPoint(60, 60), upper);
  EXPECT_EQ(probe_->WindowFromPoint(15, 15), lower);
  EXPECT_EQ(probe_->WindowFromPoint(50, 50), upper) << "the border is part of the window";
  EXPECT_EQ(probe_->WindowFromPoint(600, 400), root_);

  WindowRect r;
  ASSERT_TRUE(probe_->GetWindowRect(upper, r));
  // The outer size is 100 plus a border of 2 on either side, 104, so the edges run from 50 to 154,
  // one past the last pixel.
  EXPECT_EQ(std::tuple(r.left, r.top, r.right, r.bottom), std::tuple(50, 50, 154, 154));
  ASSERT_TRUE(probe_->GetWindowRect(root_, r));
  EXPECT_EQ(std::tuple(r.left, r.top, r.right, r.bottom), std::tuple(0, 0, 640, 480));

  XRaiseWindow(display_, lower);
  XSync(display_, False);
  EXPECT_EQ(probe_->WindowFromPoint(60, 60), lower);
}

// The docked-bar search asks for several points at once: each gets the window a single look-up
// finds, whatever lies above or below it, and an empty list asks nothing.
TEST_F(X11ProbeTest, FindsTheWindowsAtSeveralPointsInOneLook) {
  const Window lower = Make(root_, 10, 10, 200, 100, 0);
  const Window upper = Make(root_, 50, 50, 100, 100, 2);
  const Window corner = Make(root_, 600, 440, 40, 40, 0);
  Make(root_, 0, 0, 640, 480, 0, false);
  const std::vector<QPoint> points = {{60, 60}, {15, 15}, {50, 50}, {639, 479}, {600, 400}, {1, 1}};
  const std::vector<WindowHandle> expected = {upper, lower, upper, corner, root_, root_};
  EXPECT_EQ(probe_->WindowsFromPoints(points), expected);
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(probe_->WindowFromPoint(points[i].x(), points[i].y()), expected[i]) << i;
  EXPECT_TRUE(probe_->WindowsFromPoints({}).empty());
}

TEST_F(X11ProbeTest, ReadsTitlesAsShiftJis) {
  const Window utf8 = Make(root_, 0, 0, 10, 10, 0);
  SetProperty(utf8, "_NET_WM_NAME", "UTF8_STRING", "音楽 ♪");
  SetProperty(utf8, "WM_NAME", "STRING", "ignored");
  const Window plain = Make(root_, 0, 0, 10, 10, 0);
  SetProperty(plain, "WM_NAME", "STRING", "Plain");
  const Window frame = Make(root_, 0, 0, 10, 10, 0);
  const Window client = Make(frame, 1, 1, 5, 5, 0);
  // A window manager marks the real client window inside its frame with WM_STATE.
  SetProperty(client, "WM_STATE", "WM_STATE", std::string(8, '\0'));
  SetProperty(client, "WM_NAME", "STRING", "Client");
  const Window untitled = Make(root_, 0, 0, 10, 10, 0);

  std::string text;
  // Two kanji and the note take two bytes each and the space one: 7.
  EXPECT_EQ(probe_->GetWindowText(utf8, text, 100), 7);
  EXPECT_EQ(text, sjis::J("音楽 ♪"));
  // The second kanji would need bytes three and four, so it is dropped whole, not cut in half.
  EXPECT_EQ(probe_->GetWindowText(utf8, text, 3), 2);
  EXPECT_EQ(text, sjis::J("音"));
  EXPECT_EQ(probe_->GetWindowText(plain, text, 100), 5);
  EXPECT_EQ(text, "Plain");
  EXPECT_EQ(probe_->GetWindowText(frame, text, 100), 6) << "a frame shows its client's title";
  EXPECT_EQ(text, "Client");
  EXPECT_EQ(probe_->GetWindowText(untitled, text, 100), 0);
  EXPECT_EQ(probe_->GetWindowText(root_, text, 100), 0);
}

TEST_F(X11ProbeTest, AVanishedWindowFailsWithoutEndingTheProgram) {
  const Window gone = Make(root_, 0, 0, 10, 10, 0);
  XDestroyWindow(display_, gone);
  XSync(display_, False);
  WindowRect r;
  // Xlib's default handler ends the program on a BadWindow error, so the probe has to turn that
  // into a result. For titles -1 keeps this apart from 0, an untitled window.
  EXPECT_FALSE(probe_->GetWindowRect(gone, r));
  std::string text;
  EXPECT_EQ(probe_->GetWindowText(gone, text, 100), -1);
  EXPECT_FALSE(probe_->GetWindowRect(0x7FFFFFF, r));
}

// At a scale the X server's device pixels are not Qt's: the probe answers in Qt's logical pixels,
// rounding a window's rectangle outward and the free part of the screen inward.
TEST_F(X11ProbeTest, AnswersInLogicalPixelsAtAScale) {
  const auto scaled = MakeX11Probe(name_, 2.0);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->ScreenSize(), QSize(320, 240));
  const Window window = Make(root_, 100, 60, 201, 101, 0);
  EXPECT_EQ(scaled->WindowFromPoint(60, 40), window) << "the point is (120, 80) on the server";
  EXPECT_EQ(scaled->WindowFromPoint(40, 20), root_);
  WindowRect r;
  ASSERT_TRUE(scaled->GetWindowRect(window, r));
  EXPECT_EQ(Edges(r), std::tuple(50, 30, 151, 81));
  ASSERT_TRUE(scaled->GetWindowRect(root_, r));
  EXPECT_EQ(Edges(r), std::tuple(0, 0, 320, 240));

  const auto oneAndAHalf = MakeX11Probe(name_, 1.5);
  ASSERT_NE(oneAndAHalf, nullptr);
  EXPECT_EQ(oneAndAHalf->ScreenSize(), QSize(427, 320)) << "rounded as Qt rounds the screen";
}

// The window manager's work area: the monitor less the edges panels reserve, within
// _NET_WORKAREA; nothing when no window manager publishes either.
TEST_F(X11ProbeTest, TheWorkAreaIsWhatThePanelsLeave) {
  WindowRect area;
  EXPECT_FALSE(probe_->ManagedWorkArea(320, 240, area)) << "no window manager, no work area";

  // A named panel along the top edge from x 0, as Linux panels are, reserving 31 pixels.
  const Window panel = Make(root_, 0, 0, 640, 31, 0);
  SetProperty(panel, "WM_NAME", "STRING", "panel");
  SetCardinals(panel, "_NET_WM_STRUT_PARTIAL", {0, 0, 31, 0, 0, 0, 0, 0, 0, 639, 0, 0});
  // A dock on the right with only the old form of the strut.
  const Window dock = Make(root_, 600, 0, 40, 480, 0);
  SetCardinals(dock, "_NET_WM_STRUT", {0, 40, 0, 0});
  SetWindows(root_, "_NET_CLIENT_LIST", {static_cast<long>(panel), static_cast<long>(dock)});
  ASSERT_TRUE(probe_->ManagedWorkArea(320, 240, area));
  EXPECT_EQ(Edges(area), std::tuple(0, 31, 600, 480));

  const auto scaled = MakeX11Probe(name_, 1.5);
  ASSERT_NE(scaled, nullptr);
  ASSERT_TRUE(scaled->ManagedWorkArea(200, 150, area));
  EXPECT_EQ(Edges(area), std::tuple(0, 21, 400, 320)) << "the free part rounds inward";

  // The desktop's work area of the current desktop narrows it further.
  SetCardinals(root_, "_NET_CURRENT_DESKTOP", {1});
  SetCardinals(root_, "_NET_WORKAREA", {0, 0, 640, 480, 10, 0, 630, 450});
  ASSERT_TRUE(probe_->ManagedWorkArea(320, 240, area));
  EXPECT_EQ(Edges(area), std::tuple(10, 31, 600, 450));

  // Numbers no screen has, from a client that published them: the area goes, nothing overflows.
  const long huge = 0x7FFFFFFF;
  SetCardinals(panel, "_NET_WM_STRUT_PARTIAL",
               {huge, huge, huge, huge, 0, huge, 0, huge, 0, huge, 0, huge});
  SetCardinals(root_, "_NET_CURRENT_DESKTOP", {huge});
  EXPECT_FALSE(probe_->ManagedWorkArea(320, 240, area)) << "nothing is left";
}

// Two monitors side by side, a panel on the left one: a window on the right one keeps its top.
TEST_F(X11ProbeTest, APanelTakesOnlyFromTheMonitorItIsOn) {
  // The screen split into two monitors, beside the server's own that spans it.
  const auto monitor = [this](const char* name, int x) {
    XRRMonitorInfo info{};
    info.name = XInternAtom(display_, name, False);
    info.x = x;
    info.width = 320;
    info.height = 480;
    info.mwidth = 100;
    info.mheight = 150;
    XRRSetMonitor(display_, root_, &info);
  };
  monitor("LEFT", 0);
  monitor("RIGHT", 320);
  XSync(display_, False);
  int count = 0;
  XRRFreeMonitors(XRRGetMonitors(display_, root_, True, &count));
  if (count < 3) GTEST_SKIP() << "the X server does not take monitors of a client's own";

  const Window panel = Make(root_, 0, 0, 320, 31, 0);
  SetCardinals(panel, "_NET_WM_STRUT_PARTIAL", {0, 0, 31, 0, 0, 0, 0, 0, 0, 319, 0, 0});
  SetWindows(root_, "_NET_CLIENT_LIST", {static_cast<long>(panel)});
  // The desktop's one work area spans both monitors: it says nothing of either.
  SetCardinals(root_, "_NET_WORKAREA", {0, 31, 640, 449});
  WindowRect area;
  ASSERT_TRUE(probe_->ManagedWorkArea(100, 240, area));
  EXPECT_EQ(Edges(area), std::tuple(0, 31, 320, 480));
  ASSERT_TRUE(probe_->ManagedWorkArea(500, 240, area));
  EXPECT_EQ(Edges(area), std::tuple(320, 0, 640, 480));
}

TEST_F(X11ProbeTest, FrameExtentsComeFromTheWindowManager) {
  const Window window = Make(root_, 10, 10, 100, 100, 0, false);
  FrameExtents e{9, 9, 9, 9};
  ASSERT_TRUE(probe_->GetFrameExtents(window, e)) << "without a window manager there is no frame";
  EXPECT_EQ(std::tuple(e.left, e.top, e.right, e.bottom), std::tuple(0, 0, 0, 0));

  // _NET_FRAME_EXTENTS runs left, right, top, bottom.
  SetCardinals(window, "_NET_FRAME_EXTENTS", {2, 4, 40, 6});
  const auto scaled = MakeX11Probe(name_, 2.0);
  ASSERT_NE(scaled, nullptr);
  ASSERT_TRUE(scaled->GetFrameExtents(window, e));
  EXPECT_EQ(std::tuple(e.left, e.top, e.right, e.bottom), std::tuple(1, 20, 2, 3));

  // A window manager that never tells the frame of a window it has not framed yet.
  const Window unframed = Make(root_, 10, 10, 100, 100, 0, false);
  SetWindows(root_, "_NET_SUPPORTING_WM_CHECK", {static_cast<long>(unframed)});
  EXPECT_FALSE(probe_->GetFrameExtents(unframed, e));
}

// A window manager that tells the frame of a window it has not framed yet when asked: the probe
// hears its answer (given on the manager's own connection, as a real one gives it).
TEST_F(X11ProbeTest, FrameExtentsComeWhenTheWindowManagerIsAsked) {
  const Window window = Make(root_, 10, 10, 100, 100, 0, false);
  SetWindows(root_, "_NET_SUPPORTING_WM_CHECK", {static_cast<long>(window)});
  Display* manager = XOpenDisplay(name_.c_str());
  ASSERT_NE(manager, nullptr);
  XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask);
  XSync(manager, False);
  std::thread answer([manager] {
    const Atom request = XInternAtom(manager, "_NET_REQUEST_FRAME_EXTENTS", False);
    for (;;) {
      XEvent event;
      XNextEvent(manager, &event);
      if (event.type != ClientMessage || event.xclient.message_type != request) continue;
      const long edges[4] = {3, 5, 30, 7};
      XChangeProperty(manager, event.xclient.window,
                      XInternAtom(manager, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(edges), 4);
      XSync(manager, False);
      return;
    }
  });
  FrameExtents e{};
  const bool told = probe_->GetFrameExtents(window, e);
  answer.join();
  XCloseDisplay(manager);
  ASSERT_TRUE(told);
  EXPECT_EQ(std::tuple(e.left, e.top, e.right, e.bottom), std::tuple(3, 30, 5, 7));
}

}  // namespace
}  // namespace velok::desktop
