#include "acquisition/FormConnectRecorder.h"

#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/ZALBDatabase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zalb::ui;

TFormConnectRecorder::TFormConnectRecorder(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormConnectRecorder");
    setWindowTitle(QString::fromUtf8(N_("Conectar grabadora")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(N_("Conecte el dispositivo de entrada a la PC.")), this));
    labelDevice = new QLabel(QString::fromUtf8(N_("Conexión: ...")), this);
    labelDevice->setObjectName("labelDevice");
    layout->addWidget(labelDevice);
    layout->addWidget(new QLabel(QString::fromUtf8(N_("Presione <Aceptar> cuando esté listo.")), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOK = new QPushButton(QString::fromUtf8(N_("Aceptar")), this);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btCancel = new QPushButton(QString::fromUtf8(N_("Cancelar")), this);
    btCancel->setObjectName("btCancel");
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    translateComponent(this);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormConnectRecorder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    translateComponent(this);
    const std::string source = zalbDatabase ? zalbDatabase->readConfigString("acquisition/source") : std::string();
    if (!source.empty()) {
        labelDevice->setText(tx("Conexión: ") + QString::fromStdString(source));
        btOK->setEnabled(true);
        btOK->setFocus();
    } else {
        btOK->setEnabled(false);
        showMessage(this, tx("No se definió el tipo de conexión de la grabadora\n (ingresar al menú Configurar -> "
                             "Origen de la grabación)"));
    }
}
