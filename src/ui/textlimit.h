#pragma once
// A line edit's limit in Shift-JIS bytes, as the program's 255-byte strings count, rather than in
// characters: what a keystroke or a paste would add past the limit is cut at a character.

#include <QValidator>

namespace velok {

class Cp932LengthValidator : public QValidator {
 public:
  Cp932LengthValidator(int maxBytes, QObject* parent);
  State validate(QString& input, int& pos) const override;

 private:
  int maxBytes_;
};

}  // namespace velok
