#include "reportengine/FR_progrQt.h"

#include "reportengine/FR_Class.h"
#include "reportengine/FR_State.h"
#include "reportengine/Fr_const.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

TfrProgressForm::TfrProgressForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("TfrProgressForm");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(278, 106);
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(20, 32, 237, 16);
    Label1->setAlignment(Qt::AlignCenter);

    Button1 = new QPushButton(QString::fromStdString(frLoadStr(55001)), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(100, 68, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

int TfrProgressForm::Show_Modal(TfrReport* report)
{
    report_ = report;
    result_ = mrNone;
    error_ = nullptr;
    setWindowTitle(QString::fromStdString(Caption));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    running_ = true;
    QTimer::singleShot(0, this, [this] { RunWork(); });
    exec();
    running_ = false;
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    return result_;
}

void TfrProgressForm::RunWork()
{
    try {
        // The work may install the next run's callback while it runs.
        if (const std::function<void()> work = OnBeforeModal)
            work();
    } catch (...) {
        error_ = std::current_exception();
        result_ = mrCancel;
    }
    // The work ends the window; one that did not is closed here all the same.
    done(result_ == mrNone ? mrOk : result_);
}

void TfrProgressForm::SetModalResult(int result)
{
    result_ = result;
}

void TfrProgressForm::CancelClicked()
{
    if (report_)
        report_->Terminated = true;
    result_ = mrCancel;
}

void TfrProgressForm::SetLabel(const std::string& text)
{
    Label1->setText(QString::fromStdString(text));
}

std::string TfrProgressForm::Label() const
{
    return Label1->text().toStdString();
}

void TfrProgressForm::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void frUseQtProgressForm()
{
    TfrEngine& e = frEngine();
    e.frProgressForm = std::make_unique<TfrProgressForm>();
    e.ErrorBox = [](const std::string& text, const std::string& caption) {
        QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption),
                              QString::fromStdString(text));
    };
    e.InputQuery = [](const std::string& caption, const std::string& prompt, const std::string& text) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                                  QString::fromStdString(prompt), QLineEdit::Normal, QString::fromStdString(text), &ok);
        return ok ? answer.toStdString() : text;
    };
}
