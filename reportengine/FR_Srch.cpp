#include "reportengine/FR_Srch.h"

#include "reportengine/Fr_utilsQt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrPreviewSearchForm::TfrPreviewSearchForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("frPreviewSearchForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(297, 177);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 12, 120, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(8, 30, 281, 21);
    Edit1->setProperty("helpTag", 98);
    Label1->setBuddy(Edit1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 60, 137, 73);
    CB1 = new QCheckBox(GroupBox1);
    CB1->setObjectName("CB1");
    CB1->setGeometry(8, 28, 125, 17);
    CB1->setProperty("helpTag", 107);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(152, 60, 137, 73);
    RB1 = new QRadioButton(GroupBox2);
    RB1->setObjectName("RB1");
    RB1->setGeometry(8, 20, 125, 17);
    RB1->setProperty("helpTag", 116);
    RB1->setChecked(true);
    RB2 = new QRadioButton(GroupBox2);
    RB2->setObjectName("RB2");
    RB2->setGeometry(8, 44, 125, 17);
    RB2->setProperty("helpTag", 123);

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(134, 144, 75, 25);
    Button1->setDefault(true);
    Button1->setProperty("helpTag", 40);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(214, 144, 75, 25);
    Button2->setProperty("helpTag", 50);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(frLoadText(53000));
    Label1->setText(frLoadText(53001));
    GroupBox1->setTitle(frLoadText(53002));
    CB1->setText(frLoadText(53003));
    GroupBox2->setTitle(frLoadText(53004));
    RB1->setText(frLoadText(53005));
    RB2->setText(frLoadText(53006));
    Button1->setText(frLoadText(55000));
    Button2->setText(frLoadText(55001));
}

void TfrPreviewSearchForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    Edit1->setFocus();
    Edit1->selectAll();
}
