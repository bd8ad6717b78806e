#pragma once
#include "study/ZALBStudy.h"
#include "ui/StudyFrame.h"

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace zalb::ui {

class TFrameTables;
class TTablesModel;

// Refreshes the cells after every re-analysis and follows the selected time.
class TFrameTablesZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameTablesZALBStudyObserver(TFrameTables* frame) : frame(frame) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy* study) override;

private:
    TFrameTables* frame;
};

// The study window's table of measurements: one row per measurement, tinted
// by part of the day, struck out when rejected. From it the user rejects or
// accepts a measurement again (F3), edits it, or restores the acquired values
// of the whole study; selecting a row selects that measurement in the study.
class TFrameTables : public TStudyFrame {
    Q_OBJECT
public:
    explicit TFrameTables(QWidget* parent = nullptr);
    ~TFrameTables() override;

    void setStudy(TZALBStudy* study) override;
    void detachStudy() override;
    // Re-reads the cells and the protocol times of the existing rows; rows,
    // selection and scroll position stay.
    void refresh() override;
    // Selects, shows and focuses the row of the study's selected time.
    void selectCurrentRow();

    // The row shown as selected, -1 when none.
    int selectedRow() const;

    QLabel* Label1 = nullptr;
    QToolButton* sbAverages = nullptr;
    QTableView* table = nullptr;
    QAction* acReject = nullptr;
    QAction* acEdit = nullptr;
    QAction* acRestoreData = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    void acRejectExecute();
    void acRejectUpdate();
    void acEditExecute();
    void acRestoreDataExecute();
    void tableChange();
    void run(void (TFrameTables::*handler)());

    TTablesModel* model = nullptr;
    std::unique_ptr<TFrameTablesZALBStudyObserver> observer;
};

} // namespace zalb::ui
