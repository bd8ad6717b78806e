#pragma once
// Base of the report's chart objects: add-in report objects that keep a
// snapshot of the study inside prepared pages and draw it into a picture
// (preview, paper, PDF) long after the study is gone.
#include "charts/ChartCanvas.h"
#include "reportengine/FR_Class.h"

#include <QFont>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class QImage;
class TZALBStudy;

namespace zalb::report {

// The columns a chart may plot. A series record stores the column as its
// index in this table, so a prepared page reads back in any run.
inline constexpr std::array<const char*, 6> chartColumns = {"PS", "PD", "FC", "PAM", "PP", "DP"};
// The table's own text for a column name; none for a name outside it.
const char* chartColumn(const char* name);
// Position in the table; -1 for a column outside it.
int chartColumnIndex(const char* column);

// Left, top, right, bottom in device pixels.
struct ChartRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || top >= bottom; }
    bool contains(const ChartRect& r) const
    {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    bool intersects(const ChartRect& r) const
    {
        return !empty() && !r.empty() && r.left < right && left < r.right && r.top < bottom && top < r.bottom;
    }
};

// The axis labels of one drawing: a label is drawn only whole inside the
// chart and clear of the labels already drawn and of the texts kept free
// (a title); one that does not fit is left out.
class LabelPlacer {
public:
    explicit LabelPlacer(const ChartRect& bounds) : bounds_(bounds) {}
    void keepFree(const ChartRect& box) { taken_.push_back(box); }
    // Takes the box and answers true when it fits; else false.
    bool place(const ChartRect& box);

private:
    ChartRect bounds_;
    std::vector<ChartRect> taken_;
};

// Axis limits over a plot and the conversion of value pairs to pixels:
// trunc((u - xMin) x xScale + 0.5) + plot left, likewise upwards from the
// plot bottom (yScale is negative).
struct ChartAxes {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double xScale = 0, yScale = 0;
    ChartRect plot;
    // An empty range or plot: nothing but the background is drawn.
    bool empty() const { return xMax - xMin <= 0 || yMax - yMin <= 0 || plot.empty(); }
    void computeScales();
    int x(double u) const;
    int y(double v) const;
};

// The study as a chart keeps it: n sample times, m rows of n values, n valid
// flags, and the protocol texts as fixed fields without terminators.
struct ChartSnapshot {
    std::int32_t sampleCount = 0; // n
    std::int16_t seriesCount = 0; // m, value rows per kind of row
    std::vector<double> times;
    std::vector<std::uint8_t> validFlags;
    // "hh:mm" of asleep start, awake start, special start, special end.
    std::array<char, 20> periodTimes{};
    // Thresholds: asleep PD, asleep PS, awake PD, awake PS.
    std::array<char, 16> limits{};

    std::string periodTime(int k) const; // up to its first zero byte
    std::string limit(int k) const;
    // Times of day of the protocol texts (0 for a text that is none).
    double periodTimeOfDay(int k) const;
    int limitValue(int k) const;
    // Takes n samples, the protocol texts and the valid flags from the study.
    void copyFrom(const TZALBStudy& study);
    void clear();
};

} // namespace zalb::report

// One plotted series; `column` is the column table's own text.
struct serieStruct {
    const char* column = nullptr;
    std::int32_t color = 0; // 0x00BBGGRR
    bool visible = true;
};

class TfrCustomGraphicView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrCustomGraphicView";
    TfrCustomGraphicView();
    const char* ClassName() const override { return kClassName; }

    // On a preview or printer canvas: the chart drawn into a picture of the
    // object's device size, put inside the object's clip, then the frame.
    void Draw(TfrCanvas& canvas) override;
    // Draws the chart over the whole of `bitmap` (made RGB32 when it is not):
    // scales from the bitmap's size, no clip, no frame; the bounds come back
    // afterwards, the scales keep the bitmap's.
    void DrawToBitmap(QImage& bitmap);
    // Draws the content into Left, Top, Width, Height (device pixels) of the
    // canvas; the base draws a red cross.
    virtual void CustomDraw(zalb::charts::Canvas& canvas);

    // The chart font: "Arial", 8 points when printing (at `dotsPerInch`),
    // else trunc(ScaleY x 10) pixels, at least 1.
    QFont ChartFont(double dotsPerInch) const;

protected:
    // Font, then drawGraphic over Left, Top, Width, Height.
    void drawChart(zalb::charts::Canvas& canvas);
    virtual void drawGraphic(zalb::charts::Canvas& canvas, int a, int b, int c, int d);

    // The label-strip layout: the plot, the value strip at the left and the
    // label strip at the bottom; `inset` for the histogram and correlation.
    struct Layout {
        zalb::report::ChartRect plot, valueStrip, labelStrip;
    };
    Layout layout(int a, int b, int c, int d, const char* widest, bool inset) const;

    // The framed grid of the histogram and correlation charts: white framed
    // rectangle, shaded strips, light grids with labels on both axes, each
    // label whole inside the frame and clear of `title`. Sets the scales;
    // false when the ranges or the plot are empty.
    bool drawFramedGrid(zalb::charts::Canvas& canvas, int a, int b, int c, int d, const Layout& layout,
                        zalb::report::ChartAxes& axes, double xStep, double yStep, const std::string& numberFormat,
                        const zalb::report::ChartRect& title) const;
    // An outlined rectangle x1..x2-1 by y1..y2-1 hatched with lines rising to
    // the right, gaps left as they are; nothing of it outside `clip`.
    static void hatchedRect(zalb::charts::Canvas& canvas, int x1, int y1, int x2, int y2, zalb::charts::TColor color,
                            const zalb::report::ChartRect& clip);
    // Whether a sample time belongs to the chart period `range` (0 whole,
    // 1 asleep, 2 awake, 3 special) by the analysis' own rule, every night.
    class PeriodTest {
    public:
        PeriodTest(std::uint8_t range, const zalb::report::ChartSnapshot& snapshot);
        bool operator()(double time) const;

    private:
        std::uint8_t period_;
        double start_ = 0, end_ = 0;
    };

    // A series of the column table; raises zalb::Failure for another column.
    static serieStruct tableSerie(const char* column, std::int32_t color, bool visible);
    // The snapshot of `study` for `seriesCount` series; without a study or its
    // series the snapshot holds no samples and the answer is false.
    static bool copySnapshot(const TZALBStudy* study, zalb::report::ChartSnapshot& snapshot, std::size_t seriesCount);
    // Row a of the snapshot's series: the values of `column(a)` at its samples.
    static std::vector<double> sampleRows(const TZALBStudy& study, const zalb::report::ChartSnapshot& snapshot,
                                          const std::function<const char*(std::size_t)>& column);

    // Text metrics and output with the chart font of this drawing.
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text = "1") const;
    void drawText(zalb::charts::Canvas& canvas, int x, int y, const std::string& text, bool opaque,
                  zalb::charts::TColor color = zalb::charts::clBlack, bool bold = false) const;
    // The box a text takes at (x, y) in the chart font.
    zalb::report::ChartRect textBox(int x, int y, const std::string& text) const;
    // An axis label, drawn when the placer finds it room.
    void drawLabel(zalb::charts::Canvas& canvas, zalb::report::LabelPlacer& placer, int x, int y,
                   const std::string& text, bool opaque) const;
    // The chart font of a drawing at `ScaleY` (what drawChart selects).
    void selectChartFont() { font_ = ChartFont(dotsPerInch_); }

    // Stream helpers of the chart blocks (little-endian, fixed text fields in
    // Windows-1252). A reader raises the engine's stream error (zalb::Failure)
    // for counts the bytes left cannot hold.
    static void writeDouble(TfrStream& stream, double value);
    static double readDouble(TfrStream& stream, const char* what);
    static void writeDoubles(TfrStream& stream, const std::vector<double>& values);
    static std::vector<double> readDoubles(TfrStream& stream, std::size_t count, const char* what);
    static void writeTextField(TfrStream& stream, const std::string& text, std::size_t width);
    static std::string readTextField(TfrStream& stream, std::size_t width, const char* what);
    // n and m of a block, checked against what follows: `perSample` bytes per
    // sample (times, flags), `perCell` per sample and row, `perSeries` per
    // series record, `fixed` bytes of the rest.
    static void readCounts(TfrStream& stream, std::int32_t& n, std::int16_t& m, std::uint64_t perSample,
                           std::uint64_t perCell, std::uint64_t perSeries, std::uint64_t fixed);
    static void writeSnapshotTexts(TfrStream& stream, const zalb::report::ChartSnapshot& snapshot);
    static void readSnapshotTexts(TfrStream& stream, zalb::report::ChartSnapshot& snapshot);
    // The samples of a block after its counts: n times, each of `rows` (m rows
    // of n values), n valid flags.
    static void writeSamples(TfrStream& stream, const zalb::report::ChartSnapshot& snapshot,
                             std::initializer_list<const std::vector<double>*> rows);
    // Reads them back once readCounts has checked n and m in `read`: each row
    // block into its vector, named "<what> <name>" in a stream error.
    static void readSamples(TfrStream& stream, zalb::report::ChartSnapshot& read, const std::string& what,
                            std::initializer_list<std::pair<std::vector<double>*, const char*>> rows);

    // What every chart block holds after its samples (and the cosinor's
    // results): axis steps and limits, the snapshot's protocol texts, the
    // number format, the title and the colour.
    struct ChartSettings {
        double xStep = 0, yStep = 0, xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        std::string numberFormat, title;
        std::int32_t color = 0;
    };
    template <class Chart>
    static ChartSettings settingsOf(const Chart& chart)
    {
        return {chart.xStep, chart.yStep, chart.xMin, chart.xMax, chart.yMin, chart.yMax,
                chart.numberFormat, chart.title, chart.color};
    }
    template <class Chart>
    static void writeSettings(TfrStream& stream, const Chart& chart)
    {
        writeSettings(stream, chart.snapshot, settingsOf(chart));
    }
    static void writeSettings(TfrStream& stream, const zalb::report::ChartSnapshot& snapshot,
                              const ChartSettings& settings);
    // The protocol texts go into `read`; "<what> axes" and the like name the
    // fields in a stream error.
    static ChartSettings readSettings(TfrStream& stream, zalb::report::ChartSnapshot& read, const std::string& what);
    // Once the whole block is read: the settings replace the chart's.
    template <class Chart>
    static void applySettings(Chart& chart, ChartSettings&& settings)
    {
        chart.xStep = settings.xStep;
        chart.yStep = settings.yStep;
        chart.xMin = settings.xMin;
        chart.xMax = settings.xMax;
        chart.yMin = settings.yMin;
        chart.yMax = settings.yMax;
        chart.numberFormat = std::move(settings.numberFormat);
        chart.title = std::move(settings.title);
        chart.color = settings.color;
    }
    // Assign's share of the same: the snapshot and the settings.
    template <class Chart>
    static void assignSettings(Chart& chart, const Chart& other)
    {
        chart.snapshot = other.snapshot;
        applySettings(chart, settingsOf(other));
    }
    // The axes of a chart's limits, last scales and plot.
    template <class Chart>
    static zalb::report::ChartAxes axesOf(const Chart& chart)
    {
        zalb::report::ChartAxes axes;
        axes.xMin = chart.xMin;
        axes.xMax = chart.xMax;
        axes.yMin = chart.yMin;
        axes.yMax = chart.yMax;
        axes.xScale = chart.xScale;
        axes.yScale = chart.yScale;
        axes.plot = chart.plotRect;
        return axes;
    }
    // `m` series records: column, colour, visibility, three bytes of padding;
    // a record the list lacks is written as a default one.
    static void writeSerieRecords(TfrStream& stream, const std::vector<serieStruct>& series, std::size_t m);
    static std::vector<serieStruct> readSerieRecords(TfrStream& stream, std::size_t m, const std::string& what);
    // One column index of a series record; raises for an index outside the table.
    static const char* readColumn(TfrStream& stream, const char* what);
    static void writeColumn(TfrStream& stream, const char* column);

    // Resolution of the target of this drawing (for the printing font).
    double dotsPerInch_ = 96;

private:
    QFont font_;
};
