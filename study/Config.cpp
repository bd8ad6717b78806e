// Configuration values: section "Config" of the registry key "Software\ZALB\DB",
// one value per slash-separated key, named by the whole key.
#include "study/ZALBDatabase.h"

namespace {
constexpr const char* configSection = "Config";
}

std::string TRawFileZALBDatabase::getDefaultConfig(const std::string& key) {
    if (key == "acquisition/sourceName")
        return "qzt01";
    return {};
}

std::string TRawFileZALBDatabase::readConfigString(const std::string& key) {
    std::string value = config.readString(configSection, key, "");
    if (value.empty())
        return getDefaultConfig(key);
    return value;
}

void TRawFileZALBDatabase::readConfigFloat(const std::string& key, double* out) {
    *out = config.readFloat(configSection, key, 0.0);
}

void TRawFileZALBDatabase::writeConfigString(const std::string& key, const std::string& value) {
    config.writeString(configSection, key, value);
}

void TRawFileZALBDatabase::writeConfigFloat(const std::string& key, double value) {
    config.writeFloat(configSection, key, value);
}
