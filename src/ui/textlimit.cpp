#include "ui/textlimit.h"

#include "ui/text.h"

namespace velok {

Cp932LengthValidator::Cp932LengthValidator(int maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State Cp932LengthValidator::validate(QString& input, int& pos) const {
  const auto fits = [this](const QString& text) {
    return static_cast<int>(B(text).size()) <= maxBytes_;
  };
  // What was just typed or pasted stands before the cursor: it loses characters from its end, so
  // a keystroke past the limit comes to nothing and a paste keeps what fits.
  while (!fits(input) && pos > 0) {
    const int length = pos >= 2 && input.at(pos - 1).isLowSurrogate() ? 2 : 1;
    input.remove(pos - length, length);
    pos -= length;
  }
  while (!fits(input)) input.chop(input.size() >= 2 && input.back().isLowSurrogate() ? 2 : 1);
  return Acceptable;
}

}  // namespace velok
