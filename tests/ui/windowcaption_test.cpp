// A window's caption and the application title, whatever a file name brings into them.
#include "ui/windowcaption.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "ui/applicationtitle.h"

namespace velok {
namespace {

// A caption is one line: each control character of a name stands as a blank, as a person reads
// the name, and everything else is kept.
TEST(WindowCaption, ControlCharactersOfANameStandAsBlanks) {
  struct Case {
    const char* caption;
    const char* shown;
  };
  const Case cases[] = {{"ヴェロク1 LINE\nBREAK.WAV (再生中)", "ヴェロク1 LINE BREAK.WAV (再生中)"},
                        {"A\tB\rC\x01"
                         "D\x1F"
                         "E\x7F"
                         "F",
                         "A B C D E F"},
                        {"\n\n", "  "},
                        {"NEXT\xC2\x85LINE", "NEXT LINE"},
                        {"ヴェロク B-G-M 1", "ヴェロク B-G-M 1"}};
  QWidget window;
  WindowCaption caption(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    caption.Set(QString::fromUtf8(c.caption));
    EXPECT_EQ(window.windowTitle().toStdString(), c.shown);
    EXPECT_EQ(ApplicationTitle().toStdString(), c.shown);
  }
}

}  // namespace
}  // namespace velok
