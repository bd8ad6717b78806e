#include "study/ReportData.h"

#include "platform/Xml.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

const char* const emptyText = "";

std::string textOf(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

TXmlFileZALBReportData::TXmlFileZALBReportData(const char* fileName_, bool create) : fileName(textOf(fileName_))
{
    setDefaultOptions();
    if (create)
        writeFile();
    else
        readFile();
}

TXmlFileZALBReportData::~TXmlFileZALBReportData() = default;

void TXmlFileZALBReportData::setDefaultOptions()
{
    for (const char* key : {"printSummaryTable", "printZALBGraphic", "printDataTable", "printSeriesGraphic",
                            "printHistogramGraphic", "printStatistics"})
        defaultOptions[key] = "true";
}

bool TXmlFileZALBReportData::hasUserData(const char* key)
{
    return userData.count(textOf(key)) != 0;
}

const char* TXmlFileZALBReportData::getUserData(const char* key)
{
    return userData[textOf(key)].c_str();
}

void TXmlFileZALBReportData::setUserData(const char* key, const char* value)
{
    userData[textOf(key)] = textOf(value);
}

void TXmlFileZALBReportData::removeUserData(const char* key)
{
    userData.erase(textOf(key));
}

const char* TXmlFileZALBReportData::getDefaultOption(const char* key)
{
    const std::string k = textOf(key);
    if (const auto found = defaultOptions.find(k); found != defaultOptions.end())
        return found->second.c_str();
    constexpr std::string_view channelPrefix = "fullDisclosurePrintChannel";
    if (std::string_view(k).starts_with(channelPrefix))
        return defaultOptions[std::string(channelPrefix)].c_str();
    return emptyText;
}

const char* TXmlFileZALBReportData::getOption(const char* key)
{
    if (const auto found = options.find(textOf(key)); found != options.end())
        return found->second.c_str();
    return getDefaultOption(key);
}

void TXmlFileZALBReportData::setOption(const char* key, const char* value)
{
    options[textOf(key)] = textOf(value);
}

void TXmlFileZALBReportData::save()
{
    writeFile();
}

void TXmlFileZALBReportData::readFile()
{
    std::error_code error;
    if (!std::filesystem::exists(fileName, error))
        return;
    const zalb::xml::Document document = zalb::xml::Document::parseFile(fileName);
    for (const zalb::xml::Element& child : document.root().children()) {
        if (!child.hasAttribute("key"))
            continue;
        const std::string tag = child.tagName();
        if (tag == "userData")
            userData[child.attribute("key")] = child.text();
        else if (tag == "option")
            options[child.attribute("key")] = child.text();
    }
}

void TXmlFileZALBReportData::writeFile() const
{
    zalb::xml::Document document = zalb::xml::Document::create("ZALBReport");
    zalb::xml::Element root = document.root();
    for (const auto& [key, value] : userData)
        root.appendTextChild("userData", value).setAttribute("key", key);
    for (const auto& [key, value] : options)
        root.appendTextChild("option", value).setAttribute("key", key);
    document.save(fileName);
}
