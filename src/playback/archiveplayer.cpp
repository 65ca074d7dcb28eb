#include "playback/archiveplayer.h"

#include "core/form1.h"

namespace velok {

void ArchivePlayer::LeaveArchive() {
  f_.st.ArchiveMode = 0;
  CloseArchiveView();
}

void ArchivePlayer::CloseArchiveView() {
  f_.ui.ComboBox2->show();
  f_.ui.ListBox3->hide();
}

}  // namespace velok
