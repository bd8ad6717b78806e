#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/ErrorGuard.h"
#include "platform/Messages.h"

#include <QTest>

namespace zalb::uitest {

// Isolated home, no language variables but LANG (Spanish), the build's
// catalogues. Call first.
void prepareEnvironment();

// $XDG_DATA_HOME/ZALBDB, the folder the program's store uses.
std::filesystem::path storeFolder();

// Replaces the store folder with a copy of the repository's sample store.
void installSampleStore();

// Adds study 3 to the installed store (a copy of study 2 under number 3) and
// removes both index files so that the next store rebuilds them.
void addThirdStudy();

// Where screenshot tests write their pictures: $ZALB_SCREENSHOT_DIR (the
// docs/ folder) when set, else a fresh temporary folder.
QString screenshotFolder();

// The main of a window test: the isolated environment, the application object
// as the program's entry makes it, then the test's slots.
template <typename Test>
int runUiTest(int argc, char** argv)
{
    prepareEnvironment();
    ui::TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The configuration files of the program (ZALB.ini and DB.ini) removed.
void clearSettings();

// Destroys the windows and the store of an earlier test.
void resetProgram();
// The same, after dropping what the study windows have not saved, so that no
// close question is asked when a test ends.
void resetProgramDiscardingChanges();

std::string readLatin1File(const std::filesystem::path& path);

// Answers message boxes from a queue (Ok when it runs dry) and keeps them.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    void answerNext(ui::Answer answer) { answers.push_back(answer); }
    QStringList texts() const;
    int count() const { return static_cast<int>(requests.size()); }
    const ui::MessageRequest& last() const { return requests.back(); }
    void clear() { requests.clear(); }

private:
    std::deque<ui::Answer> answers;
    std::vector<ui::MessageRequest> requests;
};

} // namespace zalb::uitest
