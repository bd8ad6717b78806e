#include "ui/ViewText.h"

#include "platform/Format.h"

#include <QLocale>

namespace zalb::ui {

QString twoDecimals(double value)
{
    QString text = QString::fromStdString(format::format("%.2f", value));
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
