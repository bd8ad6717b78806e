#include "tests/charts/ChartTestSupport.h"
#include "tests/support/QtAppEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Widgets need one application object for the whole run of a test program.
const auto* const environment =
    testing::AddGlobalTestEnvironment(new zalb::test::QtAppEnvironment<QApplication>("charts-test"));

} // namespace

namespace charttest {

void savePicture(const QImage& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::current_path() / "chart-pictures";
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / (name + ".png")).string()));
}

} // namespace charttest

#include "charts/ChartCanvas.h"
#include "platform/DateTime.h"

namespace charttest {

std::uint32_t colourAt(const QImage& image, int x, int y)
{
    return zalb::charts::fromRgb(image.pixel(x, y));
}

} // namespace charttest
