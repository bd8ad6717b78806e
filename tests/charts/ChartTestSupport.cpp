#include "tests/charts/ChartTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Widgets need one application object for the whole run of a test program.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "charts-test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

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
