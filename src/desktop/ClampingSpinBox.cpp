#include "desktop/ClampingSpinBox.h"

#include <QRegularExpression>
#include <algorithm>

namespace quillon {

bool ClampingSpinBox::TypedNumber(const QString &input, qlonglong &number) const {
    QString text = input;
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text.remove(0, prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    text = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    number = text.toLongLong(&ok);
    return ok;
}

QValidator::State ClampingSpinBox::validate(QString &input, int &pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    // A number out of range, or a sign the range has no room for: kept
    // while typing, set to the nearest limit when the typing ends.
    qlonglong number = 0;
    QString text = input.trimmed();
    if (text == QLatin1String("-") || text == QLatin1String("+") || TypedNumber(input, number))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

void ClampingSpinBox::fixup(QString &input) const {
    qlonglong number = 0;
    if (TypedNumber(input, number)) {
        const qlonglong nearest = std::clamp<qlonglong>(number, minimum(), maximum());
        input = prefix() + textFromValue(static_cast<int>(nearest)) + suffix();
        return;
    }
    QSpinBox::fixup(input);
}

} // namespace quillon
