#include "acquisition/FormConfig.h"

#include "acquisition/FraConfig.h"
#include "acquisition/SerialPortZALBDevice.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zalb::ui;

TFormConfig::TFormConfig(QWidget* parent, Page page) : QDialog(parent), page_(page)
{
    setObjectName("FormConfig");
    setWindowTitle(QString::fromUtf8(N_("Parámetros predeterminados")));
    auto* layout = new QVBoxLayout(this);
    FraConfig1 = new TFraConfig(this);
    FraConfig1->setObjectName("FraConfig1");
    FraConfig1->showPage(page == Page::Values ? FraConfig1->tsValues : FraConfig1->tsLoad);
    layout->addWidget(FraConfig1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btGrabar = new QPushButton(QString::fromUtf8(N_("&Grabar")), this);
    btGrabar->setObjectName("btGrabar");
    btGrabar->setDefault(true);
    btCancelar = new QPushButton(QString::fromUtf8(N_("&Cancelar")), this);
    btCancelar->setObjectName("btCancelar");
    buttons->addWidget(btGrabar);
    buttons->addWidget(btCancelar);
    layout->addLayout(buttons);
    translateComponent(this);
    connect(btGrabar, &QPushButton::clicked, this, &TFormConfig::grabar);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guarded(this, "", N_("Error no especificado"), [this] { FraConfig1->loadSettings(); });
}

void TFormConfig::grabar()
{
    if (page_ == Page::Values) {
        if (guarded(this, "", N_("Error no especificado"), [this] { FraConfig1->saveSettings(); }))
            accept();
        return;
    }
    // Every value is checked before the question that erases the recorder; a
    // refused one keeps the dialog and everything typed in it.
    if (const auto refused = TSerialPortZALBDevice::checkExamData(FraConfig1->examData())) {
        showMessage(this, tx(refused->message));
        if (QWidget* control = FraConfig1->examControl(refused->field))
            control->setFocus();
        return;
    }
    if (askYesNo(this, tx("Se eliminarán todas las mediciones del dispositivo de captura ¿Desea Continuar?")) ==
        Answer::Yes)
        accept();
    else
        reject();
}
