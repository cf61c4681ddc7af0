// A spin box that takes a typed number outside its range and, when the box
// loses the focus or Enter is pressed, sets it to the nearest limit (a plain
// spin box refuses the key that would leave the range).
#pragma once

#include <QSpinBox>

namespace quillon {

class ClampingSpinBox : public QSpinBox {
    Q_OBJECT

  public:
    using QSpinBox::QSpinBox;

  protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

  private:
    // The typed text without prefix and suffix, as a whole number.
    bool TypedNumber(const QString &input, qlonglong &number) const;
};

} // namespace quillon
