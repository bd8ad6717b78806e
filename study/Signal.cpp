#include "study/Signal.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Xml.h"
#include "study/Source.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

enum class Column {
    Unknown, Id, Mark, PS, PD, FC, PAM, PP, DP, PS_ADQ, PD_ADQ, FC_ADQ, Modo, Error, Rejected, Note, PA, Date, Time
};

// The analysis asks by name for every sample: compare the length first.
Column columnOf(std::string_view name)
{
    switch (name.size()) {
    case 2:
        if (name == "PS") return Column::PS;
        if (name == "PD") return Column::PD;
        if (name == "FC") return Column::FC;
        if (name == "PP") return Column::PP;
        if (name == "DP") return Column::DP;
        if (name == "PA") return Column::PA;
        if (name == "id") return Column::Id;
        break;
    case 3:
        if (name == "PAM") return Column::PAM;
        break;
    case 4:
        if (name == "Modo") return Column::Modo;
        if (name == "Note") return Column::Note;
        if (name == "date") return Column::Date;
        if (name == "time") return Column::Time;
        break;
    case 5:
        if (name == "Error") return Column::Error;
        if (name == "Marca") return Column::Mark;
        break;
    case 6:
        if (name == "PS_ADQ") return Column::PS_ADQ;
        if (name == "PD_ADQ") return Column::PD_ADQ;
        if (name == "FC_ADQ") return Column::FC_ADQ;
        break;
    case 8:
        if (name == "Rejected") return Column::Rejected;
        break;
    default:
        break;
    }
    return Column::Unknown;
}

std::string formatted(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct ErrorBit {
    std::uint8_t bit;
    const char* text;
};
constexpr ErrorBit errorBits[] = {
    {1, "- No alcanzó la presión de inflado en 25 seg."},
    {2, "- Alcanzó la presión de inflado muy rápido"},
    {4, "- No alcanzó la presión de medición estable"},
    {8, "- Terminó la medición sin detectar latidos"},
    {16, "- Detección de latidos errática"},
    {64, "- Valores de Sístole o Diástole incompatibles"},
    {128, "- Valores de BPM incompatibles"},
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A decimal integer, optional sign, surrounding blanks allowed, within 32 bits.
std::int32_t decimal(std::string_view text, std::string_view what)
{
    std::string_view t = text;
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    const bool plus = !t.empty() && t.front() == '+';
    if (plus)
        t.remove_prefix(1);
    if (plus && !t.empty() && t.front() == '-')
        t = {}; // "+-5" is no number
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw zalb::Failure(N_("'%s' is not a valid integer value (%s)"), {std::string(text), std::string(what)});
    return value;
}

// Two digits at `pos`, or a failure naming the text.
int twoDigitsAt(std::string_view text, std::size_t pos, std::string_view what)
{
    if (text.size() < pos + 2 || text[pos] < '0' || text[pos] > '9' || text[pos + 1] < '0' || text[pos + 1] > '9')
        throw zalb::Failure(N_("'%s' is not a valid time (%s)"), {std::string(text), std::string(what)});
    return (text[pos] - '0') * 10 + (text[pos + 1] - '0');
}

// "yyyy/mm/dd": three digit runs in the order year, month, day, each followed
// by one separator character.
TDateTime readDate(std::string_view text)
{
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t first = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - first < 4)
            parts[k] = parts[k] * 10 + (text[pos++] - '0');
        const bool separatorFollows = k < 2 && pos < text.size() && text[pos] == '/';
        if (pos == first || (k < 2 && !separatorFollows) || (k == 2 && pos != text.size()))
            throw zalb::Failure(N_("'%s' is not a valid date"), {std::string(text)});
        if (k < 2)
            ++pos;
    }
    try {
        return zalb::datetime::encodeDate(parts[0], parts[1], parts[2]);
    } catch (const zalb::Failure&) {
        throw zalb::Failure(N_("'%s' is not a valid date"), {std::string(text)});
    }
}

// "hh:mm": characters 1-2 the hour, 4-5 the minute, whatever stands between.
TDateTime readTime(std::string_view text)
{
    const int hour = twoDigitsAt(text, 0, "hour");
    const int minute = twoDigitsAt(text, 3, "minute");
    if (hour > 23 || minute > 59)
        throw zalb::Failure(N_("'%s' is not a valid time"), {std::string(text)});
    return zalb::datetime::encodeTime(hour, minute, 0);
}

// "yyyy/mm/dd" and "hh:mm" as "%04d/%02d/%02d" and "%02d:%02d" write them,
// without the cost of printf for the usual ranges.
std::string dateText(int year, int month, int day)
{
    if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
        return text;
    }
    const char text[10] = {static_cast<char>('0' + year / 1000),      static_cast<char>('0' + year / 100 % 10),
                           static_cast<char>('0' + year / 10 % 10),   static_cast<char>('0' + year % 10),
                           '/',                                        static_cast<char>('0' + month / 10),
                           static_cast<char>('0' + month % 10),       '/',
                           static_cast<char>('0' + day / 10),         static_cast<char>('0' + day % 10)};
    return std::string(text, sizeof text);
}

std::string timeText(int hour, int minute)
{
    if (hour < 0 || hour > 99 || minute < 0 || minute > 99)
        return formatted("%02d", hour) + ":" + formatted("%02d", minute);
    const char text[5] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                          static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
    return std::string(text, sizeof text);
}

} // namespace

// ---- TSignal ----

std::uint16_t TSignal::meanArterialPressure(int ps, int pd)
{
    const double pam = std::floor(pd + static_cast<double>(ps - pd) / 3.0 + 0.5);
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(pam));
}

std::int32_t TSignal::pulsePressure(int ps, int pd)
{
    return static_cast<std::int32_t>(ps) - static_cast<std::int32_t>(pd);
}

std::int32_t TSignal::doubleProduct(int ps, int fc)
{
    const std::int64_t product = static_cast<std::int64_t>(ps) * fc;
    if (product > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (product < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(product);
}

void TSignal::computeDerived(dataStruct& record)
{
    record.PAM = meanArterialPressure(record.PS, record.PD);
    record.PP = pulsePressure(record.PS, record.PD);
    record.DP = doubleProduct(record.PS, record.FC);
}

TSignal::~TSignal() = default;

std::int32_t TSignal::getValue(std::string_view, int) const
{
    return 0;
}

std::string TSignal::getText(std::string_view, int) const
{
    return {};
}

int TSignal::size() const
{
    return 0;
}

TDateTime TSignal::getTime(int) const
{
    return 0;
}

void TSignal::setText(std::string_view, int, std::string_view) {}

void TSignal::setValue(std::string_view, int, std::int32_t) {}

std::string TSignal::errorText(std::uint8_t error)
{
    std::string text;
    for (const ErrorBit& e : errorBits) {
        if (error & e.bit)
            text += e.text;
    }
    return text;
}

// ---- TRawFileSignal ----

template <typename T>
TRawFileSignal<T>::~TRawFileSignal() = default;

template <typename T>
std::int32_t TRawFileSignal<T>::getValue(std::string_view column, int index) const
{
    const dataStruct& r = data[static_cast<std::size_t>(index)];
    switch (columnOf(column)) {
    case Column::PS: return r.PS;
    case Column::PD: return r.PD;
    case Column::FC: return r.FC;
    case Column::PAM: return r.PAM;
    case Column::PP: return r.PP;
    case Column::DP: return r.DP;
    case Column::PS_ADQ: return r.PS_ADQ;
    case Column::PD_ADQ: return r.PD_ADQ;
    case Column::FC_ADQ: return r.FC_ADQ;
    case Column::Modo: return r.Modo;
    case Column::Error: return r.Error;
    case Column::Rejected: return (r.Modo & MODE_REJECTED) ? MODE_REJECTED : 0;
    case Column::Id: return r.id;
    case Column::Mark: return r.mark;
    default: return 0;
    }
}

template <typename T>
std::string TRawFileSignal<T>::getText(std::string_view column, int index) const
{
    const dataStruct& r = data[static_cast<std::size_t>(index)];
    switch (columnOf(column)) {
    case Column::PA: {
        char text[32];
        std::snprintf(text, sizeof text, "%3d/%3d", static_cast<int>(r.PS), static_cast<int>(r.PD));
        return text;
    }
    case Column::PS: return formatted("%3d", r.PS);
    case Column::PD: return formatted("%3d", r.PD);
    case Column::PAM: return formatted("%3d", r.PAM);
    case Column::PP: return formatted("%3d", r.PP);
    case Column::PS_ADQ: return formatted("%3d", r.PS_ADQ);
    case Column::PD_ADQ: return formatted("%3d", r.PD_ADQ);
    case Column::FC: return formatted("%2d", r.FC);
    case Column::FC_ADQ: return formatted("%2d", r.FC_ADQ);
    case Column::DP: return formatted("%5d", r.DP);
    case Column::Modo:
        switch (r.Modo) {
        case 1: return "Manual";
        case 2: return "Repetida";
        case 3: return "Repetida - Manual";
        default: return {};
        }
    case Column::Time: return zalb::datetime::toHourMinute(r.time);
    case Column::Date: return zalb::datetime::toDateText(r.time);
    case Column::Error: return errorText(r.Error);
    case Column::Note: return r.Note;
    case Column::Rejected: return (r.Modo & MODE_REJECTED) ? "x" : "";
    default: return {};
    }
}

template <typename T>
int TRawFileSignal<T>::size() const
{
    return static_cast<int>(data.size());
}

template <typename T>
TDateTime TRawFileSignal<T>::getTime(int index) const
{
    return data[static_cast<std::size_t>(index)].time;
}

template <typename T>
void TRawFileSignal<T>::setText(std::string_view column, int index, std::string_view text)
{
    if (columnOf(column) == Column::Note)
        data[static_cast<std::size_t>(index)].Note = std::string(text);
}

template <typename T>
void TRawFileSignal<T>::setValue(std::string_view column, int index, std::int32_t value)
{
    dataStruct& r = data[static_cast<std::size_t>(index)];
    const auto low16 = static_cast<std::uint16_t>(value);
    const auto low8 = static_cast<std::uint8_t>(value);
    switch (columnOf(column)) {
    case Column::Id: r.id = value; break;
    case Column::Mark: r.mark = low16; break;
    case Column::PS: r.PS = low16; break;
    case Column::PS_ADQ: r.PS_ADQ = low16; break;
    case Column::PD: r.PD = low16; break;
    case Column::PD_ADQ: r.PD_ADQ = low16; break;
    case Column::FC: r.FC = low16; break;
    case Column::FC_ADQ: r.FC_ADQ = low16; break;
    case Column::PAM: r.PAM = low16; break;
    case Column::PP: r.PP = value; break;
    case Column::DP: r.DP = value; break;
    case Column::Modo: r.Modo = low8; break;
    case Column::Error: r.Error = low8; break;
    case Column::Rejected:
        r.Modo = value != 0 ? static_cast<std::uint8_t>(r.Modo | MODE_REJECTED)
                            : static_cast<std::uint8_t>(r.Modo & ~MODE_REJECTED);
        break;
    default: break;
    }
}

template <typename T>
void TRawFileSignal<T>::readXml(const zalb::xml::Element& resultSet)
{
    if (!resultSet)
        return;
    const zalb::xml::Element first = resultSet.firstChild("event");
    std::size_t count = 0;
    for (zalb::xml::Element event = first; event; event = event.nextSibling())
        ++count;
    data.reserve(data.size() + count);

    // One walk per event finds the first descendant of every field, as a
    // lookup per field would; the fields are then read in a fixed order, so
    // the first bad one is the one reported.
    enum Field { Ps, Pd, Fc, PsAdq, PdAdq, FcAdq, ErrorByte, NoteField, DateField, TimeField, FieldCount };
    static constexpr std::string_view tags[FieldCount] = {"ps",     "pd",    "fc",   "ps_adq", "pd_adq",
                                                      "fc_adq", "error", "note", "date",   "time"};
    zalb::xml::Element found[FieldCount];
    const auto integer = [&](Field field) -> std::int32_t {
        const std::string text = found[field].text();
        return text.empty() ? 0 : decimal(text, tags[field]);
    };
    for (zalb::xml::Element event = first; event; event = event.nextSibling()) {
        dataStruct r;
        r.id = event.hasAttribute("id") ? decimal(event.attribute("id"), "id") : 0;
        r.Modo = static_cast<std::uint8_t>(event.hasAttribute("modo") ? decimal(event.attribute("modo"), "modo") : 0);
        event.firstDescendants(tags, found);
        r.PS = static_cast<std::uint16_t>(integer(Ps));
        r.PD = static_cast<std::uint16_t>(integer(Pd));
        r.FC = static_cast<std::uint16_t>(integer(Fc));
        r.PS_ADQ = static_cast<std::uint16_t>(integer(PsAdq));
        r.PD_ADQ = static_cast<std::uint16_t>(integer(PdAdq));
        r.FC_ADQ = static_cast<std::uint16_t>(integer(FcAdq));
        r.Error = static_cast<std::uint8_t>(integer(ErrorByte));
        r.Note = found[NoteField].text();
        const std::string date = found[DateField].text();
        const std::string time = found[TimeField].text();
        const TDateTime day = date.empty() ? zalb::datetime::encodeDate(2000, 1, 1) : readDate(date);
        const TDateTime timeOfDay = time.empty() ? zalb::datetime::encodeTime(12, 0, 0) : readTime(time);
        r.time = day + timeOfDay;
        computeDerived(r);
        data.push_back(std::move(r));
    }
}

template <typename T>
void TRawFileSignal<T>::writeXml(zalb::xml::Element& resultSet) const
{
    int position = 0;
    for (const dataStruct& r : data) {
        zalb::xml::Element event = resultSet.appendChild("event");
        event.setAttribute("id", std::to_string(++position));
        event.setAttribute("modo", std::to_string(r.Modo));
        const zalb::datetime::DateParts d = zalb::datetime::decodeDate(r.time);
        const zalb::datetime::TimeParts t = zalb::datetime::decodeTime(r.time);
        childTextElement(event, "date", dateText(d.year, d.month, d.day));
        childTextElement(event, "time", timeText(t.hour, t.minute));
        childTextElement(event, "ps", std::to_string(r.PS));
        childTextElement(event, "ps_adq", std::to_string(r.PS_ADQ));
        childTextElement(event, "pd", std::to_string(r.PD));
        childTextElement(event, "pd_adq", std::to_string(r.PD_ADQ));
        childTextElement(event, "fc", std::to_string(r.FC));
        childTextElement(event, "fc_adq", std::to_string(r.FC_ADQ));
        childTextElement(event, "error", std::to_string(r.Error));
        childTextElement(event, "note", r.Note);
    }
}

template <typename T>
void TRawFileSignal<T>::loadFromSource(TSource* source)
{
    const std::vector<TSource::acqDataStruct> acquired = source->getData();
    data.reserve(data.size() + acquired.size());
    std::int32_t id = 0;
    for (const TSource::acqDataStruct& a : acquired) {
        dataStruct r;
        r.id = ++id;
        r.PS = r.PS_ADQ = a.PS;
        r.PD = r.PD_ADQ = a.PD;
        r.FC = r.FC_ADQ = a.FC;
        r.time = a.dateTime;
        r.Modo = a.mode;
        r.Error = a.error;
        computeDerived(r);
        data.push_back(std::move(r));
    }
}

template <typename T>
void TRawFileSignal<T>::append(const dataStruct& record)
{
    data.push_back(record);
}

template class TRawFileSignal<signed char>;

// ---- XML helpers ----

std::string elementText(const zalb::xml::Element& element, std::string_view tag)
{
    const zalb::xml::Element found = element ? element.firstDescendant(tag) : zalb::xml::Element();
    return found ? found.text() : std::string();
}

std::int32_t elementInteger(const zalb::xml::Element& element, std::string_view tag)
{
    const std::string text = elementText(element, tag);
    return text.empty() ? 0 : decimal(text, tag);
}

zalb::xml::Element childTextElement(zalb::xml::Element& parent, std::string_view tag, std::string_view text)
{
    return parent.appendTextChild(tag, text);
}
