#include "ui/FormPatientData.h"

#include "platform/Gettext.h"
#include "platform/TranslateForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

// The first `count` characters (not UTF-16 units, so no character is split).
QString firstCharacters(const QString& text, int count)
{
    QList<uint> characters = text.toUcs4();
    if (characters.size() > count)
        characters.resize(count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

} // namespace

TFormPatientData::TFormPatientData(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormPatientData");
    setWindowTitle(N_("Datos del paciente"));
    setFixedSize(457, 281);

    auto* grid = new QGridLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    // Rows as the form lays them out; the tab order follows the field list.
    auto place = [&](const char* caption, QLineEdit*& target, const char* name, int row, int column, int span) {
        target = edit(name);
        auto* label = new QLabel(caption, this);
        label->setBuddy(target);
        auto* cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(label);
        cell->addWidget(target);
        grid->addLayout(cell, row, column, 1, span);
    };
    place(N_("Nombre"), edName, "edName", 0, 0, 3);
    place(N_("Apellido"), edSurname, "edSurname", 0, 3, 3);
    place(N_("Sexo"), edGender, "edGender", 1, 0, 1);
    place(N_("Fecha de nac."), edBirthDate, "edBirthDate", 1, 1, 2);
    place(N_("DNI/otro"), edPersonID, "edPersonID", 1, 3, 3);
    place(N_("Historia Clínica"), edHospitalID, "edHospitalID", 2, 0, 3);
    place(N_("Obra social"), edSocialSecurity, "edSocialSecurity", 2, 3, 3);
    place(N_("Dirección"), edAddress, "edAddress", 3, 0, 6);
    place(N_("Localidad"), edCity, "edCity", 4, 0, 3);
    place(N_("Provincia"), edState, "edState", 4, 3, 3);
    place(N_("Teléfono"), edPhoneNumber, "edPhoneNumber", 5, 0, 3);
    for (int column = 0; column < 6; ++column)
        grid->setColumnStretch(column, 1);

    btOK = new QPushButton(N_("Aceptar"), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btCancel = new QPushButton(N_("Cancelar"), this);
    btCancel->setObjectName("btCancel");
    btCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    QWidget* previous = nullptr;
    for (const Field& field : fields()) {
        field.edit->setMaxLength(field.width - 1); // what the record keeps
        if (previous)
            setTabOrder(previous, field.edit);
        previous = field.edit;
    }
    setTabOrder(previous, btOK);
    setTabOrder(btOK, btCancel);

    connect(btOK, &QPushButton::clicked, this, &TFormPatientData::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    translateComponent(this);
}

std::vector<TFormPatientData::Field> TFormPatientData::fields() const
{
    return {{edName, &patientStruct::name, 50},
            {edSurname, &patientStruct::surname, 50},
            {edGender, &patientStruct::gender, 10},
            {edBirthDate, &patientStruct::birthDate, 16},
            {edPersonID, &patientStruct::personID, 50},
            {edHospitalID, &patientStruct::hospitalID, 50},
            {edSocialSecurity, &patientStruct::socialSecurity, 50},
            {edAddress, &patientStruct::address, 50},
            {edCity, &patientStruct::city, 50},
            {edState, &patientStruct::state, 50},
            {edPhoneNumber, &patientStruct::phoneNumber, 50}};
}

void TFormPatientData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void TFormPatientData::formShow()
{
    for (const Field& field : fields())
        field.edit->setText(newRecord ? QString() : QString::fromStdString(record.*field.member));
    edName->setFocus();
}

void TFormPatientData::btOKClick()
{
    for (const Field& field : fields())
        record.*field.member = firstCharacters(field.edit->text(), field.width - 1).toStdString();
    accept();
}

} // namespace zalb::ui
