#include "report/ZALBReportTemplate.h"

#include "reportengine/FR_Class.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_State.h"
#include "reportengine/Fr_utils.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Text roles: font and alignment.
enum class Role {
    Title,        // section title, Verdana 12 italic
    Caption,      // caption beside a value, Verdana 9 italic
    Value,        // value beside a caption, Arial 9
    Heading,      // table column heading, Verdana 10, centred
    DataHeading,  // data-table heading, Verdana 8 italic, centred
    RowCaption,   // table row caption, Verdana 9
    StatValue,    // statistics value, Arial 8, right
    CountValue,   // counts-table value, Arial 9, left
    SummaryValue, // summary-table value, Arial 8, centred both ways
    Mark,         // check mark, Arial 8, centred
    EventValue,   // data-table value, Arial 8
    EventCentred, // data-table value, Arial 8, centred
    PageLeft,     // page header, Verdana 9 italic
    PageRight,    // page header, Verdana 9 italic, right
    Footer,       // page number, Arial 9 italic, right
    TablePeriod,  // statistics-table caption, Verdana 10 italic
    Box,          // framed box without text
};

constexpr int kLeft = 0, kRight = 1, kCentre = 2, kMiddle = 8;

struct Style {
    const char* font;
    int size;
    bool italic;
    int adjust;
};

Style styleOf(Role role)
{
    switch (role) {
    case Role::Title: return {"Verdana", 12, true, kLeft};
    case Role::Caption: return {"Verdana", 9, true, kLeft};
    case Role::Value: return {"Arial", 9, false, kLeft};
    case Role::Heading: return {"Verdana", 10, false, kCentre};
    case Role::DataHeading: return {"Verdana", 8, true, kCentre};
    case Role::RowCaption: return {"Verdana", 9, false, kLeft};
    case Role::StatValue: return {"Arial", 8, false, kRight};
    case Role::CountValue: return {"Arial", 9, false, kLeft};
    case Role::SummaryValue: return {"Arial", 8, false, kCentre | kMiddle};
    case Role::Mark: return {"Arial", 8, false, kCentre};
    case Role::EventValue: return {"Arial", 8, false, kLeft};
    case Role::EventCentred: return {"Arial", 8, false, kCentre};
    case Role::PageLeft: return {"Verdana", 9, true, kLeft};
    case Role::PageRight: return {"Verdana", 9, true, kRight};
    case Role::Footer: return {"Arial", 9, true, kRight};
    case Role::TablePeriod: return {"Verdana", 10, true, kLeft};
    case Role::Box: return {"Arial", 9, false, kLeft};
    }
    return {"Arial", 9, false, kLeft};
}

class Builder {
public:
    explicit Builder(TfrReport& report) : report_(report) {}

    void page(int left, int columns)
    {
        TfrPage& p = report_.Pages.Add();
        p.PaperSize = 9;
        p.PaperWidth = 2100;
        p.PaperHeight = 2970;
        p.Orientation = 0;
        p.Margins = {left, 36, 36, 36};
        p.MarginsEnabled = -1;
        p.PrintOnPreviousPage = 0;
        p.ColumnCount = columns;
        p.ColumnGap = 0;
        page_ = &p;
    }

    void band(const char* name, TfrBandType type, int top, int height, const char* dataset = "",
              int flags = 0x0030)
    {
        auto b = std::make_unique<TfrBandView>();
        b->SetBandType(type);
        b->SetBounds(0, top, 752, height);
        b->Flags = static_cast<std::uint16_t>(flags);
        b->FormatString = dataset;
        b->Name = name;
        add(std::move(b));
    }

    TfrMemoView& text(int x, int y, int w, int h, std::vector<std::string> lines, Role role, int flags = 0x0003,
                      std::string name = {})
    {
        const Style s = styleOf(role);
        auto m = std::make_unique<TfrMemoView>();
        m->SetBounds(x, y, w, h);
        m->Memo = std::move(lines);
        m->Flags = static_cast<std::uint16_t>(flags);
        m->Font.Name = s.font;
        m->Font.Size = s.size;
        m->Font.Style = TfrFontStyles{};
        m->Font.Style.Italic = s.italic;
        m->Font.Color = 0;
        m->Font.Charset = 0;
        m->Adjust = s.adjust;
        m->FillColor = clNone;
        m->FrameTyp = 0;
        m->Format = 0;
        m->Name = name.empty() ? "Memo" + std::to_string(++memos_) : std::move(name);
        TfrMemoView& ref = *m;
        add(std::move(m));
        return ref;
    }

    TfrMemoView& text(int x, int y, int w, int h, const std::string& line, Role role, int flags = 0x0003)
    {
        return text(x, y, w, h, std::vector<std::string>{line}, role, flags);
    }
    TfrMemoView& text(int x, int y, int w, int h, const char* line, Role role, int flags = 0x0003)
    {
        return text(x, y, w, h, std::vector<std::string>{line}, role, flags);
    }

    // A framed box: a text object with no text.
    TfrMemoView& box(int x, int y, int w, int h, std::int32_t frameColor = 0, std::int32_t fill = clNone)
    {
        TfrMemoView& m = text(x, y, w, h, std::vector<std::string>{}, Role::Box);
        m.FrameTyp = frbLeft | frbTop | frbRight | frbBottom;
        m.FrameColor = frameColor;
        m.FillColor = fill;
        return m;
    }

    // A placeholder that the form covers with a chart object.
    void placeholder(const std::string& name, int x, int y, int w, int h)
    {
        text(x, y, w, h, std::vector<std::string>{}, Role::Box, 0x0003, name);
    }

    void hline(int x1, int x2, int y, float width = 1)
    {
        auto l = std::make_unique<TfrLineView>();
        l->SetBounds(x1, y, x2 - x1, 0);
        l->FrameTyp = frbTop; // drawn along its top, as a horizontal line is
        l->FrameWidth = width;
        l->FrameColor = 0;
        l->Name = "Line" + std::to_string(++lines_);
        add(std::move(l));
    }

    void vline(int x, int y1, int y2)
    {
        auto l = std::make_unique<TfrLineView>();
        l->SetBounds(x, y1, 0, y2 - y1);
        l->FrameColor = 0;
        l->Name = "Line" + std::to_string(++lines_);
        add(std::move(l));
    }

    void picture(const char* name, int x, int y, int w, int h)
    {
        auto p = std::make_unique<TfrPictureView>();
        p->SetBounds(x, y, w, h);
        p->Flags = 0x0005;
        p->Name = name;
        add(std::move(p));
    }

    void rich(const char* name, int x, int y, int w, int h)
    {
        auto r = std::make_unique<TfrRichView>();
        r->SetBounds(x, y, w, h);
        r->Name = name;
        add(std::move(r));
    }

private:
    void add(std::unique_ptr<TfrView> view) { page_->Objects.push_back(std::move(view)); }

    TfrReport& report_;
    TfrPage* page_ = nullptr;
    int memos_ = 0;
    int lines_ = 0;
};

// Header of pages 1 to 5 and footer of every page.
void pageHeader(Builder& b, const char* band, int height = 40)
{
    b.band(band, btPageHeader, 12, height);
    b.text(76, 24, 284, 16, "[REPORT_NAME]", Role::PageLeft);
    b.text(364, 24, 348, 16, "Estudio: [demo/patient/name] [demo/patient/surname]  -  [recordingDateTime]",
           Role::PageRight);
    b.hline(76, 712, 44);
}

void pageFooter(Builder& b, const char* band, int top = 1040)
{
    b.band(band, btPageFooter, top, 24);
    b.hline(76, 712, top + 4);
    b.text(612, top + 6, 96, 16, "Hoja [PAGE#]", Role::Footer).Visible = 0;
}

void captionValue(Builder& b, int y, int x, int captionWidth, const char* caption, int valueWidth,
                  const char* value)
{
    b.text(x, y, captionWidth, 16, caption, Role::Caption);
    b.text(x + captionWidth + 4, y, valueWidth, 16, value, Role::Value);
}

constexpr std::array<const char*, 4> kSuffixes = {"Total", "Awake", "Asleep", "Extra"};
constexpr std::array<const char*, 4> kPeriodCaptions = {"Total", "Vigilia", "Sueño", "Especial"};

void summaryPage(Builder& b)
{
    b.page(72, 1);
    // The letterhead.
    b.band("ReportTitle1", btReportTitle, 8, 140);
    b.box(76, 12, 640, 124, clWhite, clWhite);
    b.picture("PictureLogo", 80, 20, 108, 108);
    b.text(196, 24, 512, 28, "[institution/name]", Role::Title, 0x0001).Font.Size = 18;
    TfrMemoView& department = b.text(196, 60, 512, 24, "[institution/department]", Role::Title, 0x0001);
    department.Font.Style.Italic = false;
    department.Font.Style.Bold = true;
    TfrMemoView& data = b.text(196, 92, 512, 32, "[institution/data]", Role::Value);
    data.Font.Name = "Verdana";
    data.Font.Size = 10;
    b.hline(76, 716, 16);
    b.hline(76, 716, 140);

    b.band("bandSummary", btMasterData, 140, 828, "dataSummary");
    b.text(76, 148, 636, 20, "[REPORT_NAME]", Role::Title);
    b.hline(76, 716, 172, 3);
    captionValue(b, 180, 76, 64, "Paciente", 300, "[demo/patient/name] [demo/patient/surname]");
    captionValue(b, 180, 452, 56, "Fecha", 200, "[recordingDateTime]");
    captionValue(b, 200, 76, 44, "Sexo", 76, "[demo/patient/gender]");
    captionValue(b, 200, 204, 44, "Edad", 52, "[demo/patient/age]");
    captionValue(b, 200, 308, 52, "Peso", 64, "[demo/patient/weight]");
    captionValue(b, 200, 432, 64, "Estatura", 212, "[demo/patient/height]");
    captionValue(b, 220, 76, 128, "N° historia clínica", 160, "[demo/patient/hospitalID]");
    captionValue(b, 220, 372, 128, "Cobertura Médica", 208, "[demo/patient/socialSecurity]");
    captionValue(b, 240, 76, 72, "Dirección", 300, "[demo/patient/address]");
    captionValue(b, 240, 456, 72, "Localidad", 180, "[demo/patient/city]");
    captionValue(b, 260, 76, 72, "Teléfono", 300, "[demo/patient/phoneNumber]");
    captionValue(b, 260, 456, 72, "Provincia", 180, "[demo/patient/state]");
    b.hline(76, 716, 284);
    captionValue(b, 292, 76, 120, "Doctor", 512, "[demo/doctorName]");
    captionValue(b, 312, 76, 120, "Referido por", 512, "[demo/referringDoctorName]");
    b.hline(76, 716, 336);
    captionValue(b, 344, 76, 128, "Fecha del estudio", 200, "[recordingDateTime]");
    captionValue(b, 364, 76, 124, "Primer medición", 100, "[iniDateTime]");
    captionValue(b, 364, 308, 124, "Ultima medición", 100, "[endDateTime]");
    captionValue(b, 364, 540, 64, "Duración", 104, "[lapseTime]");
    b.hline(76, 716, 389, 3);

    const std::array<std::pair<const char*, const char*>, 3> boxes = {{
        {"Indicación/motivo", "[demo/indication]"},
        {"Medicación/tratamiento", "[demo/treatment]"},
        {"Observaciones", "[demo/comments]"},
    }};
    int y = 395;
    for (const auto& [caption, value] : boxes) {
        b.box(76, y, 636, 60);
        b.text(80, y + 2, 300, 16, caption, Role::Caption);
        b.hline(80, 280, y + 19);
        b.text(84, y + 22, 616, 34, value, Role::Value);
        y += 65;
    }

    // The summary table: counts and extremes per period.
    b.box(76, 592, 636, 98);
    b.text(80, 603, 64, 16, "Resumen", Role::Caption);
    b.text(148, 603, 76, 16, "Muestras", Role::Heading);
    const std::array<std::pair<const char*, std::array<int, 3>>, 3> groups = {{
        {"Sístole", {224, 306, 388}},
        {"Diástole", {388, 469, 551}},
        {"Frec.Card.", {551, 631, 712}},
    }};
    for (const auto& [caption, x] : groups) {
        b.text(x[0], 594, x[2] - x[0], 16, caption, Role::Heading);
        b.text(x[0], 611, x[1] - x[0], 16, "Máxima", Role::Heading);
        b.text(x[1], 611, x[2] - x[1], 16, "Mínima", Role::Heading);
    }
    for (const int x : {148, 224, 388, 551})
        b.vline(x, 592, 690);
    b.hline(224, 712, 610);
    b.hline(76, 712, 627);
    for (const int ry : {643, 658, 673})
        b.hline(76, 712, ry);
    const std::array<int, 8> cells = {148, 224, 306, 388, 469, 551, 631, 712};
    const std::array<const char*, 7> names = {"evVal", "sysMax", "sysMin", "diaMax", "diaMin", "fcMax", "fcMin"};
    for (std::size_t r = 0; r < kSuffixes.size(); ++r) {
        const int ry = 629 + static_cast<int>(r) * 15;
        b.text(80, ry, 64, 14, kPeriodCaptions[r], Role::RowCaption);
        for (std::size_t c = 0; c < names.size(); ++c)
            b.text(cells[c], ry, cells[c + 1] - cells[c], 14,
                   "[" + std::string(names[c]) + kSuffixes[r] + "]", Role::SummaryValue);
    }

    b.box(76, 696, 636, 18);
    b.text(80, 697, 236, 16, "Variación relativa presión arterial:", Role::Caption);
    b.text(316, 697, 64, 16, "[VRTA]", Role::Mark).Font.Size = 9;
    b.text(400, 697, 190, 16, "Patrón de descenso nocturno:", Role::Caption);
    b.text(590, 697, 118, 16, "[VRTA_Label]", Role::Value);
    b.hline(76, 716, 720);

    b.box(76, 724, 636, 240);
    b.text(80, 726, 200, 16, "Conclusiones", Role::Caption);
    b.hline(80, 280, 744);
    b.rich("RichTextConclusion", 84, 747, 616, 209);

    pageFooter(b, "PageFooter1");
}

void dataPage(Builder& b)
{
    b.page(72, 1);
    b.band("CabeceraDe página1", btPageHeader, 12, 62);
    b.text(76, 24, 284, 16, "[REPORT_NAME]", Role::PageLeft);
    b.text(364, 24, 348, 16, "Estudio: [demo/patient/name] [demo/patient/surname]  -  [recordingDateTime]",
           Role::PageRight);
    b.hline(76, 712, 44);

    b.band("bandZALBGraphic", btMasterData, 76, 338, "dataSummary");
    b.text(76, 88, 400, 20, "Gráfico de Tendencias", Role::Title);
    b.hline(76, 716, 112, 3);
    b.placeholder("memoZALBGraphic", 76, 120, 633, 266);

    b.band("CabeceraMaestra1", btMasterHeader, 436, 57, "", 0x0070);
    b.text(76, 440, 400, 20, "Tabla de Datos", Role::Title);
    b.hline(76, 716, 464, 3);
    // The number column holds four digits; the comment column gives the room.
    const std::array<int, 10> columns = {76, 111, 184, 237, 301, 347, 402, 452, 501, 715};
    const std::array<const char*, 9> headings = {"Nº", "Fecha", "Hora", "PS/PD", "FC", "PAM", "PP", "DP", "Comentario"};
    for (std::size_t c = 0; c < headings.size(); ++c)
        b.text(columns[c], 473, columns[c + 1] - columns[c], 16, headings[c], Role::DataHeading);
    b.hline(76, 715, 491);

    b.band("bandData", btMasterData, 496, 15, "dataEvent");
    for (const int x : columns)
        b.vline(x, 496, 511);
    b.hline(76, 715, 511);
    // Before the row's values: the row of "=" across a rejected measurement.
    // It is wider than its box; from the box's left edge it stays inside the
    // table also where nothing clips it (the PDF file).
    b.text(77, 497, 424, 13, "[evReject]", Role::EventValue, 0);
    b.text(78, 497, 31, 13, "[event]", Role::EventCentred);
    b.text(115, 497, 67, 13, "[evDate]", Role::EventValue);
    b.text(187, 497, 48, 13, "[evTime]", Role::EventValue);
    b.text(239, 497, 60, 13, "[evPA]", Role::EventValue);
    b.text(306, 497, 39, 13, "[evFC]", Role::EventValue);
    b.text(351, 497, 49, 13, "[evPAM]", Role::EventValue);
    b.text(405, 497, 45, 13, "[evPP]", Role::EventValue);
    b.text(455, 497, 44, 13, "[evDP]", Role::EventValue);
    b.text(505, 497, 207, 13, "[evObs]", Role::EventValue, 0);

    pageFooter(b, "Band7");
}

void seriesPage(Builder& b)
{
    b.page(72, 1);
    pageHeader(b, "Band1");
    b.band("CabeceraMaestra2", btMasterHeader, 52, 32, "", 0x0070);
    b.text(76, 52, 400, 20, "Gráfico de series", Role::Title);
    b.hline(76, 716, 78, 3);
    b.band("bandSeriesGraphic", btMasterData, 104, 867, "dataSummary");
    int y = 108;
    for (const char* x : {"PS", "PD", "FC", "RUR", "PP", "DP"}) {
        b.placeholder(std::string("memo") + x + "Graphic", 84, y, 616, 140);
        y += 144;
    }
    pageFooter(b, "Band3");
}

// One statistics table: caption, headings, six rows of four values.
void statisticsTable(Builder& b, int y, const char* caption, const char* suffix, bool special)
{
    b.text(76, y, 120, 18, caption, Role::TablePeriod);
    const std::array<int, 5> columns = {196, 310, 430, 532, 672};
    const std::array<const char*, 4> headings = {"Máximo", "Mínimo", "Media", "Desvío"};
    const int top = y + 18;
    for (std::size_t c = 0; c < headings.size(); ++c)
        b.text(columns[c], top + 1, columns[c + 1] - columns[c], 16, headings[c], Role::Heading);
    const std::array<const char*, 6> rows = {"Sistólica (mmHg)", "Diastólica (mmHg)", "PAM (mmHg)",
                                             "Frec.Card. (BPM)", "PP (mmHg)",         "Doble Producto"};
    const std::array<const char*, 6> variables = {"sys", "dia", "pam", "fc", "pp", "dp"};
    const std::array<const char*, 4> statistics = {"Max", "Min", "Mean", "Sd"};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int ry = top + 18 + static_cast<int>(r) * 17;
        std::vector<std::string> rowCaption{rows[r]};
        if (special && r == 5)
            rowCaption.emplace_back(); // the caption's empty second line
        b.text(78, ry + 1, 118, 15, rowCaption, Role::RowCaption);
        for (std::size_t c = 0; c < statistics.size(); ++c)
            b.text(columns[c] + 2, ry + 2, columns[c + 1] - columns[c] - 6, 14,
                   "[" + std::string(variables[r]) + statistics[c] + suffix + "]", Role::StatValue);
    }
    for (int k = 0; k <= 7; ++k)
        b.hline(76, 672, k == 0 ? top : top + 18 + (k - 1) * 17);
    for (const int x : columns)
        b.vline(x, top, top + 18 + 6 * 17);
}

void statisticsPage(Builder& b)
{
    b.page(72, 1);
    pageHeader(b, "Band4");
    b.band("bandStatistics", btMasterData, 46, 781, "dataSummary");
    b.text(76, 52, 400, 20, "Patrón de descenso nocturno", Role::Title);
    b.hline(76, 716, 76, 3);
    b.text(148, 84, 300, 16, "Variación relativa de tensión arterial:", Role::Caption);
    TfrMemoView& vrta = b.text(448, 84, 84, 16, "[VRTA]", Role::Mark);
    vrta.Font.Name = "Verdana";
    vrta.Font.Size = 10;

    // The dipping legend.
    const std::array<int, 4> legend = {188, 348, 448, 532};
    const std::array<std::array<const char*, 3>, 5> legendRows = {{
        {"Patrón", "Rango", "Diag."},
        {"Riser", "< 0%", "[riser]"},
        // Each bound belongs to the row whose mark it sets.
        {"Non-Dipper", "0% - <10%", "[non-dipper]"},
        {"Dipper", "10% - <20%", "[dipper]"},
        {"Dipper extremo", ">= 20%", "[over-dipper]"},
    }};
    for (std::size_t r = 0; r < legendRows.size(); ++r) {
        const int ry = 112 + static_cast<int>(r) * 17;
        for (std::size_t c = 0; c < 3; ++c) {
            const Role role = r == 0 ? Role::Heading : c == 2 ? Role::Mark : Role::RowCaption;
            b.text(legend[c] + 2, ry + 1, legend[c + 1] - legend[c] - 4, 15, legendRows[r][c], role);
        }
    }
    for (const int ry : {112, 129, 146, 163, 180, 196})
        b.hline(188, 532, ry);
    for (const int x : legend)
        b.vline(x, 112, 196);

    b.text(76, 212, 400, 20, "Estadísticas", Role::Title);
    b.hline(76, 716, 236, 3);

    // The counts table.
    b.text(150, 259, 135, 16, "Muestras", Role::Heading);
    b.text(285, 259, 220, 16, "Carga (% > mmHg)", Role::Heading);
    b.text(505, 268, 207, 16, "Período", Role::Heading);
    b.text(150, 280, 80, 16, "Valores", Role::Heading);
    b.text(230, 280, 55, 16, "%", Role::Heading);
    b.text(285, 280, 110, 16, "Sístole", Role::Heading);
    b.text(395, 280, 110, 16, "Diástole", Role::Heading);
    const std::array<int, 4> rowTops = {302, 323, 343, 362};
    const std::array<std::pair<int, const char*>, 5> counts = {{
        {150, "evVal"}, {230, "evPer"}, {285, "loadSys"}, {395, "loadDia"}, {505, "interval"},
    }};
    // Four-digit counts of a week-long study fit the first column.
    const std::array<int, 6> countEdges = {150, 230, 285, 395, 505, 712};
    for (std::size_t r = 0; r < kSuffixes.size(); ++r) {
        b.text(80, rowTops[r], 68, 16, kPeriodCaptions[r], Role::RowCaption);
        for (std::size_t c = 0; c < counts.size(); ++c)
            b.text(counts[c].first + 4, rowTops[r], countEdges[c + 1] - counts[c].first - 8, 16,
                   "[" + std::string(counts[c].second) + kSuffixes[r] + "]", Role::CountValue);
    }
    b.hline(76, 712, 257);
    b.hline(150, 505, 278);
    for (const int ry : {298, 320, 340, 360, 382})
        b.hline(76, 712, ry);
    for (const int x : {76, 150, 285, 505, 712})
        b.vline(x, 257, 382);
    for (const int x : {230, 395})
        b.vline(x, 278, 382);

    statisticsTable(b, 401, "Total", "Total", false);
    statisticsTable(b, 545, "Vigilia", "Awake", false);
    statisticsTable(b, 689, "Sueño", "Asleep", false);

    b.band("bandStatistics2", btMasterData, 827, 148, "dataSummary");
    statisticsTable(b, 834, "Especial", "Extra", true);

    pageFooter(b, "Band6");
}

void histogramPage(Builder& b)
{
    b.page(54, 0);
    pageHeader(b, "Band2");
    b.hline(76, 716, 86, 3);
    b.band("bandHistogramGraphic", btMasterData, 60, 934, "dataSummary");
    b.text(76, 64, 400, 20, "Histogramas de distribución", Role::Title);
    const std::array<std::pair<const char*, int>, 4> periods = {{{"All", 72}, {"Awake", 233}, {"Asleep", 394}, {"Extra", 555}}};
    const std::array<std::pair<const char*, int>, 6> variables = {
        {{"PS", 95}, {"PD", 246}, {"FC", 397}, {"PAM", 547}, {"PP", 698}, {"DP", 849}}};
    for (const auto& [period, x] : periods)
        for (const auto& [variable, y] : variables)
            b.placeholder(std::string("memo") + variable + "Histo" + period, x, y, 158, 142);
    pageFooter(b, "Band5");
}

void correlationPage(Builder& b)
{
    b.page(72, 0);
    pageHeader(b, "CabeceraCorrel");
    b.hline(76, 716, 86, 3);
    b.band("bandCorrelGraphic", btMasterData, 60, 934, "dataSummary");
    b.text(76, 64, 400, 20, "Gráfico de Correlación", Role::Title);
    const std::array<std::pair<const char*, int>, 4> periods = {{{"All", 102}, {"Dia", 327}, {"Noc", 552}, {"Esp", 776}}};
    const std::array<std::pair<const char*, int>, 3> pairs = {{{"PsPd", 76}, {"PsFc", 290}, {"PdFc", 504}}};
    for (const auto& [period, y] : periods)
        for (const auto& [pair, x] : pairs)
            b.placeholder(std::string("mmCorrel") + pair + period, x, y, 208, 208);
    b.band("PieCorrel", btPageFooter, 1044, 24);
    b.hline(76, 712, 1048);
    b.text(612, 1050, 96, 16, "Hoja [PAGE#]", Role::Footer).Visible = 0;
}

} // namespace

void buildZALBReportTemplate(TfrReport& report)
{
    report.Pages.Clear();
    report.Values.Clear();
    report.UseDefaultPrinter = 0;
    report.TwoPass = 0;
    Builder b(report);
    summaryPage(b);
    dataPage(b);
    seriesPage(b);
    statisticsPage(b);
    histogramPage(b);
    correlationPage(b);

    const std::size_t page = report.Values.AddValue();
    report.Values.Names(page) = "PAGE";
    report.Values.Items(page) = TfrValue{vtOther, 0, "", ""};
    report.Variables = {"CAT1", " PAGE"};
}

std::string zalbReportTemplateStream()
{
    TfrReport report;
    buildZALBReportTemplate(report);
    // The header names the printer of the machine that saves it; the template
    // names the default printer whatever machine writes it. Records hold
    // absolute stream positions, so the body is written where it will lie:
    // behind a header written with no printer and padded to the final size.
    static constexpr std::string_view printer = "Impresora por defecto";
    std::unique_ptr<TfrPrinter> machinePrinter = std::move(frEngine().Prn);
    TfrStream written;
    written.WriteBytes(std::string(printer.size(), '\0'));
    try {
        report.SaveToStream(written);
    } catch (...) {
        frEngine().Prn = std::move(machinePrinter);
        throw;
    }
    frEngine().Prn = std::move(machinePrinter);
    const std::size_t header = printer.size() + 1 + 2 + 2 + 2 + 1; // padding, version, flags, empty name
    TfrStream out;
    out.WriteU8(23);
    out.WriteI16(report.UseDefaultPrinter);
    out.WriteI16(report.TwoPass);
    frWriteString(out, printer);
    out.WriteBytes(written.ToString().substr(header));
    return out.ToString();
}
