#include "ui/ViewText.h"

#include "platform/Format.h"

#include <QLocale>
#include <charconv>

namespace zalb::ui {

QString twoDecimals(double value)
{
    // std::to_chars ignores the C library's locale; the separator is Qt's.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return {};
    QString text = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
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
