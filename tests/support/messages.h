#pragma once
// Answers the program's message and question boxes while a test runs, and records what they said.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace velok::test {

class MessageCatcher : public QObject {
 public:
  // yesNoAnswer: the result given to question boxes (6 yes, 7 no).
  explicit MessageCatcher(int yesNoAnswer = 6);

  // The texts of the boxes closed so far, in order (UTF-8 as shown).
  const QStringList& Texts() const { return texts_; }
  // Runs the event loop until count boxes have been seen or timeoutMs has passed.
  bool WaitFor(int count, int timeoutMs = 5000);

  // Called with each box's text while the box is still on show, before it is answered.
  std::function<void(const QString&)> observe;

 private:
  void Poll();
  QTimer timer_;
  QStringList texts_;
  int yesNoAnswer_;
};

}  // namespace velok::test
