/*
 * Builds a fresh question form for each call, lays it out before placing it, because centring
 * needs the final size, and returns its closing code.
 */
#include "dialogs/yesnobox.h"

#include <memory>

#include "dialogs/placement.h"
#include "dialogs/yesnoboxform.h"
#include "ui/programend.h"

namespace velok::dialogs {

int TYesNoBoxDlg::Ask(std::string_view question) {
  const auto form = std::make_unique<TYesNoBox>();
  form->SetQuestion(question);
  form->LayOut();
  PlaceDialog(form.get(), SourceHandle);
  SetDialogCaption(form.get(), Title.str());
  return programend::RunModal(*form);
}

}  // namespace velok::dialogs
