#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace zalb::ui {

// The program's name, version and support note, with two link labels that
// turn blue under the pointer.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The version text ZALB shows.
    static constexpr const char* versionText = "1";

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ApplicationName = nullptr;
    QLabel* ProductVersion = nullptr;
    QLabel* AboutText = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* TechSupport = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* WebSite = nullptr;
    QPushButton* OKButton = nullptr;

    // Addresses behind the links; ZALB ships none, and an empty one opens nothing.
    QString techSupportLink;
    QString webSiteLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLinkColour(QLabel* label, const QColor& colour);
    void openLink(const QString& link);
};

} // namespace zalb::ui
