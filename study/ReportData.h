#pragma once
#include <map>
#include <string>

// Per-study report settings: user values that replace computed report values,
// and print options with defaults. Returned texts belong to the object and
// stay valid until that entry is changed or removed. Changes stay in memory
// until save().
class TZALBReportData {
public:
    virtual ~TZALBReportData() = default;
    virtual bool hasUserData(const char* key) = 0;
    // A missing key is entered with "" and "" is returned.
    virtual const char* getUserData(const char* key) = 0;
    virtual void setUserData(const char* key, const char* value) = 0;
    // Nothing happens when there is none.
    virtual void removeUserData(const char* key) = 0;
    // "true" for the six print options of the default table, else "".
    virtual const char* getDefaultOption(const char* key) = 0;
    // The stored option, else its default.
    virtual const char* getOption(const char* key) = 0;
    virtual void setOption(const char* key, const char* value) = 0;
    // Raises zalb::Failure naming the file.
    virtual void save() = 0;
};

// Report data kept in the study's ".report" file: root "ZALBReport", one
// "userData" then one "option" element per entry, each group in byte-wise key
// order, attribute "key", the value as text; ISO-8859-1; defaults are never
// written.
class TXmlFileZALBReportData : public TZALBReportData {
public:
    // create: writes a file with the bare root at once (replacing any);
    // otherwise reads the file when it exists. Raises zalb::Failure.
    TXmlFileZALBReportData(const char* fileName, bool create);
    ~TXmlFileZALBReportData() override;

    bool hasUserData(const char* key) override;
    const char* getUserData(const char* key) override;
    void setUserData(const char* key, const char* value) override;
    void removeUserData(const char* key) override;
    const char* getDefaultOption(const char* key) override;
    const char* getOption(const char* key) override;
    void setOption(const char* key, const char* value) override;
    void save() override;

    const std::string& getFileName() const { return fileName; }
    const std::map<std::string, std::string>& getUserDataMap() const { return userData; }
    const std::map<std::string, std::string>& getOptions() const { return options; }

private:
    void setDefaultOptions();
    void readFile();
    void writeFile() const;

    std::map<std::string, std::string> userData;
    std::map<std::string, std::string> options;
    std::map<std::string, std::string> defaultOptions;
    std::string fileName;
};
