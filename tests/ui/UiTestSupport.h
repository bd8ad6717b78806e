#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/Messages.h"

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

// The configuration files of the program (ZALB.ini and DB.ini) removed.
void clearSettings();

// Destroys the windows and the store of an earlier test.
void resetProgram();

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
