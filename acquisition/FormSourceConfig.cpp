#include "acquisition/FormSourceConfig.h"

#include "acquisition/AcquisitionSetup.h"
#include "platform/DeviceNotice.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "study/ZALBDatabase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <strings.h>

using namespace zalb::ui;

namespace {
// The configuration keeps texts of at most 63 characters here.
std::string cut63(std::string text)
{
    if (text.size() > 63)
        text.resize(63);
    return text;
}
} // namespace

TFormSourceConfig::TFormSourceConfig(QWidget* parent)
    : QDialog(parent), portList_(acquisitionSetup().sysClassTty, acquisitionSetup().devFolder)
{
    setObjectName("FormSourceConfig");
    setWindowTitle(QString::fromUtf8(N_("Origen de la grabación")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(N_("Conexión de la grabadora")), this));
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QString::fromUtf8(N_("Equipo")), frame), 0, 0);
    grid->addWidget(new QLabel(QString::fromUtf8(N_("Dispositivo ZALB")), frame), 0, 1);
    cbSourceName = new QComboBox(frame);
    cbSourceName->setObjectName("cbSourceName");
    cbSourceName->hide();
    grid->addWidget(cbSourceName, 1, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(N_("Conexión")), frame), 2, 0);
    cbSourcePort = new QComboBox(frame);
    cbSourcePort->setObjectName("cbSourcePort");
    cbSourcePort->setMinimumWidth(180);
    grid->addWidget(cbSourcePort, 2, 1);
    layout->addWidget(frame);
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
    connect(btOK, &QPushButton::clicked, this, &TFormSourceConfig::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbSourceName, &QComboBox::activated, this, [this] { applyType(); });

    if (zalbDatabase)
        zalbDatabase->writeConfigString("acquisition/sourceName", "gen01");
}

void TFormSourceConfig::watch(zalb::TDeviceNotice* notice)
{
    connect(notice, &zalb::TDeviceNotice::devicesChanged, this, &TFormSourceConfig::fillPorts);
}

void TFormSourceConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    translateComponent(this);
    cbSourceName->clear();
    names_.clear();
    for (const RecorderType& type : recorderTypes()) {
        cbSourceName->addItem(tx(type.displayText.c_str()));
        names_.push_back(type.name);
    }
    nameBuffer_ = cut63(zalbDatabase->readConfigString("acquisition/sourceName"));
    int at = -1;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == nameBuffer_)
            at = static_cast<int>(i);
    cbSourceName->setCurrentIndex(at);
    portBuffer_ = cut63(zalbDatabase->readConfigString("acquisition/sourcePort"));
    fillPorts();
    applyType();
}

void TFormSourceConfig::fillPorts()
{
    const QSignalBlocker blocker(cbSourcePort);
    if (portList_.refresh() || cbSourcePort->count() != static_cast<int>(portList_.ports().size())) {
        cbSourcePort->clear();
        for (const std::string& port : portList_.ports())
            cbSourcePort->addItem(QString::fromStdString(port));
    }
    cbSourcePort->setCurrentIndex(portList_.indexOf(portBuffer_));
}

void TFormSourceConfig::takeControls()
{
    if (const int at = cbSourceName->currentIndex(); at >= 0 && at < static_cast<int>(names_.size()))
        nameBuffer_ = names_[static_cast<std::size_t>(at)];
    if (cbSourcePort->currentIndex() >= 0)
        portBuffer_ = cut63(cbSourcePort->currentText().toStdString());
}

void TFormSourceConfig::applyType()
{
    takeControls();
    cbSourcePort->setCurrentIndex(-1);
    const bool serial = strcasecmp(nameBuffer_.c_str(), "gen01") == 0;
    cbSourcePort->setEnabled(serial);
    if (serial)
        cbSourcePort->setCurrentIndex(portList_.indexOf(portBuffer_));
}

void TFormSourceConfig::accept()
{
    takeControls();
    if (!guarded(this, "", N_("Error no especificado"), [this] {
            zalbDatabase->writeConfigString("acquisition/sourceName", nameBuffer_);
            zalbDatabase->writeConfigString("acquisition/sourcePort", portBuffer_);
        }))
        return;
    QDialog::accept();
}
