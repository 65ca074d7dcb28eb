#pragma once

#include <QIcon>
#include <QImage>
#include <array>

class QWidget;

namespace velok {

// The program's icon, drawn here: a quaver on a blue disc, at the sizes of a desktop's icon theme.
inline constexpr std::array kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
QIcon AppIcon();
// Makes AppIcon the application's icon once a window of it has painted (at once if window starts
// minimised, when its icon is all it shows): a window made while an icon is set has it drawn at
// every size it offers, which the start-up would wait for.
void SetAppIconAfterFirstPaint(const QWidget& window);
// The picture at one size (any size: it is drawn, not scaled), for the icon files of an install.
QImage AppIconImage(int size);

}  // namespace velok
