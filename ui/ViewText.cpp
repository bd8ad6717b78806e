#include "ui/ViewText.h"

#include "platform/Format.h"

#include <QLocale>

namespace zalb::ui {

QString twoDecimals(double value)
{
    // Halves away from zero on the value's 15-digit reading (3.125 gives
    // 3.13), whatever the C library's locale; the separator is Qt's.
    QString text = QString::fromStdString(format::formatFloat("0.00", value));
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString clockTime(TDateTime value)
{
    return QString::fromStdString(format::formatDateTime("hh:nn", value));
}

QString dateText(TDateTime value)
{
    return QString::fromStdString(format::formatDateTime("dd/mm/yyyy", value));
}

} // namespace zalb::ui
