#include "tests/report/ReportTestSupport.h"

#include "charts/ChartCanvas.h"
#include "platform/DateTime.h"
#include "report/ReportStartup.h"
#include "reportengine/FR_Class.h"
#include "tests/support/QtAppEnvironment.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Fonts and pictures need one application object for the whole run.
const auto* const environment = testing::AddGlobalTestEnvironment(
    new zalb::test::QtAppEnvironment<QGuiApplication>("report-test", [] { reportStartup(); }));

} // namespace

namespace reporttest {

Store::Store()
    : db(std::make_unique<TRawFileZALBDatabase>(zalb::test::freshFolder("store").string())), previous(zalbDatabase)
{
    zalbDatabase = db.get();
    for (const char* key : {"institution/name", "institution/department", "institution/data[0]", "institution/data[1]",
                            "institution/logo", "language/report"})
        zalbDatabase->writeConfigString(key, "");
}

Store::~Store() { zalbDatabase = previous; }

std::uint32_t colourAt(const QImage& image, int x, int y) { return zalb::charts::fromRgb(image.pixel(x, y)); }

int countColour(const QImage& image, std::uint32_t colour, int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, image.height()); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, image.width()); ++x)
            count += colourAt(image, x, y) == colour ? 1 : 0;
    return count;
}

std::string record(TfrView& view)
{
    TfrStream stream;
    view.SaveToStream(stream);
    return stream.ToString();
}

std::size_t blockSize(TfrView& view)
{
    TfrStream common;
    view.TfrView::SaveToStream(common);
    return record(view).size() - common.Size();
}

void savePicture(const QImage& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::current_path() / "report-pictures";
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / (name + ".png")).string()));
}

} // namespace reporttest
