#include "ui/FormRecordData.h"

#include "platform/DateTime.h"
#include "platform/ErrorGuard.h"
#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cstdio>

namespace zalb::ui {
namespace {

QLineEdit* makeField(const char* name, QWidget* parent, int width, bool editable)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(name);
    field->setMaxLength(50);
    field->setFixedWidth(width);
    if (!editable) {
        // Shown, not typed in; outside the tab order but readable.
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::ClickFocus);
    }
    return field;
}

QString seriesText(const TSignal* signal, const char* column, int index)
{
    return QString::fromStdString(signal->getText(column, index));
}

} // namespace

TFormRecordData::TFormRecordData(QWidget* owner, TZALBStudy* study)
    : QDialog(owner)
    , study(study)
{
    setObjectName("FormRecordData");
    setWindowTitle(N_("Datos del registro"));
    setModal(true);

    Label7 = new QLabel(N_("Registro"), this);
    Label7->setObjectName("Label7");
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);

    pnStudy = new QFrame(this);
    pnStudy->setObjectName("pnStudy");
    pnStudy->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(pnStudy);

    edRecordDateTime = new QLineEdit(pnStudy);
    edRecordDateTime->setObjectName("edRecordDateTime");
    edRecordDateTime->setAccessibleName("edRecordDateTime");
    edRecordDateTime->setInputMask("99/99/0000 90:00; ");
    edRecordDateTime->setFixedWidth(121);
    edRecordDateTime->setEnabled(false);
    edPS = makeField("edPS", pnStudy, 43, true);
    edPD = makeField("edPD", pnStudy, 43, true);
    edFC = makeField("edFC", pnStudy, 90, true);
    edPAM = makeField("edPAM", pnStudy, 90, false);
    edPP = makeField("edPP", pnStudy, 90, false);
    edDP = makeField("edDP", pnStudy, 90, false);
    edMedicion = makeField("edMedicion", pnStudy, 145, false);
    edError = makeField("edError", pnStudy, 145, false);
    edNote = makeField("edNote", pnStudy, 145, true);
    cbReject = new QCheckBox(pnStudy);
    cbReject->setObjectName("cbReject");
    cbReject->setAccessibleName("cbReject");

    auto* pressures = new QHBoxLayout;
    pressures->setContentsMargins(0, 0, 0, 0);
    pressures->addWidget(edPS);
    pressures->addSpacing(4);
    pressures->addWidget(edPD);
    pressures->addStretch(1);

    struct Line {
        const char* label;
        const char* name;
        QWidget* field;
        QLayout* fields;
    };
    const Line lines[] = {
        {N_("Fecha/hora del registro"), "Label1", edRecordDateTime, nullptr},
        {N_("Presión arterial (PS/PD)"), "Label2", edPS, pressures},
        {N_("Frecuencia cardíaca"), "Label3", edFC, nullptr},
        {N_("Presión arterial media"), "Label4", edPAM, nullptr},
        {N_("Presión de pulso"), "Label5", edPP, nullptr},
        {N_("Doble producto"), "Label6", edDP, nullptr},
        {N_("Medición"), "Label8", edMedicion, nullptr},
        {N_("Error"), "Label9", edError, nullptr},
        {N_("Comentario"), "Label10", edNote, nullptr},
        {N_("Rechazado"), "Label11", cbReject, nullptr},
    };
    int row = 0;
    for (const Line& line : lines) {
        auto* label = new QLabel(line.label, pnStudy);
        label->setObjectName(line.name);
        label->setBuddy(line.field);
        grid->addWidget(label, row, 0);
        if (line.fields)
            grid->addLayout(line.fields, row, 1);
        else
            grid->addWidget(line.field, row, 1, Qt::AlignLeft);
        ++row;
    }
    grid->setColumnMinimumWidth(0, 120);

    btOK = new QPushButton(N_("Aceptar"), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btOK->setFixedSize(75, 25);
    btCancel = new QPushButton(N_("Cancelar"), this);
    btCancel->setObjectName("btCancel");
    btCancel->setFixedSize(75, 25);
    btCancel->setAutoDefault(false);
    connect(btOK, &QPushButton::clicked, this, &TFormRecordData::accept);
    connect(btCancel, &QPushButton::clicked, this, &TFormRecordData::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addSpacing(29);
    buttons->addWidget(btCancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label7);
    layout->addWidget(pnStudy);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* field : {edPS, edPD, edFC})
        connect(field, &QLineEdit::textChanged, this, &TFormRecordData::edPSChange);

    setTabOrder(edPS, edFC);
    setTabOrder(edFC, cbReject);
    setTabOrder(cbReject, edNote);
    setTabOrder(edNote, edPD);
    setTabOrder(edPD, btOK);
    setTabOrder(btOK, btCancel);

    translateComponent(this);
}

bool TFormRecordData::readField(const QString& text, int& value)
{
    value = 0;
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    int start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const QString digits = text.mid(start);
    if (!integer.match(digits).hasMatch())
        return true; // not a number: reads as 0
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok || number < 0 || number > 65535)
        return false;
    value = static_cast<int>(number);
    return true;
}

void TFormRecordData::edPSChange()
{
    int ps = 0, pd = 0, fc = 0;
    readField(edPS->text(), ps);
    readField(edPD->text(), pd);
    readField(edFC->text(), fc);
    edPAM->setText(QString::number(TSignal::meanArterialPressure(ps, pd)));
    edPP->setText(QString::number(TSignal::pulsePressure(ps, pd)));
    edDP->setText(QString::number(TSignal::doubleProduct(ps, fc)));
}

bool TFormRecordData::validate() const
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    char tail = 0;
    const QByteArray text = edRecordDateTime->text().toUtf8();
    if (std::sscanf(text.constData(), "%d/%d/%d %d:%d%c", &day, &month, &year, &hour, &minute, &tail) != 5)
        return false;
    try {
        datetime::encodeDateTime(year, month, day, hour, minute, 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFormRecordData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void TFormRecordData::formShow()
{
    translateComponent(this);
    const int i = study ? study->indexOfTime(study->selectedTime) : -1;
    if (i < 0)
        return;
    const TSignal* signal = study->getSignal();
    edRecordDateTime->setText(QString::fromStdString(format::formatDateTime("dd/mm/yyyy hh:nn", study->selectedTime)));
    edPS->setText(seriesText(signal, "PS", i));
    edPD->setText(seriesText(signal, "PD", i));
    edFC->setText(seriesText(signal, "FC", i));
    // The stored derived values, shown as they are.
    edPAM->setText(seriesText(signal, "PAM", i));
    edPP->setText(seriesText(signal, "PP", i));
    edDP->setText(seriesText(signal, "DP", i));
    edMedicion->setText(seriesText(signal, "Modo", i));
    edError->setText(seriesText(signal, "Error", i));
    edNote->setText(seriesText(signal, "Note", i));
    cbReject->setChecked(signal->getValue("Rejected", i) != 0);
    edNote->setFocus();
}

void TFormRecordData::accept()
{
    if (!validate()) {
        showMessage(this, tx("La fecha/hora de inicio de la grabación no es válida"));
        return;
    }
    int ps = 0, pd = 0, fc = 0, pam = 0, pp = 0, dp = 0;
    // The series keeps 16-bit pressures: a value beyond them would be stored as another number.
    if (!readField(edPS->text(), ps) || !readField(edPD->text(), pd) || !readField(edFC->text(), fc)) {
        showMessage(this, tx("Los valores deben ser números enteros entre 0 y 65535"));
        return;
    }
    pam = edPAM->text().trimmed().toInt();
    pp = edPP->text().trimmed().toInt();
    dp = edDP->text().trimmed().toInt();
    const int i = study ? study->indexOfTime(study->selectedTime) : -1;
    if (i < 0) {
        QDialog::reject();
        return;
    }
    TSignal* signal = study->getSignal();
    signal->setValue("PS", i, ps);
    signal->setValue("PD", i, pd);
    signal->setValue("FC", i, fc);
    signal->setValue("PAM", i, pam);
    signal->setValue("PP", i, pp);
    signal->setValue("DP", i, dp);
    signal->setValue("Rejected", i, cbReject->isChecked() ? 1 : 0);
    signal->setText("Note", i, edNote->text().toStdString());
    // The values are in the series whatever the analysis says: the caller marks the study modified.
    guarded(this, "", N_("Error no especificado"), [this] { study->dataChanged(); });
    QDialog::accept();
}

} // namespace zalb::ui
