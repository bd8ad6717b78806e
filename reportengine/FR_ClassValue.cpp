// Value formatting and the standard function library.
#include "reportengine/FR_Class.h"

#include "platform/DateTime.h"
#include "platform/Format.h"
#include "reportengine/FR_State.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <exception>

namespace {

char regionalSeparator()
{
    return frEngine().DecimalSeparator;
}

// Grouping uses the other of the two usual marks, so "1.234,50" and "1,234.50".
char thousandSeparatorFor(char decimalSeparator)
{
    return decimalSeparator == ',' ? '.' : ',';
}

std::string preset(const std::vector<std::string>& table, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return {};
    return table[static_cast<std::size_t>(index)];
}

std::string formatNumber(double x, int presetIndex, int decimals, char separator, const std::string& pattern)
{
    const char thousands = thousandSeparatorFor(separator);
    switch (presetIndex) {
    case 0: return zalb::format::formatFloat("###.##", x, separator, thousands);
    case 1: return zalb::format::formatFixed(x, decimals, separator);
    case 2: return zalb::format::formatFloat("#,###.##", x, separator, thousands);
    case 3: return zalb::format::formatThousands(x, decimals, separator, thousands);
    case 4: return zalb::format::formatFloat(pattern, x, separator, thousands);
    default: return {};
    }
}

} // namespace

std::string frValueText(const TfrVariant& value)
{
    if (value.kind() == TfrVariant::Kind::Double)
        return zalb::format::formatGeneral(value.toDouble(), regionalSeparator());
    return value.toString();
}

std::string frFormatValue(const TfrVariant& value, std::int32_t code, const std::string& pattern)
{
    if (value.isEmpty())
        return " ";
    const int category = (code >> 24) & 0x0F;
    const int presetIndex = (code >> 16) & 0xFF;
    const int decimals = (code >> 8) & 0xFF;
    char separator = static_cast<char>(code & 0xFF);
    if (separator == 0)
        separator = regionalSeparator();
    const TfrEngine& e = frEngine();
    try {
        switch (category) {
        case fcText:
            return frValueText(value);
        case fcNumber:
            return formatNumber(value.toDouble(), presetIndex, decimals, separator, pattern);
        case fcDate:
        case fcTime: {
            const std::string p = presetIndex == 4 ? pattern
                                                   : preset(category == fcDate ? e.frDateFormats : e.frTimeFormats,
                                                            presetIndex);
            return zalb::format::formatDateTime(p, value.toDouble());
        }
        case fcBoolean: {
            const std::string s = presetIndex == 4 ? pattern : preset(e.BoolTexts, presetIndex);
            const std::size_t semicolon = s.find(';');
            if (value.toInt64() != 0)
                return semicolon == std::string::npos ? s : s.substr(semicolon + 1, 255);
            return semicolon == std::string::npos ? std::string() : s.substr(0, semicolon);
        }
        default:
            return {};
        }
    } catch (const std::exception&) {
        return frValueText(value);
    }
}

void frReadFormatSuffix(const std::string& text, std::string& name, std::int32_t& code, std::string& pattern)
{
    const std::size_t at = text.find(" #");
    if (at == std::string::npos) {
        name = text;
        return;
    }
    name = text.substr(0, at);
    std::string f = text.substr(at + 2);
    if (!f.empty() && f[0] >= '0' && f[0] <= '9')
        f = "N" + f;
    const char f1 = f.empty() ? '\0' : f[0];
    const char f2 = f.size() > 1 ? f[1] : '\0';
    switch (f1) {
    case 'N':
    case 'n': {
        // The last "," "-" or "." (from the end back to the second character)
        // is the decimal separator.
        char separator = 0;
        std::size_t sepAt = std::string::npos;
        for (std::size_t i = f.size(); i-- > 1;) {
            if (f[i] == ',' || f[i] == '-' || f[i] == '.') {
                separator = f[i];
                sepAt = i;
                f[i] = '.';
                break;
            }
        }
        if (f2 >= '0' && f2 <= '9') {
            int decimals = 0;
            if (sepAt != std::string::npos)
                decimals = static_cast<int>(std::clamp<std::int64_t>(frStrToInt(f.substr(sepAt + 1)), 0, 255));
            code = frFormatCode(fcNumber, 1, decimals, separator);
        } else {
            pattern = f.substr(1);
            code = frFormatCode(fcNumber, 4, 0, separator);
        }
        break;
    }
    case 'D': case 'd': case 'T': case 't':
        code = frFormatCode(fcDate, 4);
        pattern = f.substr(1);
        break;
    case 'B': case 'b':
        code = frFormatCode(fcBoolean, 4);
        pattern = f.substr(1);
        break;
    default:
        break;
    }
}

// ---- the standard library ------------------------------------------------------

namespace {

enum StdFunction {
    fnAvg, fnCount, fnFormatDateTime, fnFormatFloat, fnInput, fnLowerCase, fnMax, fnMin, fnNameCase, fnStrToDate,
    fnStrToTime, fnSum, fnUpperCase
};

TfrVariant calc(const TfrVariant& argument)
{
    return frEngine().frParser->Calc(argument.toString());
}

std::string calcText(const TfrVariant& argument)
{
    return frValueText(calc(argument));
}

std::string frQuoted(const std::string& text)
{
    return "'" + text + "'";
}

QString localeUpper(const std::string& s)
{
    return QLocale().toUpper(QString::fromStdString(s));
}

QString localeLower(const std::string& s)
{
    return QLocale().toLower(QString::fromStdString(s));
}

} // namespace

TfrStdFunctionLibrary::TfrStdFunctionLibrary()
{
    for (const char* name : {"AVG", "COUNT", "FORMATDATETIME", "FORMATFLOAT", "INPUT", "LOWERCASE", "MAX", "MIN",
                             "NAMECASE", "STRTODATE", "STRTOTIME", "SUM", "UPPERCASE"})
        AddFunctionName(name);
}

void frAggregateFunction(int kind, const std::string& functionName, const TfrVariant& p1, const TfrVariant& p2,
                         const TfrVariant& p3, TfrVariant& val);

void TfrStdFunctionLibrary::DoFunction(int fno, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                                       TfrVariant& val)
{
    val = TfrVariant("0");
    switch (fno) {
    case fnSum: frAggregateFunction(1, "SUM", p1, p2, p3, val); break;
    case fnMin: frAggregateFunction(2, "MIN", p1, p2, p3, val); break;
    case fnMax: frAggregateFunction(3, "MAX", p1, p2, p3, val); break;
    case fnAvg: frAggregateFunction(4, "AVG", p1, p2, p3, val); break;
    case fnCount: frAggregateFunction(5, "COUNT", p1, p2, p3, val); break;
    case fnFormatDateTime:
        val = TfrVariant(frQuoted(zalb::format::formatDateTime(calcText(p1), calc(p2).toDouble())));
        break;
    case fnFormatFloat: {
        const char separator = regionalSeparator();
        val = TfrVariant(frQuoted(zalb::format::formatFloat(calcText(p1), calc(p2).toDouble(), separator,
                                                             thousandSeparatorFor(separator))));
        break;
    }
    case fnInput: {
        const std::string prompt = calcText(p1);
        const std::string text = calcText(p2);
        const auto& ask = frEngine().InputQuery;
        val = TfrVariant(frQuoted(ask ? ask(std::string(), prompt, text) : text));
        break;
    }
    case fnLowerCase: val = TfrVariant(frQuoted(localeLower(calcText(p1)).toStdString())); break;
    case fnUpperCase: val = TfrVariant(frQuoted(localeUpper(calcText(p1)).toStdString())); break;
    case fnNameCase: {
        const QString s = QString::fromStdString(calcText(p1));
        if (s.isEmpty()) {
            val = TfrVariant("''");
            break;
        }
        val = TfrVariant(frQuoted((QLocale().toUpper(s.left(1)) + QLocale().toLower(s.mid(1))).toStdString()));
        break;
    }
    case fnStrToDate:
    case fnStrToTime: {
        const TfrVariant v = calc(p1);
        if (v.isNumeric())
            throw zalb::Failure("Could not convert variant of type (Double) into type (String)");
        val = TfrVariant((fno == fnStrToDate ? "%d" : "%t") + frQuoted(v.toString()));
        break;
    }
    default:
        break;
    }
}
