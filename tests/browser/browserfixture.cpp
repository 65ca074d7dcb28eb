/*
 * Backs the main-window tests: Start writes the settings file and then builds the form, the list
 * helpers turn CP932 items into Qt strings, and WhenShown acts on a modal dialog from a timer.
 */
#include "browserfixture.h"

#include <QApplication>
#include <QTimer>

#include "core/listbox.h"
#include "platform/sjis/sjis.h"

namespace velok::test {

TForm1& BrowserTest::Start(const std::string& iniLines) {
  drives.WriteFile("c/WINDOWS/VELOK.INI",
                   MainWindowSettings(iniLines, "Lower=0\r\nTEMPLZH=C:\\WINDOWS\\\r\n"));
  form = std::make_unique<TForm1>();
  return *form;
}

QStringList BrowserTest::Items(const TListBox* list) {
  QStringList items;
  for (const std::string& item : list->Items()) items << T(item);
  return items;
}

std::string BrowserTest::D(const std::string& utf8) {
  return sjis::FromHost(utf8);
}

QString BrowserTest::T(const std::string& cp932) {
  return QString::fromStdString(sjis::ToHost(cp932));
}

void BrowserTest::ClickItem(TListBox* list, int index) {
  list->SetItemIndex(index);
  // Choosing an item from code is followed by an explicit Click signal, so that the handlers
  // connected to a user's click run too.
  Q_EMIT list->Click();
}

QStringList U(std::initializer_list<std::string> texts) {
  return U(std::vector<std::string>(texts));
}

QStringList U(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& t : texts) list << QString::fromStdString(t);
  return list;
}

void WhenShown(const QString& name, std::function<void(QDialog*)> action) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, name, action] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (dialog && dialog->isVisible() && dialog->objectName() == name) {
        // The timer stops before the action runs; an action that spins its own event loop would
        // otherwise be started again by the next tick, 5 ms later.
        poll->stop();
        poll->deleteLater();
        action(dialog);
        return;
      }
    }
  });
  poll->start(5);
}

}  // namespace velok::test
