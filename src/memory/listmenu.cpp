/*
 * Builds one popup menu shared by four list boxes. A context-menu request goes through Popup,
 * which records the list it came from before opening the menu. The playlist and search items pass
 * that record on when triggered; the tidy-up items pass no list.
 */
#include "memory/listmenu.h"

#include <QMenu>

#include "memory/findline.h"
#include "memory/playlists.h"
#include "memory/tidyup.h"
#include "ui/listbox.h"

namespace velok {

ListMenu::ListMenu(const ListMenuControls& controls, Playlists& playlists, TidyUp& tidyUp,
                   FindLine& findLine)
    : Menu(new QMenu(controls.window)), ui_(controls) {
  Menu->setObjectName(QStringLiteral("ListMenu"));
  const auto item = [this](const char* name, const char* caption, auto handler) {
    QAction* a = Menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, Menu, handler);
    return a;
  };
  // list_ is still null here and is read only on triggering; playlists, captured by reference,
  // must outlive the menu.
  ReadPlaylist = item("ReadPlaylist", "プレイリストの読み込み…",
                      [this, &playlists] { playlists.ReadClick(list_); });
  WritePlaylist = item("WritePlaylist", "プレイリストの書き出し…",
                       [this, &playlists] { playlists.WriteClick(list_); });
  Menu->addSeparator();
  RemoveMissing = item("RemoveMissing", "見つからないファイルを除く",
                       [&tidyUp] { tidyUp.RemoveMissingClick(); });
  RemoveDuplicates =
      item("RemoveDuplicates", "重複を除く", [&tidyUp] { tidyUp.RemoveDuplicatesClick(); });
  SortByName = item("SortByName", "名前順に並べる", [&tidyUp] { tidyUp.SortByNameClick(); });
  Menu->addSeparator();
  Find = item("Find", "検索…", [this, &findLine] { findLine.Open(list_); });

  for (TListBox* l : {ui_.ListBox2, ui_.ListBox8, ui_.ListBox6, ui_.ListBox9}) {
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position of a scroll area's request is relative to its viewport, so the viewport does
    // the mapping.
    QObject::connect(l, &QWidget::customContextMenuRequested, Menu,
                     [this, l](QPoint pos) { Popup(l, l->viewport()->mapToGlobal(pos)); });
  }
}

void ListMenu::Popup(TListBox* list, QPoint globalPos) {
  list_ = list;
  const bool memory = list == ui_.ListBox2 || list == ui_.ListBox8;
  // Set on every opening, because the same actions also serve the trash lists.
  for (QAction* a : {RemoveMissing, RemoveDuplicates, SortByName}) a->setVisible(memory);
  Menu->popup(globalPos);
}

}  // namespace velok
