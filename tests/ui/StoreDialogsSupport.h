#pragma once
// Shared by the tests of the store's dialogs: generated studies, the program
// made as the entry makes it, and modal dialogs driven from a timer.
#include "tests/support/TestEnv.h"
#include "tests/ui/UiTestSupport.h"

#include "platform/FileDialogs.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace storedialogs {

inline std::string numbered(int number, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "%08d%s", number, extension);
    return name;
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Sample study 1 as study `number` of `folder` with another patient (UTF-8
// names); the indexes are left as they are.
inline void writeStudyCopy(const std::filesystem::path& folder, int number, const QString& name, const QString& surname,
                           const char* fileName = nullptr)
{
    std::string text = zalb::uitest::readLatin1File(zalb::test::sourceDir() / "samples" / "ZALBDB" / "00000001.zalb");
    const std::string n = std::to_string(number);
    replaceAll(text, "id=\"1\" patientId=\"1\"", "id=\"" + n + "\" patientId=\"" + n + "\"");
    replaceAll(text, "<patient id=\"1\">", "<patient id=\"" + n + "\">");
    replaceAll(text, "<study id=\"1\">", "<study id=\"" + n + "\">");
    replaceAll(text, "<patientId>1</patientId>", "<patientId>" + n + "</patientId>");
    replaceAll(text, "<name>Mar\xed" "a Jos\xe9</name>", "<name>" + name.toLatin1().toStdString() + "</name>");
    replaceAll(text, "<surname>Garc\xed" "a P\xe9rez</surname>", "<surname>" + surname.toLatin1().toStdString() + "</surname>");
    std::ofstream(folder / (fileName ? std::string(fileName) : numbered(number, ".zalb")), std::ios::binary) << text;
}

// The sample store with studies 3.. added as copies, indexes rebuilt at start.
inline void installStoreWith(const std::vector<std::pair<QString, QString>>& extra)
{
    zalb::uitest::installSampleStore();
    int number = 3;
    for (const auto& [name, surname] : extra)
        writeStudyCopy(zalb::uitest::storeFolder(), number++, name, surname);
    std::filesystem::remove(zalb::uitest::storeFolder() / "STUDIES");
    std::filesystem::remove(zalb::uitest::storeFolder() / "PATIENTS");
}

// The whole program, as the entry makes it.
inline void startProgram()
{
    QApplication::processEvents();
    zalb::uitest::resetProgram();
    zalb::ui::createForms();
    zalb::ui::mainForm->resize(1024, 720);
    zalb::ui::mainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(zalb::ui::mainForm));
}

// Runs `body` once `dialog` is shown modally by `trigger`, then closes the
// dialog if the body left it open.
inline void whileModal(QDialog* dialog, const std::function<void()>& trigger, const std::function<void()>& body)
{
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        body();
        if (dialog->isVisible())
            dialog->reject();
    });
    trigger();
    QVERIFY2(ran, "the dialog was not shown");
}

// Answers the file and folder choices from a queue (cancel when it runs dry)
// and keeps the requests.
class FileAnswers {
public:
    FileAnswers()
    {
        zalb::ui::setFileResponder([this](const zalb::ui::FileRequest& request) {
            requests.push_back(request);
            if (answers.empty())
                return QString();
            QString answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~FileAnswers() { zalb::ui::setFileResponder(nullptr); }
    void answerNext(const QString& path) { answers.push_back(path); }

    std::deque<QString> answers;
    std::vector<zalb::ui::FileRequest> requests;
};

} // namespace storedialogs
