#include "platform/Translation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <libintl.h>
#include <map>
#include <memory>
#include <system_error>
#include <unistd.h>

// glibc caches looked-up messages; bumping this counter flushes the cache after
// LANGUAGE changes (the documented way used by gettext's own tools).
extern "C" int _nl_msg_cat_cntr;

namespace zalb::translation {
namespace {

// Everything this module remembers, in one place.
struct State {
    std::string localeDir;
    std::string language;
    std::string domain = defaultDomain;
    bool userLanguageSaved = false;
    bool userLanguageWasSet = false;
    std::string userLanguage;
    // Qt's own catalogues (its dialogs and standard buttons), one per language
    // once loaded; `qtLanguage` is the one installed.
    std::map<std::string, std::unique_ptr<QTranslator>> qtCatalogues;
    std::string qtLanguage;
    QCoreApplication* qtApplication = nullptr; // the one they were installed in
};

State& state()
{
    static State s;
    return s;
}

void bindDomain(const char* domain)
{
    bindtextdomain(domain, state().localeDir.c_str());
    bind_textdomain_codeset(domain, "UTF-8");
}

void saveUserLanguage()
{
    State& s = state();
    if (s.userLanguageSaved)
        return;
    s.userLanguageSaved = true;
    if (const char* value = std::getenv("LANGUAGE")) {
        s.userLanguageWasSet = true;
        s.userLanguage = value;
    }
}

// The language gettext speaks for a code: the code, else the first entry of
// the user's LANGUAGE, else the message ids' own Spanish.
std::string spokenLanguage(const std::string& code)
{
    const State& s = state();
    std::string spoken = code;
    if (spoken.empty() && s.userLanguageWasSet)
        spoken = s.userLanguage.substr(0, s.userLanguage.find(':'));
    return spoken.empty() ? std::string("es") : spoken;
}

// Makes Qt's dialogs speak the program's language: qtbase_<lang>.qm from Qt's
// translations folder (Debian's qt6-translations-l10n). English is Qt's own;
// a language without a catalogue leaves Qt in English.
void switchQtCatalogue(const std::string& code)
{
    auto* application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    State& s = state();
    const std::string spoken = spokenLanguage(code);
    if (application != s.qtApplication) {
        s.qtApplication = application;
        s.qtLanguage.clear();
    } else if (spoken == s.qtLanguage) {
        return;
    }
    if (auto installed = s.qtCatalogues.find(s.qtLanguage); installed != s.qtCatalogues.end() && installed->second)
        QCoreApplication::removeTranslator(installed->second.get());
    s.qtLanguage = spoken;
    auto& catalogue = s.qtCatalogues[spoken];
    if (!catalogue) {
        auto loaded = std::make_unique<QTranslator>();
        // The locale's own search finds pt_BR for "pt" as well.
        if (loaded->load(QLocale(QString::fromStdString(spoken)), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            catalogue = std::move(loaded);
    }
    if (catalogue)
        QCoreApplication::installTranslator(catalogue.get());
}

} // namespace

void setLocaleDir(const std::string& folder)
{
    state().localeDir = folder;
    for (const char* domain : {defaultDomain, reportDomain, languageNamesDomain})
        bindDomain(domain);
    textdomain(state().domain.c_str());
    ++_nl_msg_cat_cntr;
}

const std::string& localeDir()
{
    return state().localeDir;
}

std::string programLocaleDir()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "locale";
    return (exe.parent_path() / "locale").string();
}

void setLanguage(const std::string& code)
{
    saveUserLanguage();
    State& s = state();
    s.language = code;
    // glibc ignores LANGUAGE under the "C" locale; C.UTF-8 exists everywhere and
    // is not "C", so LANGUAGE decides while the texts stay UTF-8.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8"))
        std::setlocale(LC_MESSAGES, "C.utf8");
    // Through Qt's guarded environment calls: Qt's own threads (a test's
    // watchdog among them) read the environment while the language changes.
    if (!code.empty())
        qputenv("LANGUAGE", QByteArray::fromStdString(code));
    else if (s.userLanguageWasSet)
        qputenv("LANGUAGE", QByteArray::fromStdString(s.userLanguage));
    else
        qunsetenv("LANGUAGE");
    ++_nl_msg_cat_cntr;
    switchQtCatalogue(code);
}

const std::string& language()
{
    return state().language;
}

std::string switchDomain(const std::string& domain)
{
    std::string previous = state().domain;
    state().domain = domain;
    textdomain(domain.c_str());
    return previous;
}

const std::string& currentDomain()
{
    return state().domain;
}

std::string translate(const char* msgid)
{
    if (!msgid || !*msgid)
        return {};
    return dgettext(state().domain.c_str(), msgid);
}

std::string translate(const std::string& msgid)
{
    return translate(msgid.c_str());
}

std::string translateIn(const char* domain, const char* msgid)
{
    if (!msgid || !*msgid)
        return {};
    return dgettext(domain, msgid);
}

std::vector<std::string> availableLanguages(const std::string& domain)
{
    std::vector<std::string> codes;
    std::error_code error;
    std::filesystem::directory_iterator it(state().localeDir, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error))
            continue;
        auto mo = it->path() / "LC_MESSAGES" / (domain + ".mo");
        if (std::filesystem::is_regular_file(mo, error))
            codes.push_back(it->path().filename().string());
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string userLanguageVariable()
{
    const State& s = state();
    if (s.userLanguageSaved)
        return s.userLanguageWasSet ? s.userLanguage : std::string();
    const char* value = std::getenv("LANGUAGE");
    return value ? value : "";
}

} // namespace zalb::translation
