#include "playback/archiveplayer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <new>
#include <string>

#include "browser/viewwidths.h"
#include "core/mainstate.h"
#include "dialogs/mkbox.h"
#include "platform/dos/dos.h"
#include "platform/dos/pathtext.h"
#include "platform/lha/lha.h"
#include "playback/lhacommands.h"
#include "playback/playtimers.h"
#include "ui/listbox.h"
#include "ui/programend.h"
#include "ui/text.h"
#include "ui/waitpass.h"
#include "ui/windowcaption.h"

namespace velok {
namespace {

using sjis::J;

// The output buffers: allocated with two bytes to spare, passed with their size.
constexpr std::size_t kListOutput = 20000;
constexpr std::size_t kExtractOutput = 2000;
// A wait for the library gives up after this many passes.
constexpr int kWaitPasses = 60000;

// The buffers of one command; which of them could not be had, 0 when both were.
struct Buffers {
  std::string command, output;
  int Allocate(std::size_t outputSize) {
    try {
      command.assign(lhacommands::kCommandBuffer, '\0');
    } catch (const std::bad_alloc&) {
      return 1;
    }
    try {
      output.assign(outputSize + 2, '\0');
    } catch (const std::bad_alloc&) {
      command = {};
      return 2;
    }
    return 0;
  }
  void Free() {
    command = {};
    output = {};
  }
};

// Waits while the library is busy with an earlier command, keeping the window alive.
void WaitWhileRunning(lha::LhaGetRunningFunction LhaGetRunning) {
  for (int pass = 0; LhaGetRunning() != 0 && pass < kWaitPasses; ++pass) WaitPass();
}

// Sends a command text through the command buffer; a text that was not made fails as the
// library would.
std::int16_t Send(lha::LhaFunction Lha, const std::optional<std::string>& text, Buffers& buffers,
                  std::size_t outputSize) {
  if (!text) return lha::kBadCommand;
  buffers.command.replace(0, text->size(), *text);
  return Lha(buffers.command.c_str(), buffers.output.data(),
             static_cast<std::uint16_t>(outputSize));
}

}  // namespace

ArchivePlayer::ArchivePlayer(const ArchiveControls& controls, PlayTimers& timers, RunFlags& run,
                             PlayState& play, int& position, ViewWidths& viewWidths,
                             dialogs::TMKBoxDlg& messages, WindowCaption& caption)
    : ui_(controls),
      timers_(timers),
      run_(run),
      play_(play),
      position_(position),
      viewWidths_(viewWidths),
      messages_(messages),
      caption_(caption) {
  QObject::connect(&timers_.Timer5, &QTimer::timeout, &timers_.Timer5, [this] { Timer5Timer(); });
  for (QLabel* label : {ui_.Label21, ui_.Label22})
    hooks_.push_back(OnClick(label, [this] { Label21Click(); }));
  CloseArchiveView();
}

void ArchivePlayer::Timer5Timer() {
  timers_.Timer5.stop();

  // Load LHA.DLL and look up its entry points; without them the archive is passed over.
  lha::Library library = lha::Library::Load(play_.WorkFolder.str());
  const auto LhaGetRunning = library.Entry<lha::LhaGetRunningFunction>("LhaGetRunning");
  const auto Lha = library.Entry<lha::LhaFunction>("Lha");
  if (!LhaGetRunning || !Lha) {
    timers_.Timer4.start();
    return;
  }
  ui_.Label21->show();

  // Archives are not opened more than one level deep.
  if (play_.ArchiveMode) {
    timers_.Timer4.start();
    return;
  }

  // The command and output buffers.
  Buffers buffers;
  if (const int failed = buffers.Allocate(kListOutput)) {
    play_.OpenArchive = "";
    LeaveArchive();
    timers_.Timer4.start();
    library.Free();
    messages_.ShowMsg(J(failed == 1 ? "lzh一覧１：メモリーが確保できません・・・"
                                    : "lzh一覧２：メモリーが確保できません・・・"));
    return;
  }

  // List the archive once the library is free.
  WaitWhileRunning(LhaGetRunning);
  // The library keeps no current folder of the program's: paths go to it in full.
  const std::string archive = dos::ExpandFileName(play_.PendingArchive.str());
  if (Send(Lha, lhacommands::ListCommand(archive), buffers, kListOutput) != 0) {
    buffers.Free();
    play_.OpenArchive = "";
    LeaveArchive();
    timers_.Timer4.start();
    return;
  }

  // The archive's entries get the folder pane's full width.
  viewWidths_.RestoreNarrowFolderView();

  // The entry lines of the listing fill ListBox3.
  ui_.ListBox3->Clear();
  position_ = -1;
  std::vector<std::string> names = lhacommands::EntryNames(buffers.output, kListOutput);
  for (std::string& name : names) name = ShortString(name).str();
  ui_.ListBox3->SetItems(std::move(names));
  WaitWhileRunning(LhaGetRunning);
  buffers.Free();

  // An archive without entries is passed over.
  const int count = ui_.ListBox3->Count();
  if (count == 0) {
    timers_.Timer4.start();
    return;
  }

  // The reverse order plays the archive from its last entry.
  if (play_.PlayStep == Step::Reverse) position_ = count - 1;

  // The archive view takes the drive combo's place.
  play_.ArchiveMode = true;
  ui_.Label21->setText(Q(dos::UpperCaseName(dos::FileNamePart(play_.PendingArchive))));
  ui_.Label22->setText(Q(std::to_string(count) + J("ｺ")));
  ShowArchiveView();
  play_.OpenArchive = dos::UpperCaseName(play_.PendingArchive);

  library.Free();
  timers_.Timer2.start();
}

bool ArchivePlayer::ExtractEntry(int index) {
  // Only a plain file name is passed to the library.
  if (index < 0 || index >= ui_.ListBox3->Count()) return false;
  const ShortString entry(ui_.ListBox3->Item(index));
  if (!lhacommands::IsPlainEntryName(entry)) return false;

  // Load LHA.DLL and look up its entry points.
  lha::Library library = lha::Library::Load(play_.WorkFolder.str());
  const auto LhaGetRunning = library.Entry<lha::LhaGetRunningFunction>("LhaGetRunning");
  const auto Lha = library.Entry<lha::LhaFunction>("Lha");
  if (!LhaGetRunning || !Lha) return false;

  // The caption tells of the extraction, and shows before it starts.
  caption_.Set(
      Q(play_.TitlePrefix + dos::UpperCaseName(dos::FileNamePart(entry)) + J(" (解凍中)")));
  QCoreApplication::processEvents();

  // With K8 checked, at most one extracted file exists at a time.
  DeleteLastExtractedFile();

  // The command and output buffers.
  Buffers buffers;
  if (const int failed = buffers.Allocate(kExtractOutput)) {
    caption_.Set(Q(play_.IdleTitle));
    library.Free();
    messages_.ShowMsg(J(failed == 1 ? "lzh解凍１：メモリーが確保できません・・・"
                                    : "lzh解凍２：メモリーが確保できません・・・"));
    return false;
  }

  // Extract the entry once the library is free, unless the end came meanwhile: the extraction
  // would hold it until the entry is whole.
  WaitWhileRunning(LhaGetRunning);
  if (programend::Begun()) {
    caption_.Set(Q(play_.IdleTitle));
    return false;
  }
  const std::int16_t result =
      Send(Lha,
           lhacommands::ExtractCommand(dos::ExpandFileName(play_.OpenArchive.str()),
                                       dos::ExpandFileName(play_.WorkFolder.str()),
                                       static_cast<std::size_t>(index), entry),
           buffers, kExtractOutput);
  buffers.Free();
  if (result != 0) {
    caption_.Set(Q(play_.IdleTitle));
    return false;
  }
  WaitWhileRunning(LhaGetRunning);

  play_.LastExtractedFile = play_.WorkFolder + entry;
  caption_.Set(Q(play_.IdleTitle));
  return true;
}

void ArchivePlayer::LeaveArchive() {
  play_.ArchiveMode = false;
  CloseArchiveView();
}

void ArchivePlayer::CloseArchiveView() {
  ui_.ComboBox2->show();
  ui_.ListBox3->hide();
  // The archive's name and count lie under the drive combo and leave its clicks to it.
  for (QLabel* label : {ui_.Label21, ui_.Label22}) {
    label->stackUnder(ui_.ComboBox2);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }
}

void ArchivePlayer::ShowArchiveView() {
  ui_.ComboBox2->hide();
  ui_.ListBox3->show();
  for (QLabel* label : {ui_.Label21, ui_.Label22})
    label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ArchivePlayer::Label21Click() {
  run_.StopRequested = true;
  LeaveArchive();
}

void ArchivePlayer::DeleteLastExtractedFile() {
  if (!play_.Options.DeleteExtracted) return;
  const std::string& file = play_.LastExtractedFile.str();
  while (dos::FileExists(file)) {
    if (!dos::DeleteFile(file)) break;  // a file that cannot go is left, and not waited for
    QCoreApplication::processEvents();
  }
  play_.LastExtractedFile = "";
}

}  // namespace velok
