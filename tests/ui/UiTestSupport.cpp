#include "tests/ui/UiTestSupport.h"

#include "platform/Folders.h"
#include "platform/Translation.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/support/TestEnv.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zalb::uitest {

void prepareEnvironment()
{
    test::isolateEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        unsetenv(name);
    setenv("LANG", "es_ES.UTF-8", 1);
    translation::setLocaleDir(ZALB_LOCALE_DIR);
}

QString screenshotFolder()
{
    const char* target = std::getenv("ZALB_SCREENSHOT_DIR");
    return target ? QString::fromUtf8(target) : QString::fromStdString(test::freshFolder("shots").string());
}

std::filesystem::path storeFolder()
{
    return folders::commonAppDataFolder() / "ZALBDB";
}

void installSampleStore()
{
    std::filesystem::remove_all(storeFolder());
    std::filesystem::create_directories(storeFolder());
    for (const auto& entry : std::filesystem::directory_iterator(zalb::test::sourceDir() / "samples" / "ZALBDB"))
        std::filesystem::copy_file(entry.path(), storeFolder() / entry.path().filename());
}

void resetProgramDiscardingChanges()
{
    if (ui::mainForm)
        for (QMdiSubWindow* window : ui::mainForm->mdiArea()->subWindowList())
            if (auto* child = qobject_cast<ui::TMDIChild*>(window->widget()); child && child->getStudy())
                child->getStudy()->modified = false;
    resetProgram();
}

std::string readLatin1File(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void addThirdStudy()
{
    std::string text = readLatin1File(storeFolder() / "00000002.zalb");
    auto replace = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("id=\"2\" patientId=\"2\"", "id=\"3\" patientId=\"3\"");
    replace("<patient id=\"2\">", "<patient id=\"3\">");
    replace("<study id=\"2\">", "<study id=\"3\">");
    replace("<patientId>2</patientId>", "<patientId>3</patientId>");
    replace("<name>Roberto Luis</name>", "<name>Ana</name>");
    replace("<surname>Fern\xe1ndez</surname>", "<surname>Quiroga</surname>");
    std::ofstream(storeFolder() / "00000003.zalb", std::ios::binary) << text;
    std::filesystem::copy_file(storeFolder() / "00000002.report", storeFolder() / "00000003.report");
    std::filesystem::remove(storeFolder() / "STUDIES");
    std::filesystem::remove(storeFolder() / "PATIENTS");
}

void clearSettings()
{
    std::filesystem::remove_all(folders::configFolder() / "ZALB");
}

void resetProgram()
{
    ui::destroyForms();
    delete zalbDatabase;
    zalbDatabase = nullptr;
}

MessageRecorder::MessageRecorder()
{
    ui::setMessageResponder([this](const ui::MessageRequest& request) {
        requests.push_back(request);
        if (answers.empty())
            return request.kind == ui::MessageKind::Plain || request.kind == ui::MessageKind::Attention ||
                           request.kind == ui::MessageKind::Connection
                       ? ui::Answer::Ok
                       : ui::Answer::No;
        ui::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    ui::setMessageResponder(nullptr);
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const auto& request : requests)
        list << request.text;
    return list;
}

} // namespace zalb::uitest
