#pragma once
// A window's caption, set together with the application title; one line, whatever file name
// it holds.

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
