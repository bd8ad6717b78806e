#include "acquisition/FormClearRecorder.h"

#include "acquisition/FraAcqFiles.h"
#include "platform/DeviceNotice.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace zalb::ui;

TFormClearRecorder::TFormClearRecorder(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormClearRecorder");
    setWindowTitle(QString::fromUtf8(N_("Borrar grabadora")));
    auto* layout = new QVBoxLayout(this);
    fAcqFiles = new TfraAcqFiles(this);
    fAcqFiles->lvZALBs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(fAcqFiles);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btSalir = new QPushButton(QString::fromUtf8(N_("&Salir")), this);
    btSalir->setObjectName("btSalir");
    buttons->addWidget(btSalir);
    layout->addLayout(buttons);
    translateComponent(this);
    resize(700, 360);
    connect(btSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormClearRecorder::watch(zalb::TDeviceNotice* notice)
{
    connect(notice, &zalb::TDeviceNotice::devicesChanged, this, [this] {
        if (isVisible() && isActiveWindow())
            fAcqFiles->refresh();
    });
}

void TFormClearRecorder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    translateComponent(this);
    fAcqFiles->refresh();
}
