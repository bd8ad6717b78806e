#include "reportengine/FR_Var.h"

#include "platform/Gettext.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Intrp.h"
#include "reportengine/FR_State.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>

namespace {

// The engine's special names and their display names; the second has no
// name and is never listed.
struct SpecialValue {
    const char* name;
    const char* caption;
};
constexpr SpecialValue kSpecialValues[] = {
    {"PAGE#", N_("Número de página")},
    {"", ""},
    {"DATE", N_("Fecha")},
    {"TIME", N_("Hora")},
    {"LINE#", N_("Número de línea")},
    {"LINETHROUGH#", N_("Número de línea continuo")},
    {"COLUMN#", N_("Número de columna")},
    {"CURRENT#", N_("Número de registro actual")},
    {"TOTALPAGES", N_("Total de páginas")},
};

} // namespace

std::string& frVarFormLastCategory()
{
    static std::string last;
    return last;
}

std::string frSpecialValueName(int listIndex)
{
    if (listIndex < 1 || listIndex + 1 >= static_cast<int>(std::size(kSpecialValues)))
        return kSpecialValues[0].name;
    return kSpecialValues[listIndex + 1].name;
}

TfrVarForm::TfrVarForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("frVarForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(217, 317);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 8, 201, 16);
    ValCombo = new QComboBox(this);
    ValCombo->setObjectName("ValCombo");
    ValCombo->setGeometry(8, 26, 201, 21);
    ValList = new QListWidget(this);
    ValList->setObjectName("ValList");
    ValList->setGeometry(8, 54, 201, 255);
    Label1->setBuddy(ValCombo);
    ValList->installEventFilter(this);
    ValList->viewport()->installEventFilter(this);
    connect(ValCombo, &QComboBox::activated, this, [this] { ValComboClick(); });
    setWindowTitle(zalb::ui::tx("Variables"));
    Label1->setText(zalb::ui::tx("&Categoría:"));
}

int TfrVarForm::SpecValuesIndex() const
{
    return ValCombo->count() - 2;
}

int TfrVarForm::FRVariablesIndex() const
{
    return ValCombo->count() - 1;
}

void TfrVarForm::FillValCombo()
{
    ValCombo->clear();
    TfrStrings categories;
    if (const TfrReport* report = frCur().CurReport)
        report->GetCategoryList(categories);
    for (const std::string& c : categories)
        ValCombo->addItem(QString::fromStdString(c));
    ValCombo->addItem(zalb::ui::tx("Valores especiales"));
    ValCombo->addItem(zalb::ui::tx("Variables del motor"));
}

void TfrVarForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    FillValCombo();
    const int last = ValCombo->findText(QString::fromStdString(frVarFormLastCategory()));
    ValCombo->setCurrentIndex(last >= 0 ? last : 0);
    ValComboClick();
}

void TfrVarForm::ValComboClick()
{
    const int index = ValCombo->currentIndex();
    if (index == FRVariablesIndex())
        GetFRVariables();
    else if (index == SpecValuesIndex())
        GetSpecValues();
    else
        GetVariables();
}

void TfrVarForm::GetVariables()
{
    ValList->clear();
    TfrStrings names;
    if (const TfrReport* report = frCur().CurReport)
        report->GetVarList(ValCombo->currentIndex(), names);
    for (const std::string& n : names)
        ValList->addItem(QString::fromStdString(n));
}

void TfrVarForm::GetSpecValues()
{
    ValList->clear();
    for (std::size_t i = 0; i < std::size(kSpecialValues); ++i)
        if (i != 1)
            ValList->addItem(zalb::ui::tx(kSpecialValues[i].caption));
}

void TfrVarForm::GetFRVariables()
{
    ValList->clear();
    if (const TfrVariables* variables = frEngine().frVariables.get())
        for (int i = 0; i < variables->Count(); ++i)
            ValList->addItem(QString::fromStdString(variables->Name(i)));
}

std::string TfrVarForm::CurDataSet() const
{
    return ValCombo->currentIndex() < 0 ? std::string() : ValCombo->currentText().toStdString();
}

std::string TfrVarForm::CurVal() const
{
    const QListWidgetItem* item = ValList->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

void TfrVarForm::done(int result)
{
    if (result == QDialog::Accepted) {
        if (ValCombo->currentIndex() >= 0 && ValCombo->currentIndex() == SpecValuesIndex())
            SelectedItem = frSpecialValueName(ValList->currentItem() && ValList->currentItem()->isSelected()
                                                  ? ValList->currentRow()
                                                  : -1);
        else
            SelectedItem = CurVal();
    }
    frVarFormLastCategory() = CurDataSet();
    QDialog::done(result);
}

bool TfrVarForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ValList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        accept();
        return true;
    }
    if (watched == ValList->viewport() && event->type() == QEvent::MouseButtonPress) {
        if (QListWidgetItem* item = ValList->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            ValList->setCurrentItem(item);
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
