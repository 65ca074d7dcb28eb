// The X11 probe against a real X server (Xvfb) with windows made here.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "platform/desktop/probes.h"
#include "platform/sjis/sjis.h"

// After Qt: Xlib's macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velok::desktop {
namespace {

// Each test runs against its own server over two ways in: display_ makes and changes windows,
// while probe_ is given only the server's name. Requests on separate connections have no order
// between them, so each change made through display_ must be followed by XSync before the probe is
// asked.
class X11ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    // With -displayfd the server picks a free display number and writes it to the given
    // descriptor, here its standard output. Tests running side by side therefore never fight over
    // a number.
    server_.start(xvfb,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    ASSERT_TRUE(server_.waitForStarted(10000));
    // Output may arrive in pieces, so this waits for a whole line. It also ends on a timeout or
    // when the server exits; the name is then just ":" and the check below stops the test.
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    name_ = ":" + server_.readLine().trimmed().toStdString();
    ASSERT_NE(name_, ":");
    display_ = XOpenDisplay(name_.c_str());
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
    probe_ = MakeX11Probe(name_);
    ASSERT_NE(probe_, nullptr);
  }
  // GoogleTest calls this after a skip or a failed SetUp too, so display_ may be null and the
  // server not running. Both connections close before the server ends, because Xlib by default
  // exits the program when a connection breaks.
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

}  // namespace
}  // namespace velok::desktop
