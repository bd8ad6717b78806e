#pragma once

class IReportFrame;
class QWidget;

namespace zalb::ui {

class TStudyFrame;

// The views of the study window, made here so that each view plugs in at one
// place. Views not built yet are plain empty frames.
enum class StudyFrameKind { Tables, Averages, Graphs, Conclusion, Curves, Data, Dots, Histograms };

TStudyFrame* createStudyFrame(StudyFrameKind kind, QWidget* parent);
IReportFrame* createReportFrame(QWidget* parent);

} // namespace zalb::ui
