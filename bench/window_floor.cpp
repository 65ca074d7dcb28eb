// The floor of the start-up figures: the least a Qt 6 Widgets program does to put a window like
// VELOK's on the screen. It is fair because it draws what a user sees in VELOK's first window in
// the same fonts: the menu bar's titles, and every caption and line the main window shows at start
// (buttons, labels, the play-mode radio group, the check boxes, the drive and folder views' first
// lines, the date line) at the pixel size and family the window gives each, so that it meets the
// same font look-ups, fallback and glyph loading. It does no more than that: one label for each
// font carries that font's texts, with one push button, radio button and check box for the kinds
// of control the window draws. Given a list file, it reads it from disk, decodes it from CP932 as
// a bare Qt program would (Qt's own decoder) and shows its lines in a list view of the memory
// list's place and font, as VELOK shows a memory list. Nothing else: no settings, no drive map, no
// icon.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QStringList>
#include <QStringListModel>
#include <QWidget>

#include "ui/fonts.h"

namespace {

// The texts the main window shows at start, by the font it shows them in: the form's 16-pixel
// face, the smaller faces of the memory row, the waste counts and the attribute boxes, and the
// monospace date line (standing for the date and attributes of a file).
struct Captions {
  QFont font;
  const char* text;
};

QLabel* AddLabel(QWidget* window, const Captions& c, int y) {
  auto* label = new QLabel(QString::fromUtf8(c.text), window);
  label->setFont(c.font);
  label->move(8, y);
  return label;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setFont(velok::fonts::Form());
  QWidget window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.resize(401, 356 + 24);
  auto* menu = new QMenuBar(&window);
  for (const char* title : {"スタート", "オプション", "ヘルプ"})
    menu->addMenu(QString::fromUtf8(title));
  menu->resize(401, menu->sizeHint().height());
  (new QPushButton(QString::fromUtf8("再生"), &window))->move(8, 30);
  (new QRadioButton(QString::fromUtf8("ﾗﾝﾀﾞﾑ"), &window))->move(100, 30);
  (new QCheckBox(QString::fromUtf8("無限@"), &window))->move(200, 30);
  const Captions captions[] = {
      {velok::fonts::Form(), "c: [c] c:¥ velok windows 3ｺ 0ｺ"},
      {velok::fonts::Form(), "連続 逆連 単独 BS 中断 Skip"},
      {velok::fonts::Form(), "ファイル名表示 0 C > ･ < ﾒﾓﾘｰoff 終了 ﾌｧｲﾙｻｲｽﾞ"},
      {velok::fonts::VFont(16), "27/01/02 Sat 07:43:48 rsha"},
      {velok::fonts::System(13), "M1 : 0ｺ 一括登録 cls"},
      {velok::fonts::System(11), "rd sys hid arc nor"},
      {velok::fonts::System(10), "0ｺ add"},
  };
  int y = 60;
  for (const Captions& c : captions) y += AddLabel(&window, c, y)->sizeHint().height() + 4;
  if (argc > 1) {
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QStringDecoder cp932("windows-31j");
    const QStringList lines =
        QString(cp932(file.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    auto* view = new QListView(&window);
    view->setUniformItemSizes(true);
    view->setGeometry(8, 258, 385, 118);
    view->setModel(new QStringListModel(lines, view));
  }
  window.show();
  return app.exec();
}
