#include "playback/archiveplayer.h"

#include <QComboBox>

#include "core/mainstate.h"
#include "ui/listbox.h"

namespace velok {

void ArchivePlayer::LeaveArchive() {
  play_.ArchiveMode = false;
  CloseArchiveView();
}

void ArchivePlayer::CloseArchiveView() {
  ui_.ComboBox2->show();
  ui_.ListBox3->hide();
}

}  // namespace velok
