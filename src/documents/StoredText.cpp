#include "StoredText.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"

#include <QDate>

namespace documents {

QString storedText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return num::general(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString dateText(const QVariant &value)
{
    const QString text = storedText(value);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : text;
}

double numberOf(const QString &text, const char *column)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> v = num::parse(text);
    if (!v)
        throw AppError(QStringLiteral("Значение \"%1\" в столбце %2 не является числом").arg(text, QString::fromUtf8(column)));
    return *v;
}

QString totalText(double value)
{
    return num::general(value);
}

}  // namespace documents
