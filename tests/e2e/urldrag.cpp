// A file manager's side of a drag, for the end-to-end runs: a window titled "urldrag" that, when
// the left button is pressed in it, starts a drag of text/uri-list carrying the file URLs of its
// arguments, as a file manager's drag of its chosen files and folders does. It prints the drop's
// outcome and stays until it is ended: on X11 the drag returns once the drop is sent, and the
// target asks the source for the dropped data afterwards.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("urldrag"));
    resize(160, 120);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls(urls_);
    drag->setMimeData(mime);
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    std::printf("urldrag: %s\n", done == Qt::CopyAction ? "copied" : "not taken");
    std::fflush(stdout);
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (const QString& path : QApplication::arguments().mid(1))
    urls.push_back(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
  DragSource source(urls);
  source.show();
  return QApplication::exec();
}
