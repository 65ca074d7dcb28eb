#pragma once
// A window's caption, set together with the application title: on X11 a caption that does not
// end in the application's title gets it appended.

class QString;
class QWidget;

namespace velok {

class WindowCaption {
 public:
  explicit WindowCaption(QWidget& window) : window_(window) {}
  void Set(const QString& caption);

 private:
  QWidget& window_;
};

}  // namespace velok
