#pragma once

#include <QIcon>

namespace velok {

// The program's icon, drawn here: a quaver on a blue disc.
QIcon AppIcon();

}  // namespace velok
