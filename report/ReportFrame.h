#pragma once
// What the study window needs of the report view. The study window (ui/) sits
// above the report, so the contract lives here and report/ never reaches up.
class QFrame;
class TZALBStudy;

class IReportFrame {
public:
    virtual ~IReportFrame() = default;

    // The frame as a view of the study window's view pane.
    virtual QFrame* frame() = 0;
    // Stores the study whose report the frame shows; attaches no observer.
    virtual void setStudy(TZALBStudy* study) = 0;
    // Lists the store's letterheads and selects the one named "institution/name".
    virtual void fillHeadings() = 0;
    // Prepares the study report and shows it, keeping the page shown.
    virtual void buildReport() = 0;
    // Asks for a PDF file name and saves the report there.
    virtual void saveReport() = 0;
    // Prints the prepared report.
    virtual void printReport() = 0;
};
