#include "report/fZALBReport.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Format.h"
#include "platform/RichText.h"
#include "platform/Translation.h"
#include "platform/UiLanguage.h"
#include "report/Frgettext.h"
#include "report/frepCorrelView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "reportengine/FR_Rich.h"
#include "study/ReportData.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

using zalb::format::format;
using zalb::format::formatDateTime;

constexpr const char* kReportName = "Monitoreo Ambulatorio de Presión Arterial";
constexpr double kHalfHour = 1.0 / 48;

std::string tr(const char* msgid)
{
    return zalb::translation::translate(msgid);
}

// A logo file as the picture object keeps it. JPEG files stay JPEG (and reach
// the PDF file as they are); icons and metafiles load as such; every other
// picture Qt reads (BMP, and PNG of any depth, with or without alpha) becomes
// a lossless bitmap laid on white, the letterhead's paper, so that no
// transparent pixel prints as the colour hidden under it.
void loadLogoPicture(TfrPicture& picture, std::string bytes)
{
    const TfrPictureKind kind = TfrPicture::DetectKind(bytes);
    if (kind == TfrPictureKind::Jpeg || kind == TfrPictureKind::Icon || kind == TfrPictureKind::Metafile) {
        picture.LoadFromData(kind, std::move(bytes));
        return;
    }
    QImage image;
    if (!image.loadFromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))) ||
        image.isNull())
        throw zalb::Failure("the logo is no picture that can be read");
    if (kind == TfrPictureKind::Bitmap && !image.hasAlphaChannel()) {
        picture.LoadFromData(kind, std::move(bytes));
        return;
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    if (!buffer.open(QIODevice::WriteOnly) || !flat.save(&buffer, "BMP"))
        throw zalb::Failure("the logo could not be turned into a bitmap");
    picture.LoadFromData(TfrPictureKind::Bitmap, bitmap.toStdString());
}

std::string trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// "%<width>.<decimals>f" with a '.' whatever the C locale; a value that is no
// finite number gives the empty text, so no "nan" or "inf" reaches a report.
std::string fixed(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return {};
    std::string text = zalb::format::formatFixed(value, decimals);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string config(const char* key)
{
    return zalbDatabase ? zalbDatabase->readConfigString(key) : std::string();
}

std::string hourMinute(TDateTime t)
{
    return formatDateTime("hh:nn", t);
}

struct PeriodSuffix {
    std::string_view suffix;
    TZALBAnalyzer* TZALBStudy::*analyzer;
};
constexpr std::array<PeriodSuffix, 4> kPeriods = {{
    {"Total", &TZALBStudy::totalAnalyzer},
    {"Awake", &TZALBStudy::awakeAnalyzer},
    {"Asleep", &TZALBStudy::asleepAnalyzer},
    {"Extra", &TZALBStudy::specialAnalyzer},
}};

// The analysis of a period suffix, or none for another text.
const TZALBAnalyzer* periodOf(const TZALBStudy& study, std::string_view suffix)
{
    for (const PeriodSuffix& p : kPeriods)
        if (p.suffix == suffix)
            return study.*p.analyzer;
    return nullptr;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

struct StatisticName {
    int variable = 0;
    std::string_view statistic;
    std::string_view suffix;
};

// variable prefix + statistic + period suffix ("pamSdAsleep").
bool readStatisticName(std::string_view name, StatisticName& out)
{
    static constexpr std::array<std::pair<std::string_view, int>, 6> variables = {{
        {"sys", TZALBAnalyzer::PS},
        {"dia", TZALBAnalyzer::PD},
        {"pam", TZALBAnalyzer::PAM},
        {"fc", TZALBAnalyzer::FC},
        {"pp", TZALBAnalyzer::PP},
        {"dp", TZALBAnalyzer::DP},
    }};
    static constexpr std::array<std::string_view, 4> statistics = {"Max", "Min", "Mean", "Sd"};
    for (const auto& [prefix, variable] : variables) {
        if (!startsWith(name, prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        for (const std::string_view statistic : statistics) {
            if (!startsWith(rest, statistic))
                continue;
            const std::string_view suffix = rest.substr(statistic.size());
            for (const PeriodSuffix& p : kPeriods)
                if (p.suffix == suffix) {
                    out = {variable, statistic, suffix};
                    return true;
                }
        }
    }
    return false;
}

std::string statistic(const TZALBAnalyzer& period, const StatisticName& n)
{
    // A period without valid measurements has no extremes, mean or spread.
    if (period.valid <= 0)
        return {};
    const TZALBAnalyzer::StatStruct& s = period.stats[static_cast<std::size_t>(n.variable)];
    if (n.statistic == "Max")
        return format("%d - (%s)", s.maxValue(), hourMinute(s.maxTime).c_str());
    if (n.statistic == "Min")
        return format("%d - (%s)", s.minValue(), hourMinute(s.minTime).c_str());
    if (n.statistic == "Mean")
        return format("%d", s.mean);
    const std::string sd = fixed(s.sd, 3, 2);
    return sd.empty() ? sd : "+/- " + sd;
}

// "<percent>% > <thresholds>" of a load count over the period's valid count.
std::string load(const TZALBAnalyzer& period, std::int32_t count, const std::string& thresholds)
{
    if (period.valid <= 0)
        return {};
    const std::string percent = fixed(count * 100.0 / period.valid, 3, 0);
    return percent.empty() ? percent : percent + "% > " + thresholds;
}

// The four-character threshold field as the study stores it.
std::string thresholdText(const char* text)
{
    return std::string(text, strnlen(text, 4));
}

std::string lapseTime(TDateTime duration)
{
    if (!std::isfinite(duration) || duration < 0)
        return {};
    const long long seconds = std::llround(duration * 86400.0);
    const long long hours = seconds / 3600, minutes = seconds % 3600 / 60;
    if (seconds >= 86400)
        return format("%lld hs. %02lld min.", hours, minutes);
    return format(" %02lld hs. %02lld min.", hours, minutes);
}

bool dipKnown(const TZALBStudy& study)
{
    return study.totalAnalyzer && study.awakeAnalyzer && study.asleepAnalyzer && study.awakeAnalyzer->valid > 0 &&
           study.asleepAnalyzer->valid > 0 && std::isfinite(study.totalAnalyzer->stats[TZALBAnalyzer::PS].vrta);
}

const char* dipClass(double vrta)
{
    if (vrta < 0)
        return "Riser";
    if (vrta < 10)
        return "Non Dipper";
    if (vrta < 20)
        return "Dipper";
    return "Over Dipper";
}

// The histogram and correlation texts, translated when the object is entered.
struct ColumnText {
    std::string_view name;
    const char* column;
    const char* text;
};
constexpr std::array<ColumnText, 6> kHistogramVariables = {{
    {"PS", "PS", N_("Presión Sistólica")},
    {"PD", "PD", N_("Presión Diastólica")},
    {"FC", "FC", N_("Frecuencia Cardíaca")},
    {"PAM", "PAM", N_("Presión Arterial Media")},
    {"PP", "PP", N_("Presión de Pulso")},
    {"DP", "DP", N_("Doble Producto")},
}};
struct PeriodText {
    std::string_view name;
    std::uint8_t code;
    const char* text;
};
constexpr std::array<PeriodText, 4> kHistogramPeriods = {{
    {"All", 0, N_("Completo")},
    {"Awake", 2, N_("Vigilia")},
    {"Asleep", 1, N_("Sueño")},
    {"Extra", 3, N_("Especial")},
}};
constexpr std::array<PeriodText, 4> kCorrelPeriods = {{
    {"All", 0, N_("Completo")},
    {"Dia", 2, N_("Vigilia")},
    {"Noc", 1, N_("Sueño")},
    {"Esp", 3, N_("Especial")},
}};
struct CorrelPair {
    std::string_view name;
    const char *x, *y;
    double xMin, xMax, yMin, yMax;
};
constexpr std::array<CorrelPair, 3> kCorrelPairs = {{
    {"PdFc", "PD", "FC", 0, 250, 30, 180},
    {"PsFc", "PS", "FC", 50, 300, 0, 250},
    {"PsPd", "PS", "PD", 50, 300, 0, 250},
}};
struct SeriesChart {
    std::string_view name;
    const char* column;
    std::int32_t color;
    double max;
    bool thresholds;
};
constexpr std::int32_t clBlack = 0x000000, clBlue = 0xFF0000, clGreen = 0x008000;
constexpr std::array<SeriesChart, 6> kSeriesCharts = {{
    {"PSGraphic", "PS", clBlue, 200, true},
    {"PDGraphic", "PD", clBlack, 200, true},
    {"FCGraphic", "FC", clBlack, 200, false},
    {"RURGraphic", "PAM", clBlack, 200, false},
    {"PPGraphic", "PP", clGreen, 200, false},
    {"DPGraphic", "DP", clGreen, 20000, false},
}};

// Restores the catalogue's language and domain when the preparation ends.
class LanguageScope {
public:
    LanguageScope(const std::string& language, const std::string& domain)
        : language_(zalb::translation::language())
    {
        zalb::translation::setLanguage(language);
        domain_ = zalb::translation::switchDomain(domain);
    }
    ~LanguageScope()
    {
        zalb::translation::switchDomain(domain_);
        zalb::translation::setLanguage(language_);
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    std::string language_;
    std::string domain_;
};

// The configured report language, else the system's when ZALB has it, else English.
std::string reportLanguage()
{
    std::string language = config("language/report");
    if (language.empty())
        language = zalb::uilanguage::supportedOrEnglish(zalb::uilanguage::systemUiLanguage());
    return language;
}

} // namespace

// ---- the form ---------------------------------------------------------------------

TFormZALBReport::TFormZALBReport(TfrComponent* owner)
    : TfrForm(TfrFormKind::Form, "FormZALBReport", owner, "TFormZALBReport")
{
    dataSummaryHolder = std::make_unique<TfrUserDataset>(this, "dataSummary");
    dataEventHolder = std::make_unique<TfrUserDataset>(this, "dataEvent");
    reportHolder = std::make_unique<TfrReport>(this, "report");
    dataSummary = dataSummaryHolder.get();
    dataEvent = dataEventHolder.get();
    report = reportHolder.get();

    dataSummary->OnFirst = [this](TfrDataset*) { summaryRecord = true; };
    dataSummary->OnNext = [this](TfrDataset*) { summaryRecord = false; };
    dataSummary->OnCheckEOF = [this](TfrDataset*, bool& eof) { eof = !summaryRecord; };
    dataEvent->OnFirst = [this](TfrDataset*) {
        eventIndex = 0;
        skipExcluded();
    };
    dataEvent->OnNext = [this](TfrDataset*) {
        ++eventIndex;
        skipExcluded();
    };
    dataEvent->OnCheckEOF = [this](TfrDataset*, bool& eof) {
        const TSignal* signal = study ? study->getSignal() : nullptr;
        eof = !signal || eventIndex >= signal->size();
    };

    report->StoreInDFM = true;
    report->OnGetValue = [this](const std::string& name, TfrVariant& v) { reportGetValue(name, v); };
    report->OnEnterRect = [this](TfrStrings& memo, TfrView* view) { reportEnterRect(memo, view); };

    // The form property "ReportForm": its version, then the template's length and bytes.
    const std::string body = zalbReportTemplate();
    TfrStream property;
    property.WriteI32(23);
    property.WriteI32(static_cast<std::int32_t>(body.size()));
    property.WriteBytes(body);
    property.Seek(0);
    report->ReadBinaryData(property);
    report->Title = tr("Informe ") + kReportName;
}

TFormZALBReport::~TFormZALBReport()
{
    // The report goes first: its bands may still refer to the datasets.
    reportHolder.reset();
    dataEventHolder.reset();
    dataSummaryHolder.reset();
}

void TFormZALBReport::skipExcluded()
{
    const TSignal* signal = study ? study->getSignal() : nullptr;
    if (!printExcluded || !signal)
        return;
    while (eventIndex < signal->size() && signal->getValue("Rejected", eventIndex) > 0)
        ++eventIndex;
}

void TFormZALBReport::readOptions(TZALBStudy* s)
{
    TZALBReportData* data = s ? s->getReportData() : nullptr;
    const auto option = [data](const char* key) {
        if (!data)
            return false;
        const std::string v = data->getOption(key);
        return v.size() == 4 && std::equal(v.begin(), v.end(), "true",
                                            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    printZALBGraphic = option("printZALBGraphic");
    printDataTable = option("printDataTable");
    printSeriesGraphic = option("printSeriesGraphic");
    printStatistics = option("printStatistics");
    printHistogramGraphic = option("printHistogramGraphic");
    printCorrelationGraphic = option("printCorrelationGraphic");
    printExcluded = option("printExcluded");
}

namespace {

TfrView& findObject(TfrReport& report, const std::string& name)
{
    TfrView* view = report.FindObject(name);
    if (!view)
        throw zalb::Failure("the study report template has no object \"" + name + "\"");
    return *view;
}

void hide(TfrReport& report, const std::string& name)
{
    findObject(report, name).Visible = 0;
}

} // namespace

void TFormZALBReport::replaceMemo(std::size_t pageIndex, const std::string& memoName, const char* className,
                                  const std::string& viewName)
{
    TfrView& memo = findObject(*report, memoName);
    memo.Visible = 0;
    std::unique_ptr<TfrView> view = frCreateObject(gtAddIn, className);
    if (!view)
        throw zalb::Failure(std::string("no report object class ") + className);
    view->Name = viewName;
    view->SetBounds(memo.Left, memo.Top, memo.Width, memo.Height);
    view->FrameTyp = memo.FrameTyp;
    view->FrameWidth = memo.FrameWidth;
    view->FrameColor = memo.FrameColor;
    report->Pages[pageIndex].Objects.push_back(std::move(view));
}

void TFormZALBReport::configurePages()
{
    std::size_t p = 1; // the summary page always stays
    const auto keepOrDelete = [&](bool keep, const std::function<void()>& configure) {
        if (!keep) {
            report->Pages.Delete(p);
            return;
        }
        configure();
        ++p;
    };

    keepOrDelete(printZALBGraphic || printDataTable, [&] {
        if (printZALBGraphic)
            replaceMemo(p, "memoZALBGraphic", TfrZALBView::kClassName, "ZALBGraphic");
        else
            hide(*report, "bandZALBGraphic");
        if (!printDataTable) {
            hide(*report, "bandData");
            hide(*report, "CabeceraMaestra1");
        }
    });
    keepOrDelete(printSeriesGraphic, [&] {
        for (const char* x : {"PS", "PD", "FC", "RUR", "PP", "DP"})
            replaceMemo(p, std::string("memo") + x + "Graphic", TfrSeriesView::kClassName, std::string(x) + "Graphic");
    });
    keepOrDelete(printStatistics, [&] {
        const TZALBAnalyzer* special = study ? study->specialAnalyzer : nullptr;
        if (!special || special->valid + special->rejected == 0)
            hide(*report, "bandStatistics2");
    });
    keepOrDelete(printHistogramGraphic, [&] {
        for (const PeriodText& period : kHistogramPeriods)
            for (const ColumnText& v : kHistogramVariables) {
                const std::string name = std::string(v.name) + "Histo" + std::string(period.name);
                replaceMemo(p, "memo" + name, TfrHistogramView::kClassName, name);
            }
    });
    keepOrDelete(printCorrelationGraphic, [&] {
        for (const PeriodText& period : kCorrelPeriods)
            for (const CorrelPair& pair : kCorrelPairs) {
                const std::string name = std::string(pair.name) + std::string(period.name);
                replaceMemo(p, "mmCorrel" + name, TfrCorrelView::kClassName, "Correl" + name);
            }
    });
}

void TFormZALBReport::prepareStudyReport(TZALBStudy* s)
{
    study = s;
    if (!study)
        throw zalb::Failure("no study to report");
    if (!study->totalAnalyzer || !study->awakeAnalyzer || !study->asleepAnalyzer || !study->specialAnalyzer)
        study->update();
    readOptions(study);
    configurePages();

    LanguageScope scope(reportLanguage(), zalb::translation::reportDomain);
    translateReport(*report);
    histogramAxisTops.clear();
    report->PrepareReport();
}

void TFormZALBReport::prepareAgain()
{
    if (!study)
        throw zalb::Failure("no study to report");
    LanguageScope scope(reportLanguage(), zalb::translation::reportDomain);
    histogramAxisTops.clear();
    report->PrepareReport();
}

// ---- values -------------------------------------------------------------------------

void TFormZALBReport::reportGetValue(const std::string& name, TfrVariant& v)
{
    v = TfrVariant(value(name));
}

std::string TFormZALBReport::value(const std::string& name)
{
    if (name == "REPORT_NAME")
        return kReportName;
    if (!study)
        return {};
    if (TZALBReportData* data = study->getReportData(); data && data->hasUserData(name.c_str()))
        return data->getUserData(name.c_str());

    const bool questionMarks =
        name == "PAGE#" || name == "DATE" || name == "studyDateTime" || name == "recordingDateTime";
    try {
        if (name.find("demo/") != std::string::npos) {
            const std::string text = trim(study->getProperty(name.substr(5).c_str()));
            return text.empty() ? "---" : text;
        }
        return computedValue(name);
    } catch (const std::exception&) {
        return questionMarks ? "???" : "";
    }
}

std::string TFormZALBReport::computedValue(const std::string& name)
{
    const TSignal* signal = study->getSignal();
    const int n = signal ? signal->size() : 0;
    const auto t = [signal](int i) { return signal->getTime(i); };
    const auto stampDate = [](const char* stamp) -> std::string {
        TDateTime value = 0;
        if (!zalb::format::readStamp(stamp, value))
            return "???";
        return formatDateTime("dd/mm/yyyy", value);
    };

    if (name == "PAGE#")
        return format("%d", pageCounter++);
    if (name == "DATE")
        return formatDateTime("dd/mm/yyyy", zalb::datetime::now());
    if (name == "studyDateTime")
        return stampDate(study->getStudyDateTime());
    if (name == "recordingDateTime")
        return stampDate(study->getRecordingDateTime());
    if (name == "institution/name")
        return config("institution/name");
    if (name == "institution/department")
        return config("institution/department");
    if (name == "institution/data")
        return config("institution/data[0]") + "\n" + config("institution/data[1]");

    const bool sampled = n > 0;
    if (name == "iniDateTime")
        return sampled ? formatDateTime("dd/mm/yyyy hh:nn", t(0)) : "";
    if (name == "endDateTime")
        return sampled ? formatDateTime("dd/mm/yyyy hh:nn", t(n - 1)) : "";
    if (name == "lapseTime")
        return sampled ? lapseTime(t(n - 1) - t(0)) : "";
    if (name == "intervalTotal")
        return sampled ? "[" + hourMinute(t(0)) + " - " + hourMinute(t(n - 1)) + "]" : "";
    if (name == "intervalAwake")
        return sampled ? "[" + hourMinute(t(0)) + " - " + study->getSleepTime() + "]-[" + study->getWakeupTime() +
                             " - " + hourMinute(t(n - 1)) + "]"
                       : "";
    if (name == "intervalAsleep")
        return std::string("[") + study->getSleepTime() + " - " + study->getWakeupTime() + "]";
    if (name == "intervalExtra")
        return std::string("[") + study->getSpecialTimeInit() + " - " + study->getSpecialTimeEnd() + "]";

    const bool current = sampled && eventIndex >= 0 && eventIndex < n;
    if (name == "event")
        return format("%d", eventIndex + 1);
    if (name == "evDate")
        return current ? formatDateTime("dd/mm/yyyy", t(eventIndex)) : "";
    if (name == "evTime")
        return current ? hourMinute(t(eventIndex)) : "";
    static constexpr std::array<std::pair<std::string_view, const char*>, 6> eventColumns = {{
        {"evPA", "PA"}, {"evFC", "FC"}, {"evPAM", "PAM"}, {"evPP", "PP"}, {"evDP", "DP"}, {"evObs", "Note"},
    }};
    for (const auto& [variable, column] : eventColumns)
        if (name == variable)
            return current ? signal->getText(column, eventIndex) : "";
    if (name == "evReject")
        return current && signal->getValue("Rejected", eventIndex) > 0 ? std::string(70, '=') : "";

    if (startsWith(name, "evVal") || startsWith(name, "evPer")) {
        const TZALBAnalyzer* period = periodOf(*study, std::string_view(name).substr(5));
        if (!period)
            return {};
        const std::int32_t all = period->valid + period->rejected;
        if (name[2] == 'V')
            return format("%3d /%3d", period->valid, all);
        return all > 0 ? fixed(period->valid * 100.0 / all, 3, 2) : "";
    }
    if (startsWith(name, "loadSys") || startsWith(name, "loadDia")) {
        const bool sys = name[4] == 'S';
        const std::string_view suffix = std::string_view(name).substr(7);
        const TZALBAnalyzer* period = suffix == "Extra" ? nullptr : periodOf(*study, suffix);
        if (!period)
            return {};
        const std::string awake = thresholdText(sys ? study->getAwakePS() : study->getAwakePD());
        const std::string asleep = thresholdText(sys ? study->getAsleepPS() : study->getAsleepPD());
        const std::string thresholds =
            suffix == "Total" ? awake + " /" + asleep : suffix == "Awake" ? awake : asleep;
        return load(*period, sys ? period->loadPS : period->loadPD, thresholds);
    }

    static constexpr std::array<std::string_view, 6> dipNames = {"VRTA", "VRTA_Label", "riser",
                                                                 "non-dipper", "dipper", "over-dipper"};
    for (const std::string_view dipName : dipNames) {
        if (name != dipName)
            continue;
        // The dip needs both parts of the day.
        if (!dipKnown(*study))
            return {};
        const double vrta = study->totalAnalyzer->stats[TZALBAnalyzer::PS].vrta;
        if (name == "VRTA")
            return fixed(vrta, 4, 2) + "%";
        if (name == "VRTA_Label")
            return dipClass(vrta);
        const bool mark = name == "riser"        ? vrta < 0
                          : name == "non-dipper" ? vrta >= 0 && vrta < 10
                          : name == "dipper"     ? vrta >= 10 && vrta < 20
                                                 : vrta >= 20;
        return mark ? "x" : "--";
    }

    StatisticName stat;
    if (readStatisticName(name, stat)) {
        const TZALBAnalyzer* period = periodOf(*study, stat.suffix);
        return period ? statistic(*period, stat) : "";
    }
    return {};
}

// ---- object entry -------------------------------------------------------------------

void TFormZALBReport::reportEnterRect(TfrStrings& /*memo*/, TfrView* view)
{
    if (!view)
        return;
    if (view->Name == "PictureLogo") {
        loadLogo(view);
        return;
    }
    if (view->Name == "RichTextConclusion") {
        if (auto* rich = dynamic_cast<TfrRichView*>(view)) {
            // The conclusion prints as written, brackets included.
            rich->KeepExpressions = true;
            if (!rich->RichEdit)
                rich->RichEdit = std::make_unique<QTextDocument>();
            zalb::richtext::loadRtf(*rich->RichEdit, study ? study->getProperty("conclusions") : "");
        }
        return;
    }
    enterChart(view);
}

void TFormZALBReport::loadLogo(TfrView* view)
{
    auto* picture = dynamic_cast<TfrPictureView*>(view);
    const std::string path = config("institution/logo");
    if (!picture || path.empty())
        return;
    try {
        loadLogoPicture(picture->Picture, zalb::readFile(path));
        picture->Visible = -1;
    } catch (const std::exception&) {
        picture->Picture.Clear();
        picture->Visible = 0;
        if (onWarning)
            onWarning(tr("Advertencia: no se pudo abrir el archivo con el logo de la institucion : ") + path);
    }
}

void TFormZALBReport::enterChart(TfrView* view)
{
    const std::string& name = view->Name;
    const int kind = chartKinds.Of(*view);
    if (kind == 0) {
        auto* main = &ChartKinds::As<0>(*view);
        if (name != "ZALBGraphic")
            return;
        main->setStudy(study);
        main->setValueLimits(0, 203);
        main->setScaleInterval(kHalfHour, 10);
        main->setViewStyle(viewStyle);
        main->copyStudyData();
        return;
    }
    if (kind == 1) {
        auto* series = &ChartKinds::As<1>(*view);
        for (const SeriesChart& chart : kSeriesCharts) {
            if (name != chart.name)
                continue;
            series->setStudy(study);
            series->setValueLimits(0, chart.max);
            series->setScaleInterval(kHalfHour, 10);
            series->AddSeries(chart.column, chart.color, true);
            if (!chart.thresholds)
                series->setMeanVisible(false);
            series->setNumberFormat("0");
            series->copyStudyData();
        }
        return;
    }
    if (kind == 2) {
        auto* histogram = &ChartKinds::As<2>(*view);
        for (const ColumnText& v : kHistogramVariables)
            for (const PeriodText& period : kHistogramPeriods) {
                if (name != std::string(v.name) + "Histo" + std::string(period.name))
                    continue;
                histogram->setStudy(study);
                const std::pair<int, int> size{histogram->Width, histogram->Height};
                auto axis = histogramAxisTops.find(size);
                if (axis == histogramAxisTops.end())
                    axis = histogramAxisTops
                               .emplace(size, TfrHistogramView::sharedPercentTop(*study, size.first, size.second, 46))
                               .first;
                histogram->setValueLimits(0, 200, 0, axis->second);
                histogram->setScaleInterval(kHalfHour, 10);
                histogram->AddSeries(v.column, clGreen, true);
                histogram->setNumberFormat("0");
                if (period.code != 0)
                    histogram->setRange(period.code);
                const bool extra = period.name == "Extra";
                const char* text = extra && v.name == "PAM"  ? N_("Presión Arterial")
                                   : extra && v.name == "PP" ? N_("Presión de pulso")
                                                             : v.text;
                histogram->setTitle(tr(text) + " " + tr(period.text));
                histogram->copyStudyData();
                return;
            }
        return;
    }
    if (kind == 3) {
        auto* correl = &ChartKinds::As<3>(*view);
        for (const CorrelPair& pair : kCorrelPairs)
            for (const PeriodText& period : kCorrelPeriods) {
                if (name != "Correl" + std::string(pair.name) + std::string(period.name))
                    continue;
                correl->setStudy(study);
                correl->setValueLimits(pair.xMin, pair.xMax, pair.yMin, pair.yMax);
                correl->setScaleInterval(10, 10);
                correl->AddSeries(pair.x, pair.y, clGreen, true);
                correl->setNumberFormat("0");
                correl->setRange(period.code);
                correl->setTitle(tr(period.text));
                correl->copyStudyData();
                return;
            }
    }
}
