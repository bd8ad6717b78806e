#pragma once
// One Qt application object for the whole run of a GoogleTest program: fonts,
// pictures and widgets need it. Offscreen unless the caller chose a platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zalb::test {

template <class App>
class QtAppEnvironment : public testing::Environment {
public:
    // `started` runs once the application exists (e.g. the report engine's start-up).
    explicit QtAppEnvironment(std::string name, std::function<void()> started = {})
        : name_(std::move(name)), started_(std::move(started))
    {
    }
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        argv_[0] = name_.data();
        app_ = std::make_unique<App>(argc_, argv_);
        if (started_)
            started_();
    }
    void TearDown() override { app_.reset(); }

private:
    std::string name_;
    std::function<void()> started_;
    int argc_ = 1; // Qt keeps references to both for the application's life
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<App> app_;
};

} // namespace zalb::test
