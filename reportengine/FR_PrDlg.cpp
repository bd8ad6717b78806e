#include "reportengine/FR_PrDlg.h"

#include "platform/Errors.h"
#include "reportengine/FR_Prntr.h"
#include "reportengine/FR_PrntrQt.h"
#include "reportengine/FR_State.h"
#include "reportengine/Fr_const.h"
#include "reportengine/Fr_utilsQt.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString text(int number)
{
    return QString::fromStdString(frLoadStr(number));
}

// A small printer: paper in the tray over a grey body.
QIcon printerIcon()
{
    QPixmap pixmap(18, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(5, 1, 7, 5);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(1, 6, 15, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 9, 4);
    p.setPen(QColor(0x00, 0x80, 0x00));
    p.drawPoint(14, 8);
    return QIcon(pixmap);
}

TfrPrinter& printer()
{
    return *frEngine().Prn;
}

} // namespace

TfrPrintForm::TfrPrintForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("TfrPrintForm");
    setWindowTitle(text(53040));

    GroupBox1 = new QGroupBox(text(53041), this);
    GroupBox1->setObjectName("GroupBox1");
    CB1 = new QComboBox(GroupBox1);
    CB1->setObjectName("CB1");
    CB1->setIconSize(QSize(18, 16));
    CB1->setMinimumWidth(260);
    PropButton = new QPushButton(text(53042), GroupBox1);
    PropButton->setObjectName("PropButton");
    auto* printerRow = new QHBoxLayout(GroupBox1);
    printerRow->addWidget(CB1, 1);
    printerRow->addWidget(PropButton);

    Label1 = new QLabel(text(53043), this);
    Label1->setObjectName("Label1");
    E1 = new QSpinBox(this);
    E1->setObjectName("E1");
    E1->setRange(1, 9999);
    E1->setValue(1);
    Label1->setBuddy(E1);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(Label1);
    copiesRow->addWidget(E1);
    copiesRow->addStretch(1);

    GroupBox2 = new QGroupBox(text(53044), this);
    GroupBox2->setObjectName("GroupBox2");
    RB1 = new QRadioButton(text(53045), GroupBox2);
    RB1->setObjectName("RB1");
    RB1->setChecked(true);
    RB2 = new QRadioButton(text(53046), GroupBox2);
    RB2->setObjectName("RB2");
    RB3 = new QRadioButton(text(53047), GroupBox2);
    RB3->setObjectName("RB3");
    E2 = new QLineEdit(GroupBox2);
    E2->setObjectName("E2");
    E2->installEventFilter(this);
    Label2 = new QLabel(text(53048), GroupBox2);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    auto* range = new QGridLayout(GroupBox2);
    range->addWidget(RB1, 0, 0, 1, 2);
    range->addWidget(RB2, 1, 0, 1, 2);
    range->addWidget(RB3, 2, 0);
    range->addWidget(E2, 2, 1);
    range->addWidget(Label2, 3, 0, 1, 2);

    OkB = new QPushButton(text(55000), this);
    OkB->setObjectName("OkB");
    OkB->setDefault(true);
    CancelB = new QPushButton(text(55001), this);
    CancelB->setObjectName("CancelB");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkB);
    buttons->addWidget(CancelB);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(copiesRow);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);

    connect(OkB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
    connect(RB3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            E2->setFocus();
    });
    connect(PropButton, &QPushButton::clicked, this, [this] { ShowProperties(); });

    oldIndex_ = printer().PrinterIndex();
    FillPrinters();
    connect(CB1, &QComboBox::currentIndexChanged, this, [this](int index) { PrinterChosen(index); });
}

void TfrPrintForm::FillPrinters()
{
    const QSignalBlocker block(CB1);
    CB1->clear();
    const TfrPrinter& prn = printer();
    const QIcon icon = printerIcon();
    for (int i = 0; i < prn.VirtualPrinterIndex(); ++i)
        CB1->addItem(icon, QString::fromStdString(prn.Printers()[static_cast<std::size_t>(i)]));
    if (!prn.IsVirtual())
        CB1->setCurrentIndex(prn.PrinterIndex());
}

void TfrPrintForm::PrinterChosen(int index)
{
    if (index < 0)
        return;
    const int before = printer().PrinterIndex();
    try {
        printer().SetPrinterIndex(index);
    } catch (const zalb::Failure&) {
        printer().SetPrinterIndex(before);
        FillPrinters();
        QMessageBox::critical(this, text(55206), text(55210));
    }
}

void TfrPrintForm::ShowProperties()
{
    auto* qt = dynamic_cast<TfrQtSystemPrinters*>(printer().System());
    if (!qt)
        return;
    QPageSetupDialog dialog(&qt->Printer(), this);
    dialog.exec();
    printer().GetSettings();
    FillPrinters();
}

bool TfrPrintForm::Execute(int currentPage)
{
    currentPage_ = currentPage;
    oldIndex_ = printer().PrinterIndex();
    FillPrinters();
    return frExecDialog(*this) == QDialog::Accepted;
}

void TfrPrintForm::done(int result)
{
    if (result != QDialog::Accepted && printer().PrinterIndex() != oldIndex_) {
        try {
            printer().SetPrinterIndex(oldIndex_);
        } catch (const zalb::Failure&) {
            // The printer that was current is gone; the engine keeps the chosen one.
        }
    }
    QDialog::done(result);
}

bool TfrPrintForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == E2 && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn))
        RB3->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

std::string TfrPrintForm::PageList() const
{
    if (RB2->isChecked())
        return std::to_string(currentPage_);
    if (RB3->isChecked())
        return E2->text().toStdString();
    return {};
}

int TfrPrintForm::Copies() const
{
    return std::max(1, E1->value());
}
