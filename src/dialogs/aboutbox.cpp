/*
 * Fills the version box from the dialog object's properties and runs it modally. Execute builds a
 * new form on each call, places it, sets its texts, caption and icon, and turns the modal result
 * into a bool. The two static functions compose label texts without needing a form.
 */
#include "dialogs/aboutbox.h"

#include <QApplication>
#include <QPushButton>

#include "dialogs/placement.h"
#include "ui/applicationtitle.h"
#include "ui/fonts.h"
#include "ui/modalresult.h"
#include "ui/programend.h"
#include "ui/text.h"

namespace velok::dialogs {
namespace {

// A name of 20 bytes still gets the prefix; one of 21 stands alone.
constexpr std::size_t kProductNameAlone = 20;
// The icon is drawn at the size of a desktop icon.
constexpr int kIconSize = 32;

}  // namespace

TAboutBox::TAboutBox() {
  ui.setupUi(this);
  setFont(fonts::System(13));
  ApplyDialogTraits(this);
  ApplyDialogColors(this);
  setWindowIcon(QApplication::windowIcon());
  // Only this button ends the box with mrOk, the result that Execute reports as true.
  connect(ui.Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
  ui.Button1->setFocus();
}

void TAboutBox::paintEvent(QPaintEvent* event) {
  ApplyDialogColors(this);
  QDialog::paintEvent(event);
}

std::string TAboutBoxDlg::ProductNameText(std::string_view productName) {
  if (productName.size() > kProductNameAlone) return std::string(productName);
  return "ProductName " + std::string(productName);
}

std::string TAboutBoxDlg::CopyrightText(std::string_view copyright) {
  std::string line = "Copyright (C) ";
  // An empty name adds nothing, so no second space appears before the team's name.
  if (!copyright.empty()) line += std::string(copyright) + " ";
  return line + sjis::J("VELOK 開発チーム");
}

bool TAboutBoxDlg::Execute() {
  const auto form = std::make_unique<TAboutBox>();
  PlaceDialog(form.get(), SourceHandle);
  Ui::TAboutBox& ui = form->ui;

  // The texts; each label takes the size of its text.
  const std::pair<QLabel*, std::string> texts[] = {
      {ui.ProductName, ProductNameText(ProductName)},
      {ui.Version, "Version " + Version.str()},
      {ui.Copyright, CopyrightText(Copyright)},
      {ui.Comment0, Comment0.str()},
      {ui.Comment1, Comment1.str()},
      {ui.Comment2, Comment2.str()},
  };
  // The size is adjusted after the text is set, because it is computed from the text.
  for (const auto& [label, text] : texts) {
    label->setText(Q(text));
    label->adjustSize();
  }

  // The caption, and the program's icon.
  const std::string title = Title.empty() ? B(ApplicationTitle()) : Title.str();
  SetDialogCaption(form.get(), title + sjis::J(" バージョン情報"));
  ui.ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));

  // The form lives until this function returns, so the labels stay valid throughout the modal run.
  return programend::RunModal(*form) == mrOk;
}

}  // namespace velok::dialogs
