#pragma once

#include <QIcon>
#include <QImage>
#include <array>

namespace velok {

// The program's icon, drawn here: a quaver on a blue disc, at the sizes of a desktop's icon theme.
inline constexpr std::array kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
QIcon AppIcon();
// The picture at one size (any size: it is drawn, not scaled), for the icon files of an install.
QImage AppIconImage(int size);

}  // namespace velok
