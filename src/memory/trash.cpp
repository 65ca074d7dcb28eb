#include "memory/trash.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/form1.h"
#include "memory/memorylists.h"
#include "memory/memoryui.h"
#include "platform/desktop/desktop.h"

namespace velok {
namespace {

constexpr int kIconSize = 24;

std::string CountText(int count) {
  return std::to_string(count) + "\xBA";  // "ｺ"
}

// A grey bin with a lid; a full one has crumpled paper over its rim.
QPixmap DrawBin(bool full) {
  QPixmap pix(kIconSize, kIconSize);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body(150, 150, 160), edge(60, 60, 70);
  p.setPen(QPen(edge, 1));
  if (full) {
    p.setBrush(QColor(250, 250, 235));
    p.drawEllipse(QRectF(5, 3, 7, 6));
    p.drawEllipse(QRectF(10, 2, 8, 7));
    p.setBrush(QColor(225, 235, 255));
    p.drawEllipse(QRectF(8, 5, 6, 5));
  }
  QPainterPath can;
  can.moveTo(5, 9);
  can.lineTo(19, 9);
  can.lineTo(17, 22);
  can.lineTo(7, 22);
  can.closeSubpath();
  p.setBrush(body);
  p.drawPath(can);
  for (const qreal x : {9.5, 12.0, 14.5}) p.drawLine(QPointF(x, 11), QPointF(x, 20));
  p.setBrush(body.lighter(120));
  if (full) {
    p.save();
    p.translate(12, 8);
    p.rotate(-18);
    p.drawRect(QRectF(-9, -1.5, 18, 3));
    p.restore();
  } else {
    p.drawRect(QRectF(3, 6.5, 18, 2.5));
    p.drawRect(QRectF(10, 4.5, 4, 2));
  }
  return pix;
}

}  // namespace

Trash::Trash(TForm1& form) : f_(form) {
  auto& ui = f_.ui;
  ui.Image2->setPixmap(EmptyPicture());
  ui.Image3->setPixmap(FullPicture());
  ui.Image1->setPixmap(ui.Image2->pixmap());
  hooks_.push_back(std::make_unique<memoryui::EventHook>(ui.Image1, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
      Image1MouseDown(static_cast<QMouseEvent*>(e)->button());
    return false;
  }));
  QObject::connect(ui.ButtonGomiOFF, &QPushButton::clicked, &f_, [this] { ButtonGomiOFFClick(); });
  QObject::connect(ui.Button17, &QPushButton::clicked, &f_, [this] { Button17Click(); });
  QObject::connect(ui.ButtonGomiALLCUT, &QPushButton::clicked, &f_, [this] { Button17Click(); });
  for (QPushButton* b : {ui.ButtonGomiCUT, ui.ButtonMCUT, ui.ButtonKaKoCUT})
    QObject::connect(b, &QPushButton::clicked, &f_, [this, b] { ButtonGomiCUTClick(b); });
  hooks_.push_back(memoryui::OnClick(ui.LabelGomiSASIN, [this] { LabelGomiSASINClick(); }));
  hooks_.push_back(memoryui::OnClick(ui.LabelGomiTUIKA, [this] { LabelGomiSASINClick(); }));
  QObject::connect(ui.CheckBoxGomi, &QCheckBox::clicked, &f_, [this] { CheckBoxGomiClick(); });
}

QPixmap Trash::EmptyPicture() {
  return DrawBin(false);
}
QPixmap Trash::FullPicture() {
  return DrawBin(true);
}

void Trash::Image1MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) f_.ui.PanelGomi->show();
}

void Trash::ButtonGomiOFFClick() {
  f_.ui.PanelGomi->hide();
  f_.st.ActiveList = f_.ui.SSN->isChecked() ? f_.ui.ListBox8 : f_.ui.ListBox2;
}

void Trash::Button17Click() {
  auto& ui = f_.ui;
  memoryui::WaitCursor wait;
  ui.ListBox6->Clear();
  ui.ListBox9->Clear();
  ui.ListBox6->SetTag(-1);
  ui.ListBox9->SetTag(-1);
  ui.Image1->setPixmap(ui.Image2->pixmap());
  const QString text = Q(" " + CountText(ui.ListBox6->Count()));
  ui.Label7->setText(text);
  ui.LabelGomiKosu2->setText(text);
}

void Trash::ButtonGomiCUTClick(QObject* sender) {
  auto& ui = f_.ui;
  const bool ssn = ui.SSN->isChecked();
  TListBox *full = ui.ListBox6, *twin = ssn ? ui.ListBox9 : nullptr, *from = ssn ? twin : full;
  if (sender == ui.ButtonKaKoCUT) {
    full = from = ui.ListBoxKaKo;
    twin = nullptr;
  } else if (sender == ui.ButtonMCUT) {
    full = ui.ListBox2;
    twin = ssn ? ui.ListBox8 : nullptr;
    from = ssn ? twin : full;
  }
  // 1.
  if (from->Count() == 0) {
    desktop::MessageBeep();
    return;
  }
  // 2-3. The selected entries go; the position ends on the entry after the last one removed.
  const std::vector<int> selected = from->SelectedIndexes();
  int position = from->Count();
  if (!selected.empty()) position = selected.back() - static_cast<int>(selected.size()) + 1;
  full->DeleteItems(selected);
  if (twin != nullptr) twin->DeleteItems(selected);
  // 4.
  for (TListBox* list : {full, twin}) {
    if (list == nullptr) continue;
    const int current = position < list->Count() ? position : -1;
    list->SetTag(current);
    list->SelectOnly(current);
  }
  // 5.
  ui.LabelKaKo->setText(Q(CountText(ui.ListBoxKaKo->Count())));
  f_.memoryLists->ShowCount();
  ShowCounts();
  // 6.
  f_.st.IgnoreNextClick = 0;
}

void Trash::LabelGomiSASINClick() {
  auto& st = f_.st;
  st.TrashClearFirst = static_cast<std::uint16_t>(1 - st.TrashClearFirst);
  f_.ui.LabelGomiSASIN->setVisible(st.TrashClearFirst == 1);
}

void Trash::CheckBoxGomiClick() {
  f_.ui.ButtonMCUT->setVisible(f_.ui.CheckBoxGomi->isChecked());
}

void Trash::ShowCounts() {
  const QString text = Q(CountText(f_.ui.ListBox6->Count()));
  f_.ui.Label7->setText(text);
  f_.ui.LabelGomiKosu2->setText(text);
  ShowIcon();
}

void Trash::ShowIcon() {
  auto& ui = f_.ui;
  ui.Image1->setPixmap(ui.ListBox6->Count() == 0 ? ui.Image2->pixmap() : ui.Image3->pixmap());
}

}  // namespace velok
