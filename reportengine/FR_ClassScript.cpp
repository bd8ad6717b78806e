// Script access to report objects, and the aggregate functions.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_Intrp.h"

#include <algorithm>
#include <limits>

namespace {

// ---- names a script reads and writes ---------------------------------------------

const char* const kProperties[] = {"Left",     "Top",        "Width",      "Height",    "Flags",    "Visible",
                                   "FrameTyp", "FrameWidth", "FrameColor", "FillColor", "Text",     "FontName",
                                   "FontSize", "FontStyle",  "FontColor",  "Adjust"};
constexpr int kFirstMemoProperty = 11;

struct TColourName {
    const char* Name;
    std::int32_t Value;
};

const TColourName kColours[] = {
    {"clWhite", 0xFFFFFF},  {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080},  {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},
    {"clGray", 0x808080},   {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF}, {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clTransparent", clNone},
};

int propertyIndex(const std::string& word)
{
    for (int i = 0; i < static_cast<int>(std::size(kProperties)); ++i)
        if (frSameText(word, kProperties[i]))
            return i;
    return -1;
}

bool constantValue(const std::string& word, TfrVariant& value)
{
    for (const TColourName& c : kColours) {
        if (frSameText(word, c.Name)) {
            value = TfrVariant(c.Value);
            return true;
        }
    }
    // Scripts write Visible := False.
    if (frSameText(word, "True") || frSameText(word, "False")) {
        value = TfrVariant(frSameText(word, "True") ? 1 : 0);
        return true;
    }
    return false;
}

// The object (CurView, or the run-time object named before the first ".") and
// the property word of a name.
TfrView* objectOf(const std::string& name, std::string& word)
{
    const TfrCurrentState& cur = frCur();
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        word = name;
        return cur.CurView;
    }
    word = name.substr(dot + 1);
    return cur.CurPage ? cur.CurPage->FindRTObject(std::string_view(name).substr(0, dot)) : nullptr;
}

// The run-time band of a band object: the current band when it is that one,
// else the band of the current page that shows it.
TfrBand* bandOf(const TfrView* view)
{
    const TfrCurrentState& cur = frCur();
    if (cur.CurBand && cur.CurBand->View == view)
        return cur.CurBand;
    if (!cur.CurPage)
        return nullptr;
    for (const auto& first : cur.CurPage->Bands)
        for (TfrBand* b = first.get(); b; b = b->Next.get())
            if (b->View == view)
                return b;
    return nullptr;
}

std::int32_t toInt32(const TfrVariant& value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value.toInt64(), std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string joinLines(const TfrStrings& lines)
{
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += (i ? "\n" : "") + lines[i];
    return s;
}

TfrStrings splitLines(const std::string& text)
{
    TfrStrings lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        line += text[i];
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

TfrVariant readProperty(TfrView& v, int index)
{
    if (auto* band = dynamic_cast<TfrBandView*>(&v)) {
        const TfrBand* b = bandOf(band);
        switch (index) {
        case 0: return TfrVariant(b ? b->x : v.Left);
        case 1: return TfrVariant(b ? b->y : v.Top);
        case 2: return TfrVariant(b ? b->dx : v.Width);
        case 3: return TfrVariant(b ? b->dy : v.Height);
        case 5: return TfrVariant(b ? (b->Visible ? 1 : 0) : (v.Visible ? 1 : 0));
        default: return TfrVariant(0);
        }
    }
    auto* memo = dynamic_cast<TfrMemoView*>(&v);
    switch (index) {
    case 0: return TfrVariant(v.Left);
    case 1: return TfrVariant(v.Top);
    case 2: return TfrVariant(v.Width);
    case 3: return TfrVariant(v.Height);
    case 4: return TfrVariant(static_cast<int>(v.Flags));
    case 5: return TfrVariant(v.Visible ? 1 : 0);
    case 6: return TfrVariant(static_cast<int>(v.FrameTyp));
    case 7: return TfrVariant(static_cast<double>(v.FrameWidth));
    case 8: return TfrVariant(v.FrameColor);
    case 9: return TfrVariant(v.FillColor);
    case 10: return TfrVariant(joinLines(v.Memo));
    case 11: return TfrVariant(memo->Font.Name);
    case 12: return TfrVariant(memo->Font.Size);
    case 13: return TfrVariant(frGetFontStyle(memo->Font.Style));
    case 14: return TfrVariant(memo->Font.Color);
    case 15: return TfrVariant(memo->Adjust);
    default: return TfrVariant(0);
    }
}

void writeProperty(TfrView& v, int index, const TfrVariant& value)
{
    if (auto* band = dynamic_cast<TfrBandView*>(&v)) {
        TfrBand* b = bandOf(band);
        if (!b)
            return;
        switch (index) {
        case 0: b->x = toInt32(value); break;
        case 1: b->y = toInt32(value); break;
        case 2: b->dx = toInt32(value); break;
        case 3: b->dy = toInt32(value); break;
        case 5: b->Visible = value.toInt64() != 0; break;
        default: break;
        }
        return;
    }
    auto* memo = dynamic_cast<TfrMemoView*>(&v);
    switch (index) {
    case 0: v.Left = toInt32(value); break;
    case 1: v.Top = toInt32(value); break;
    case 2: v.Width = toInt32(value); break;
    case 3: v.Height = toInt32(value); break;
    case 4: v.Flags = static_cast<std::uint16_t>(value.toInt64()); break;
    case 5: v.Visible = value.toInt64() != 0 ? 1 : 0; break;
    case 6: v.FrameTyp = static_cast<std::uint16_t>(value.toInt64()); break;
    case 7: v.FrameWidth = static_cast<float>(value.toDouble()); break;
    case 8: v.FrameColor = toInt32(value); break;
    case 9: v.FillColor = toInt32(value); break;
    case 10: v.Memo = splitLines(value.toString()); break;
    case 11: memo->Font.Name = value.toString(); break;
    case 12: memo->Font.Size = toInt32(value); break;
    case 13: memo->Font.Style = frSetFontStyle(toInt32(value)); break;
    case 14: memo->Font.Color = toInt32(value); break;
    case 15: memo->Adjust = toInt32(value); break;
    default: break;
    }
}

void reportLookup(const std::string& name, TfrVariant& value)
{
    value = TfrVariant();
    if (const auto& lookup = frEngine().frParser->OnGetValue)
        lookup(name, value);
}

// NEWPAGE and NEWCOLUMN stay in the compiled op line as a bracketed name of
// their own, which acts on the band whose script runs when the line runs.
constexpr char kDeferred = '\x01';

// The engine's interpreter: script variables, FREESPACE, object properties,
// colours, then the report's values; NEWPAGE and NEWCOLUMN mark the band.
class TInterpretator : public TfrInterpretator {
public:
    void GetValue(const std::string& name, TfrVariant& value) override
    {
        value = TfrVariant(0);
        if (!name.empty() && name[0] == kDeferred) {
            if (TfrBand* band = frCur().CurBand) {
                if (name == std::string(1, kDeferred) + "NEWPAGE")
                    band->NewPageRequested = true;
                else
                    band->NewColumnRequested = true;
            }
            return;
        }
        const TfrEngine& e = frEngine();
        if (e.frVariables && e.frVariables->IndexOf(name) >= 0) {
            value = e.frVariables->GetVariable(name);
            return;
        }
        if (name == "FREESPACE") {
            const TfrPage* page = frCur().CurPage;
            value = TfrVariant(std::to_string(page ? page->CurBottomY - page->CurY : 0));
            return;
        }
        std::string word;
        TfrView* view = objectOf(name, word);
        if (!view) {
            reportLookup(name, value);
            return;
        }
        const int index = propertyIndex(word);
        if (index < 0) {
            if (!constantValue(word, value))
                reportLookup(name, value);
            return;
        }
        if (index >= kFirstMemoProperty && !dynamic_cast<TfrMemoView*>(view)) {
            reportLookup(name, value);
            return;
        }
        value = readProperty(*view, index);
    }

    void SetValue(const std::string& name, const TfrVariant& value) override
    {
        std::string word;
        TfrView* view = objectOf(name, word);
        const int index = propertyIndex(word);
        if (index < 0) {
            frEngine().frVariables->SetVariable(name, value);
            return;
        }
        // A property of an object the page does not have: nothing to change.
        if (!view)
            return;
        if (index >= kFirstMemoProperty && !dynamic_cast<TfrMemoView*>(view))
            return;
        writeProperty(*view, index, value);
    }

    void DoFunction(const std::string& name, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                    std::string& val) override
    {
        if (name == "NEWPAGE" || name == "NEWCOLUMN") {
            val = "[" + std::string(1, kDeferred) + name + "]";
            return;
        }
        val = "0";
        if (const auto& function = frEngine().frParser->OnFunction)
            function(name, p1, p2, p3, val);
    }
};

// ---- aggregates ---------------------------------------------------------------------

std::string trimmed(const TfrVariant& v)
{
    std::string s = v.toString();
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool isFooter(TfrBandType kind)
{
    switch (kind) {
    case btReportSummary: case btPageFooter: case btMasterFooter: case btDetailFooter: case btSubDetailFooter:
    case btGroupFooter: case btCrossFooter:
        return true;
    default:
        return false;
    }
}

std::string* storedLine(TfrStrings& lines, const std::string& key)
{
    for (std::string& line : lines)
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return &line;
    return nullptr;
}

std::string storedValue(TfrStrings& lines, const std::string& key)
{
    const std::string* line = storedLine(lines, key);
    return line ? line->substr(key.size() + 1) : std::string();
}

void store(TfrStrings& lines, const std::string& key, const std::string& value)
{
    if (std::string* line = storedLine(lines, key))
        *line = key + "=" + value;
    else
        lines.push_back(key + "=" + value);
}

double numberOf(const TfrVariant& expression)
{
    const TfrVariant v = frEngine().frParser->Calc(expression.toString());
    return v.isEmpty() ? 0 : v.toDouble();
}

enum Aggregate { agSum = 1, agMin = 2, agMax = 3, agAvg = 4, agCount = 5 };

} // namespace

std::unique_ptr<TfrInterpretator> frCreateInterpretator()
{
    return std::make_unique<TInterpretator>();
}

// Numbers pass between calls as locale-independent texts ("2.5"), since they
// go back into expressions.
void frAggregateFunction(int kind, const std::string& functionName, const TfrVariant& p1, const TfrVariant& p2,
                         const TfrVariant& p3, TfrVariant& val)
{
    TfrCurrentState& cur = frCur();
    TfrBand* aggregate = cur.AggrBand;
    val = TfrVariant("0");

    // The dataset form: a whole data-access dataset.
    TDataSet* dataSet = nullptr;
    TField* field = nullptr;
    try {
        if (kind == agCount)
            dataSet = frGetDataSet(trimmed(p1));
        else
            frGetDataSetAndField(trimmed(p1), dataSet, field);
    } catch (const EClassNotFound&) {
        dataSet = nullptr;
    }
    if (dataSet) {
        if (!aggregate || !aggregate->Visible)
            return;
        double minimum = 1e200, maximum = -1e200, sum = 0, count = 0;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            double x = 0;
            if (kind != agCount && field && !field->IsNull())
                x = frStrToFloat(field->AsString());
            minimum = std::min(minimum, x);
            maximum = std::max(maximum, x);
            sum += x;
            count += 1;
        }
        const double mean = count > 0 ? sum / count : 0;
        const double result[] = {0, sum, minimum, maximum, mean, count};
        val = TfrVariant(frFloatToStr(result[kind]));
        return;
    }

    // The band form: accumulated into the footer that is being expanded.
    std::string bandName = trimmed(p2);
    if (bandName.empty() && cur.CurBand && cur.CurBand->View)
        bandName = cur.CurBand->View->Name;
    const std::string flag = kind == agCount ? trimmed(p2) : trimmed(p3);
    if (!aggregate || !isFooter(aggregate->BandType))
        return;
    if (flag != "1" && !(cur.CurBand && cur.CurBand->Visible))
        return;
    std::string key = functionName + p1.toString();
    if (cur.CrossDrawing)
        key += aggregate->BandType == btCrossFooter ? "00" : std::to_string(cur.CurPage ? cur.CurPage->ColumnNo : 0);

    if (!aggregate->Visible) {
        if (!cur.CurBand || !cur.CurBand->View || !frSameText(cur.CurBand->View->Name, bandName))
            return;
        std::string s = storedValue(aggregate->Aggregates, key);
        if (!s.empty()) {
            if (s[0] == '1')
                return; // this record was counted already (the same call twice in the footer)
            s.erase(0, 1);
        }
        const double x = kind == agCount ? 0 : numberOf(p1);
        if (s.empty())
            s = kind == agMin ? "1e200" : kind == agMax ? "-1e200" : "0";
        double acc = frStrToFloat(s);
        switch (kind) {
        case agSum: case agAvg: acc += x; break;
        case agMin: acc = std::min(acc, x); break;
        case agMax: acc = std::max(acc, x); break;
        case agCount: acc += 1; break;
        default: break;
        }
        store(aggregate->Aggregates, key, "1" + frFloatToStr(acc));
        return;
    }

    std::string s = storedValue(aggregate->Aggregates, key);
    s = s.empty() ? std::string() : s.substr(1);
    if (kind == agAvg) {
        // Nothing accumulated, or no record counted: an empty text.
        if (s.empty() || aggregate->AggregateCount <= 0) {
            val = TfrVariant(std::string());
            return;
        }
        val = TfrVariant(frFloatToStr(frStrToFloat(s) / aggregate->AggregateCount));
        return;
    }
    val = TfrVariant(s);
}
