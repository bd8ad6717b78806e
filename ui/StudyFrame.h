#pragma once
#include <QFrame>

class TZALBStudy;

namespace zalb::ui {

// A view of the study window. Each view attaches its own observer to the study
// in setStudy and rebuilds itself from it; refresh redraws it.
class TStudyFrame : public QFrame {
    Q_OBJECT
public:
    explicit TStudyFrame(QWidget* parent = nullptr);
    virtual void setStudy(TZALBStudy* study);
    virtual void refresh();
    // Takes the view's observers off its study; after it the view no longer
    // touches the study. Called before the study goes back to the store.
    virtual void detachStudy();
    TZALBStudy* getStudy() const { return study; }

protected:
    TZALBStudy* study = nullptr;
};

} // namespace zalb::ui
