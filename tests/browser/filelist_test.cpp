// The file list and its filters on real folders.
#include <sys/stat.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <filesystem>

#include "browser/filelist.h"
#include "browser/namesort.h"
#include "browser/navigation.h"
#include "browserfixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/sjis/sjis.h"
#include "ui/listbox.h"
#include "ui/text.h"

namespace velok::test {
namespace {

namespace fs = std::filesystem;
using sjis::J;

// Runs the real main window on folders made on temporary drives and compares what the file list
// shows with what the filters should let through. A test writes its files first, because StartIn
// opens the window with the folder as CPATH and the start already lists it. Changing a filter
// control lists again, so a test toggles a control and at once compares the list box, the count
// label and the pattern or mask kept in the state. Messages gather in the order they arrive, which
// the failure test relies on.
class FileListTest : public BrowserTest {
 protected:
  // The extra settings follow DirNo and CPATH as lines of their own, so ini needs a line break
  // between its entries but none in front: "ALL=1\nFILESHITEI=1" makes four lines in all. A
  // message raised by the start is reported here, because a later check that picks messages by
  // index counts from the first one.
  TForm1& StartIn(const std::string& folder, const std::string& ini = "") {
    TForm1& f = Start("DirNo=0\nCPATH=" + folder + "\n" + ini);
    EXPECT_TRUE(messages.Texts().isEmpty())
        << messages.Texts().join(QStringLiteral("|")).toStdString();
    return f;
  }
  // Taking away the write bits is what makes the file count as read-only, so the file has to be
  // written before this is called.
  void ReadOnly(const std::string& rel) { chmod(drives.Host(rel).c_str(), 0444); }
  // The play check reads the extension boxes' marks from the state: they agree with the boxes.
  void ExpectExtensionMarksAgree(const char* after) {
    // Box and mark are paired by position, so a box added to one side alone shifts the pairs
    // behind it. The text in after names the step that left them different.
    const auto& boxes = MainWindowAccess::ExtensionBoxes(*form);
    for (std::size_t t = 0; t < boxes.size(); ++t)
      EXPECT_EQ(st().filter.ExtensionChecked[t], boxes[t]->isChecked()) << after << ", tag " << t;
  }
};

// Four of the eight entries pass. The file d.txt has the wrong extension, e.mid.txt counts by its
// last extension, .hidden.mid is hidden, and folder.mid matches by name but is a folder.
TEST_F(FileListTest, DefaultFiltersListMusicOnceSortedWithoutHiddenOrFolders) {
  for (const char* name : {"b.wav", "a.MID", "C.rmi", "d.txt", ".hidden.mid", "e.mid.txt"})
    drives.WriteFile(std::string("c/M/") + name, "x");
  drives.WriteFile("c/M/ro.mid", "x");
  ReadOnly("c/M/ro.mid");
  drives.MakeDir("c/M/folder.mid");
  StartIn("C:\\M");
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID", "B.WAV", "C.RMI", "RO.MID"}));
  EXPECT_EQ(ui().Label1->text(), QString::fromUtf8(" 4ｺ"));
  EXPECT_EQ(st().browser.ListFolder.str(), "C:\\M");
  // The pattern keeps the order of the boxes and ends in a semicolon; the order of the list comes
  // from sorting the names and not from the pattern.
  EXPECT_EQ(st().browser.FilePattern.str(), "*.WAV;*.MID;*.RMI;");
}

TEST_F(FileListTest, NamesAreInTheOrderAJapaneseUserKnows) {
  // Punctuation before digits, digits before letters, letters before kana, kana before kanji;
  // a letter's half- and full-width forms side by side; letter case alone makes no second entry.
  for (const char* name : {"表.MID", "ZED.MID", "ｱｲｳ.MID", "01.MID", "_INTRO.MID", "ＡＢ.MID",
                           "あ.MID", "AB.MID", "ab.mid"})
    drives.WriteFile(std::string("c/J/") + name, "x");
  StartIn("C:\\J");
  // Nine files give eight rows: ab.mid is shown as AB.MID and merges with it, while the full-width
  // ＡＢ.MID is a different name and keeps its own row.
  EXPECT_EQ(Items(ui().ListBox4), U({"_INTRO.MID", "01.MID", "AB.MID", "ＡＢ.MID", "ZED.MID",
                                     "あ.MID", "ｱｲｳ.MID", "表.MID"}));
}

TEST_F(FileListTest, PatternListsDropDuplicatesAndEmptyPieces) {
  for (const char* name : {"song.mid", "SONG.MID", "mix.mod", "x.wav", "readme"})
    drives.WriteFile(std::string("c/P/") + name, "x");
  StartIn("C:\\P");
  // The button and the wildcard field take turns: the click hides the button and shows the field
  // in its place.
  ui().Button13->click();
  EXPECT_TRUE(ui().Button13->isHidden());
  EXPECT_FALSE(ui().Edit1->isHidden());
  struct Case {
    const char* pattern;
    std::vector<std::string> listed;
  } cases[] = {
      {"*.MID;*.M*", {"MIX.MOD", "SONG.MID"}},  // two patterns, two spellings: each name once
      {";;*.wav;;", {"X.WAV"}},
      {"*.mid;", {"SONG.MID"}},
      {"", {}},
      {";", {}},
      {"*.*", {"MIX.MOD", "README", "SONG.MID", "X.WAV"}},
      {"?.WAV", {"X.WAV"}},
  };
  // Setting the text is enough to list again. An empty pattern, or one of semicolons alone, lists
  // nothing rather than everything, and the label then reads 0.
  for (const auto& c : cases) {
    ui().Edit1->setText(QString::fromUtf8(c.pattern));
    EXPECT_EQ(Items(ui().ListBox4), U(c.listed)) << c.pattern;
    EXPECT_EQ(ui().Label1->text(),
              QStringLiteral(" %1").arg(c.listed.size()) + QString::fromUtf8("ｺ"));
  }
  // Every keystroke lists again with the text typed so far.
  ui().Edit1->clear();
  QStringList seen;
  for (const char ch : std::string("*.W")) {
    ui().Edit1->insert(QString(QChar::fromLatin1(ch)));
    seen << QString::number(ui().ListBox4->Count());
  }
  // The first "*" finds all four names, song.mid and SONG.MID being one. "*." asks for names
  // without an extension and leaves README. "*.W" finds none, because WAV is a longer extension
  // than W.
  EXPECT_EQ(seen, U({"4", "1", "0"})) << "*.W asks for the extension W";
  EXPECT_TRUE(messages.Texts().isEmpty());
}

// CB5 lets in files that have none of the marked attributes. With it checked, plain.mid is listed
// beside the read-only file; without it a file needs an attribute whose box is checked. A hidden
// file stays out until CB3 is checked, whatever CB5 says.
TEST_F(FileListTest, AttributeBoxesAndTheNorRule) {
  drives.WriteFile("c/R/plain.mid", "x");
  drives.WriteFile("c/R/locked.mid", "x");
  ReadOnly("c/R/locked.mid");
  drives.WriteFile("c/R/.secret.mid", "x");
  StartIn("C:\\R", "ZOKUSEI=1,0,0,0,1");
  EXPECT_EQ(Items(ui().ListBox4), U({"LOCKED.MID", "PLAIN.MID"}));
  ui().CB5->setChecked(false);  // only read-only files now
  EXPECT_EQ(Items(ui().ListBox4), U({"LOCKED.MID"}));
  ui().CB5->setChecked(true);
  ui().CB3->setChecked(true);  // hidden files join
  // Read-only gives 1 and hidden gives 2. CB5 is checked at this point too and adds no bit, so its
  // rule is kept apart from the mask.
  EXPECT_EQ(st().browser.AttributeMask, 1 | 2);
  EXPECT_EQ(Items(ui().ListBox4), U({".SECRET.MID", "LOCKED.MID", "PLAIN.MID"}));
  ui().CB5->setChecked(false);
  EXPECT_EQ(Items(ui().ListBox4), U({".SECRET.MID", "LOCKED.MID"}));
}

TEST_F(FileListTest, WithoutNorEachBoxListsTheFilesOfItsAttribute) {
  drives.WriteFile("c/R/plain.mid", "x");
  drives.WriteFile("c/R/locked.mid", "x");
  ReadOnly("c/R/locked.mid");
  drives.WriteFile("c/R/.secret.mid", "x");
  // A named pipe stands in for a system file, as the second row of the table expects.
  mkfifo(drives.Host("c/R/pipe.mid").c_str(), 0644);
  drives.MakeDir("c/R/folder.mid");
  StartIn("C:\\R");
  // With CB5 off, a listed file owes its place to one of the four boxes the table sets.
  ui().CB5->setChecked(false);
  struct Case {
    std::array<bool, 4> boxes;  // rd, sys, hid, arc
    std::vector<std::string> listed;
  } cases[] = {
      {{true, false, false, false}, {"LOCKED.MID"}},
      {{false, true, false, false}, {"PIPE.MID"}},
      {{false, false, true, false}, {".SECRET.MID"}},
      {{false, false, false, true}, {"LOCKED.MID", "PLAIN.MID"}},
      {{false, true, true, true}, {".SECRET.MID", "LOCKED.MID", "PIPE.MID", "PLAIN.MID"}},
      {{true, false, true, false}, {".SECRET.MID", "LOCKED.MID"}},
  };
  for (const Case& c : cases) {
    const std::array<QCheckBox*, 4> boxes = {ui().CB1, ui().CB2, ui().CB3, ui().CB4};
    // The boxes change one after another from the previous row's state, so the listings in between
    // use mixed sets. The comparison waits until all four stand as the row says.
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(c.boxes[i]);
    ui().Button14->click();  // lists with the boxes as they now stand
    EXPECT_EQ(Items(ui().ListBox4), U(c.listed)) << st().browser.AttributeMask;
  }
}

// The expected names are worked out by searching for one pattern at a time, so this checks how the
// list splits a pattern and joins the results, including patterns with a folder part and patterns
// that find nothing.
TEST_F(FileListTest, EveryKindOfPatternListsWhatItsOwnSearchFinds) {
  for (const char* name : {"a.mid", "AB.MID", "song.mid", "Song.Wav", "noext", "x.midi",
                           "sub/in.mid", "sub/deeper.mid", "ソ.mid"})
    drives.WriteFile(std::string("c/K/") + name, "x");
  StartIn("C:\\K");
  ui().Button13->click();
  // The second Shift-JIS byte of ソ is 5C, the same value as a backslash, so the pattern with it
  // fails if that byte is taken for a folder separator.
  const std::vector<std::string> patterns = {"*.MID",
                                             "A?.MID",
                                             "*.",
                                             "SONG.MID",
                                             "song.wav",
                                             "SUB\\*.MID",
                                             "*.MID;SONG.MID;*.M*",
                                             "SUB\\IN.MID;?.MID",
                                             "*.*;NOEXT",
                                             J("ソ*.MID"),
                                             "*.WAV;*.MID;*.RMI;",
                                             "NONE.MID;*.ZZZ"};
  for (const std::string& pattern : patterns) {
    // The names each pattern's search finds alone, in the display case, each once.
    std::vector<std::string> expected;
    std::size_t start = 0;
    // The bound includes the size itself, so the empty piece after a closing semicolon is reached
    // and then skipped. In "*.WAV;*.MID;*.RMI;", 18 bytes long, the last round starts at 18 and
    // the next start, 19, ends the loop. Looking for the semicolon byte by byte is sound because
    // no Shift-JIS second byte has its value.
    while (start <= pattern.size()) {
      // For the last piece find returns npos, and the minimum turns that into the end of the text.
      const std::size_t end = std::min(pattern.find(';', start), pattern.size());
      const std::string one = pattern.substr(start, end - start);
      start = end + 1;
      if (one.empty()) continue;
      dos::SearchRec r;
      for (int e = dos::FindFirst("C:\\K\\" + one, 0x21, r); e == dos::errNone;
           e = dos::FindNext(r))
        if (!(r.attr & dos::faDirectory)) expected.push_back(dos::DisplayCase(r.name, false));
      dos::FindClose(r);
    }
    // Overlapping patterns find a name several times: "*.MID;SONG.MID;*.M*" meets song.mid three
    // times, and the list may show it once.
    SortUniqueNames(expected);
    ui().Edit1->setText(Q(pattern));
    EXPECT_EQ(ui().ListBox4->Items(), expected) << pattern;
  }
}

TEST_F(FileListTest, AStartWithAllListsEveryFile) {
  for (const char* name : {"a.mid", "b.txt", "noext"})
    drives.WriteFile(std::string("c/E/") + name, "x");
  // The stored ALL=1 has to be in force for the very first listing: b.txt and noext match none of
  // the default extension patterns.
  StartIn("C:\\E", "ALL=1\nFILESHITEI=1");
  EXPECT_TRUE(ui().CB32->isChecked());
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID", "B.TXT", "NOEXT"}));
  EXPECT_EQ(ui().Label1->text(), QString::fromUtf8(" 3ｺ"));
}

// The share of dark pixels of a widget as drawn, and whether light ones stand on them.
struct Look {
  double dark;
  bool lightOnDark;
};
// Draws the widget into an image and sorts its pixels by grey value. Values from 64 to 192 count
// as neither, which leaves out the soft edges of letters. More than half the pixels must be dark
// and more than 20 light before the caption counts as light on dark; a black box without a caption
// fails.
Look LookOf(QWidget* w) {
  const QImage image = w->grab().toImage();
  int dark = 0, light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int v = qGray(image.pixel(x, y));
      if (v < 64) ++dark;
      if (v > 192) ++light;
    }
  const int all = image.width() * image.height();
  return {static_cast<double>(dark) / all, dark > all / 2 && light > 20};
}

TEST_F(FileListTest, AllFilesCheckedIsDrawnWhiteOnBlack) {
  drives.MakeDir("c/E");
  StartIn("C:\\E", "ALL=1");
  form->show();
  // At start and after a click alike, the caption stays readable: light text on a dark box.
  EXPECT_TRUE(LookOf(ui().CB32).lightOnDark) << LookOf(ui().CB32).dark;
  ui().CB32->setChecked(false);
  // Unchecked, the box must be mostly not dark, which ties the darkness measured above to the
  // check mark and not to the widget's usual colours.
  EXPECT_LT(LookOf(ui().CB32).dark, 0.5);
  ui().CB32->setChecked(true);
  EXPECT_TRUE(LookOf(ui().CB32).lightOnDark) << LookOf(ui().CB32).dark;
}

TEST_F(FileListTest, TheWildcardFieldHoldsAtMost254ShiftJisBytes) {
  drives.MakeDir("c/E");
  StartIn("C:\\E");
  ui().Button13->click();
  QLineEdit* edit = ui().Edit1;
  edit->clear();
  QTest::keyClicks(edit, QString(300, QLatin1Char('a')));
  EXPECT_EQ(edit->text().size(), 254);
  // Double-byte characters count two bytes; a keystroke past the limit comes to nothing, wherever
  // the cursor stands.
  edit->clear();
  for (int i = 0; i < 200; ++i) {  // あ, typed as an input method would
    // The key code says nothing here; the field takes the character from the event's text.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x3042)));
    QCoreApplication::sendEvent(edit, &key);
  }
  // 127 characters of two bytes fill the 254 bytes exactly, so the other 73 are refused.
  EXPECT_EQ(edit->text(), QString(127, QChar(0x3042)));
  edit->setCursorPosition(3);
  // One more byte would make 255. The letter must be refused even in the middle of the text, and
  // the last character must not be pushed out to make room.
  QTest::keyClicks(edit, QStringLiteral("b"));
  EXPECT_EQ(edit->text(), QString(127, QChar(0x3042)));
  // A paste keeps what fits of it.
  edit->setText(QString(250, QLatin1Char('c')));
  edit->setCursorPosition(0);
  edit->insert(QStringLiteral("123456"));
  // 250 bytes are taken and 4 are free, so 1234 goes in and 56 is dropped; the text already there
  // stays whole.
  EXPECT_EQ(edit->text(), QStringLiteral("1234") + QString(250, QLatin1Char('c')));
  EXPECT_EQ(st().browser.FilePattern.str(), "1234" + std::string(250, 'c'));
}

TEST_F(FileListTest, ExtensionBoxesAllAndTheModes) {
  for (const char* name : {"a.mid", "b.wav", "c.lzh", "d.txt"})
    drives.WriteFile(std::string("c/E/") + name, "x");
  StartIn("C:\\E");
  // Mark 8 belongs to CB14, the MID box, as the next steps show by unchecking it.
  EXPECT_TRUE(st().filter.ExtensionChecked[8]);
  ExpectExtensionMarksAgree("the settings pass");
  ui().CB14->setChecked(false);
  EXPECT_FALSE(st().filter.ExtensionChecked[8]);
  ExpectExtensionMarksAgree("a box unchecked");
  EXPECT_EQ(st().filter.ExtensionPattern.str(), "*.WAV;*.RMI;");
  EXPECT_EQ(Items(ui().ListBox4), U({"B.WAV"}));
  ui().CB30->setChecked(true);
  // The pieces are joined in the order of the boxes, so LZH comes last.
  EXPECT_EQ(st().filter.ExtensionPattern.str(), "*.WAV;*.RMI;*.LZH;");
  EXPECT_EQ(Items(ui().ListBox4), U({"B.WAV", "C.LZH"}));
  for (QCheckBox* box : {ui().CB13, ui().CB15, ui().CB30}) box->setChecked(false);
  // With no box checked the pattern is empty, and an empty pattern lists nothing; it does not fall
  // back to all files.
  EXPECT_EQ(st().browser.FilePattern.str(), "");
  EXPECT_TRUE(ui().ListBox4->Items().empty());
  EXPECT_EQ(ui().Label1->text(), QString::fromUtf8(" 0ｺ"));

  ui().CB32->setChecked(true);
  EXPECT_EQ(st().browser.FilePattern.str(), "*.*");
  EXPECT_EQ(ui().ListBox4->Count(), 4);
  // Checking an extension box gives up "ALL(*.*)" and lists by the boxes.
  ui().CB14->setChecked(true);
  ExpectExtensionMarksAgree("a box checked under ALL");
  EXPECT_FALSE(ui().CB32->isChecked());
  // The boxes cleared earlier stay cleared while ALL is on, so MID is the one extension left.
  EXPECT_EQ(st().browser.FilePattern.str(), "*.MID;");
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID"}));

  // The wildcard field and back.
  ui().Button13->click();
  ui().Edit1->setText(QStringLiteral("*.txt"));
  EXPECT_EQ(Items(ui().ListBox4), U({"D.TXT"}));
  // Leaving the wildcard field goes back to the pattern of the extension boxes, and the text typed
  // in the field no longer counts.
  ui().Button14->click();
  EXPECT_TRUE(ui().Edit1->isHidden());
  EXPECT_FALSE(ui().Button13->isHidden());
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID"}));
}

TEST_F(FileListTest, EachExtensionBoxListsTheExtensionItShows) {
  // Which files are there does not matter, since the pattern is compared and not the list.
  StartIn("C:\\WINDOWS");
  const auto& boxes = MainWindowAccess::ExtensionBoxes(*form);
  for (QCheckBox* box : boxes) {
    // Clearing the tested box along with the others makes the next line a real change, which
    // builds the pattern anew.
    for (QCheckBox* other : boxes) other->setChecked(false);
    box->setChecked(true);
    // The boxes' captions are ASCII.
    EXPECT_EQ(st().filter.ExtensionPattern.str(), "*." + box->text().toStdString() + ";");
  }
}

TEST_F(FileListTest, FailuresMarkTheControlAndReportTheirCode) {
  drives.WriteFile("c/GONE/a.mid", "x");
  StartIn("C:\\GONE");
  // The folder goes after a good start, so each control used below meets the failure itself. The
  // two letters in a message tell which control asked for the listing; the rest of the text is the
  // same.
  fs::remove_all(drives.Host("c/GONE"));
  const QString tail = QString::fromUtf8("\n別のドライブか、フォルダーを選択してみて下さい");

  ui().Button13->click();
  // The wait must succeed before a message is picked by its index, hence ASSERT here and EXPECT
  // for the rest.
  ASSERT_TRUE(messages.WaitFor(1));
  EXPECT_EQ(messages.Texts()[0], QString::fromUtf8("フォルダーエラー発生☆☆eb") + tail);
  EXPECT_EQ(ui().Edit1->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The old items are still shown, so the label gives dashes instead of a count that would seem to
  // belong to the new listing.
  EXPECT_EQ(ui().Label1->text(), QString::fromUtf8(" ---ｺ"));
  EXPECT_EQ(Items(ui().ListBox4), U({"A.MID"})) << "the old items stay";

  ui().Edit1->setText(QStringLiteral("*"));
  ASSERT_TRUE(messages.WaitFor(2));
  EXPECT_EQ(messages.Texts()[1], QString::fromUtf8("フォルダーエラー発生☆☆ec") + tail);

  ui().CB2->setChecked(true);
  ASSERT_TRUE(messages.WaitFor(3));
  EXPECT_EQ(messages.Texts()[2], QString::fromUtf8("フォルダーエラー発生☆☆zk") + tail);
  // A failure from an attribute box unchecks all five of them, and that clearing must not list
  // again, or further messages would upset the numbering below.
  for (QCheckBox* box : {ui().CB1, ui().CB2, ui().CB3, ui().CB4, ui().CB5})
    EXPECT_FALSE(box->isChecked());

  ui().CB32->setChecked(true);
  ASSERT_TRUE(messages.WaitFor(4));
  EXPECT_EQ(messages.Texts()[3], QString::fromUtf8("フォルダーエラー発生☆☆al") + tail);
  EXPECT_EQ(ui().CB32->palette().color(QPalette::Window), QColor(255, 0, 0));

  // An extension box first gives up "ALL(*.*)", which lists (and fails) once itself.
  ui().CB14->setChecked(false);
  ASSERT_TRUE(messages.WaitFor(6));
  EXPECT_EQ(messages.Texts()[4], QString::fromUtf8("フォルダーエラー発生☆☆al") + tail);
  EXPECT_EQ(messages.Texts()[5], QString::fromUtf8("フォルダーエラー発生☆☆cb") + tail);
  for (QCheckBox* box : MainWindowAccess::ExtensionBoxes(*form)) EXPECT_FALSE(box->isChecked());
  ExpectExtensionMarksAgree("the boxes unchecked after a failure");
  // Exactly six: clearing the extension boxes after the failure brought no message of its own.
  EXPECT_EQ(messages.Texts().size(), 6);
}

TEST_F(FileListTest, ListingRecordsTheFolderHistory) {
  drives.MakeDir("c/A");
  drives.MakeDir("c/B");
  StartIn("C:\\A", "FOLDERHIS=3");
  navigation().GoToPath("C:\\B");
  navigation().GoToPath("C:\\WINDOWS");
  navigation().GoToPath("c:\\a");
  // Going to c:\a finds C:\A already in the history whatever the letter case, and moves it to the
  // front instead of adding it twice.
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\A", "C:\\WINDOWS", "C:\\B"}));
  EXPECT_EQ(ui().LabelKaKo->text(), QString::fromUtf8("3ｺ"));
  EXPECT_EQ(st().lists.Positions[ListId::FolderHistory], 0);
  EXPECT_TRUE(ui().ListBoxKaKo->Selected(0));
  navigation().GoToPath("C:\\");
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\", "C:\\A", "C:\\WINDOWS"}));
  // Revisiting through the history does not reorder it.
  st().history.RevisitingHistory = 1;
  navigation().GoToPath("C:\\WINDOWS");
  EXPECT_EQ(Items(ui().ListBoxKaKo), U({"C:\\", "C:\\A", "C:\\WINDOWS"}));
}

}  // namespace
}  // namespace velok::test
