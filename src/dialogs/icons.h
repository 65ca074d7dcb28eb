#pragma once
// The two 32 x 32 box icons, drawn in code, and the key-colour copy that gives their corners the
// dialog's own background.

#include <QColor>
#include <QImage>
#include <QLabel>

namespace velok::dialogs {

// Key colours of the icons' corners.
inline constexpr QRgb kMessageIconKey = 0xFFFF0000;   // pure red
inline constexpr QRgb kQuestionIconKey = 0xFF000000;  // black

// Blue disc with a white letter i inside a white ring, on pure red corners.
QImage MessageIcon();
// Red disc with a white question mark inside a white ring, on black corners.
QImage QuestionIcon();

// A copy of source with every pixel of the key colour replaced by brush.
QImage ReplaceKeyColor(const QImage& source, QRgb key, const QColor& brush);

// Redraws the visible icon from the hidden one (its 32 x 32 picture) with the key colour replaced
// by background; does nothing when the visible icon already shows that.
void RefreshIcon(QLabel* visible, const QLabel* hidden, QRgb key, const QColor& background);

}  // namespace velok::dialogs
