#pragma once
// What every dialog form of the program shares: stay-on-top, brought to the front when shown,
// the caption rule and the colour rule applied on each paint.

#include <QWidget>
#include <string_view>

namespace velok::dialogs {

// Dialog border with caption and close box, stay-on-top, raised and activated whenever shown.
void ApplyDialogTraits(QWidget* form);

// The caption: title (CP932), or the application's title at this moment when title is empty.
void SetDialogCaption(QWidget* form, std::string_view title);

// At the start of every paint: with light window text the hint colour becomes blue and the form
// takes the window colour; otherwise the hint colour becomes yellow and the form takes the button
// face colour. The hint colour is the application's, so the last dialog painted sets it.
void ApplyDialogColors(QWidget* form);

}  // namespace velok::dialogs
