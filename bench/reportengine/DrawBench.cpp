// One A4 page of a report's objects (a letterhead, a framed heading, 45 rows
// of five memos and a rule, a rich-text conclusion) drawn into an RGB32
// QImage at scales 1 and 2; and the memo work of forming pages: CalcHeight
// and Print of the five memos of a row, as the bands run them per record.
#include "platform/RichText.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Rich.h"

#include <QGuiApplication>
#include <QImage>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Objects = std::vector<std::unique_ptr<TfrView>>;

TfrMemoView& addMemo(Objects& page, int l, int t, int w, int h, std::string text, int adjust = 0)
{
    auto m = std::make_unique<TfrMemoView>();
    m->SetBounds(l, t, w, h);
    m->Memo = {std::move(text)};
    m->Adjust = adjust;
    TfrMemoView& ref = *m;
    page.push_back(std::move(m));
    return ref;
}

Objects makePage()
{
    Objects page;
    TfrMemoView& title = addMemo(page, 40, 30, 672, 40, "Informe de monitorización ambulatoria de la presión arterial", 2 | 8);
    title.Font.Size = 14;
    title.Font.Style.Bold = true;
    title.FrameTyp = 0xF;
    title.FillColor = 0xF0F0F0;
    addMemo(page, 40, 80, 672, 40,
            "Paciente: Juan Pérez García. Fecha de nacimiento: 12/03/1958. Médico remitente: Dra. López. "
            "Monitor: 24 horas, lecturas cada 20 minutos de día y cada 30 de noche.");
    const int widths[] = {110, 90, 90, 90, 292};
    for (int row = 0; row < 45; ++row) {
        int x = 40;
        const int y = 140 + row * 20;
        for (int c = 0; c < 5; ++c) {
            std::string text = c == 0 ? "12:" + std::to_string(10 + row % 50) : c == 4 ? "Lectura válida, sin incidencias" : std::to_string(100 + row + c * 7);
            TfrMemoView& m = addMemo(page, x, y, widths[c], 20, std::move(text), c == 4 ? 0 : 1);
            m.Font.Size = 9;
            x += widths[c];
        }
        auto line = std::make_unique<TfrLineView>();
        line->SetBounds(40, y + 19, 672, 0);
        line->FrameColor = 0xC0C0C0;
        page.push_back(std::move(line));
    }
    auto rich = std::make_unique<TfrRichView>();
    rich->SetBounds(40, 1050 - 80, 672, 80);
    zalb::richtext::loadRtf(*rich->RichEdit,
                            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\b Conclusión:\\b0  patrón dipper con "
                            "presiones diurnas dentro de los límites normales y descenso nocturno del 12 %.\\par}");
    page.push_back(std::move(rich));
    return page;
}

void BM_DrawA4Page(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    Objects page = makePage();
    QImage image(static_cast<int>(752 * scale), static_cast<int>(1071 * scale), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        TfrCanvas canvas(image);
        for (auto& v : page) {
            v->ScaleX = v->ScaleY = scale;
            v->Draw(canvas);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(page.size()) + " objects");
}
BENCHMARK(BM_DrawA4Page)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MemoRowsCalcHeightAndPrint(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    Objects row;
    const int widths[] = {110, 90, 90, 90, 292};
    int x = 40;
    for (int c = 0; c < 5; ++c) {
        TfrMemoView& m = addMemo(row, x, 0, widths[c], 20, c == 4 ? "Lectura [n] válida, sin incidencias" : "[n]",
                                 c == 4 ? 0 : 1);
        m.StreamMode = smPrinting;
        x += widths[c];
    }
    TfrReport report;
    int n = 0;
    report.OnGetValue = [&](const std::string&, TfrVariant& v) { v = n; };
    frCur().CurReport = &report;
    for (auto _ : state) {
        TfrStream stream;
        for (n = 0; n < rows; ++n)
            for (auto& v : row) {
                auto& m = static_cast<TfrMemoView&>(*v);
                benchmark::DoNotOptimize(m.CalcHeight());
                m.Print(stream);
            }
        benchmark::DoNotOptimize(stream.Size());
    }
    frCur().CurReport = nullptr;
}
BENCHMARK(BM_MemoRowsCalcHeightAndPrint)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    frStartup();
    frCur().DocMode = dmPrinting;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frShutdown();
    return 0;
}
