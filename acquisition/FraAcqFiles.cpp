#include "acquisition/FraAcqFiles.h"

#include "acquisition/AcquisitionSetup.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace zalb::ui;

TfraAcqFiles::TfraAcqFiles(QWidget* parent) : QWidget(parent), device_(acquisitionSetup().volumeRoots)
{
    setObjectName("fAcqFiles");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(N_("Estudios adquiridos:")), this));
    lvZALBs = new QTreeWidget(this);
    lvZALBs->setObjectName("lvZALBs");
    lvZALBs->setRootIsDecorated(false);
    lvZALBs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvZALBs->setHeaderLabels({QString::fromUtf8(N_("Fecha de inicio")), QString::fromUtf8(N_("Archivo")),
                              QString::fromUtf8(N_("Unidad")), QString::fromUtf8(N_("Nº de serie")),
                              QString::fromUtf8(N_("Rótulo del dispositivo"))});
    const int widths[] = {250, 130, 46, 80, 160};
    for (int column = 0; column < 5; ++column)
        lvZALBs->header()->resizeSection(column, widths[column]);
    layout->addWidget(lvZALBs);
    auto* buttons = new QHBoxLayout;
    btDelete = new QPushButton(QString::fromUtf8(N_("Eliminar Estudio")), this);
    btDelete->setObjectName("btDelete");
    btRefresh = new QPushButton(QString::fromUtf8(N_("&Actualizar")), this);
    btRefresh->setObjectName("btRefresh");
    buttons->addWidget(btDelete);
    buttons->addStretch();
    buttons->addWidget(btRefresh);
    layout->addLayout(buttons);
    translateComponent(this);

    connect(btRefresh, &QPushButton::clicked, this, &TfraAcqFiles::refresh);
    connect(btDelete, &QPushButton::clicked, this, &TfraAcqFiles::deleteSelected);
    connect(lvZALBs, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            emit recordingChosen(lvZALBs->indexOfTopLevelItem(item));
    });
}

void TfraAcqFiles::refresh()
{
    const bool scanned = guarded(this, "", N_("Error no especificado"), [this] {
        device_.scan("*.ZAL", TMemoryCardZALBDevice::listFiles);
        const QSignalBlocker blocker(lvZALBs);
        lvZALBs->clear();
        for (const TMemoryCardZALBDevice::FileData& file : device_.getFileList()) {
            auto* item = new QTreeWidgetItem(lvZALBs);
            const std::string texts[] = {file.creationText, file.fileName, file.drive, file.serialText,
                                         file.volumeLabel};
            for (int column = 0; column < 5; ++column)
                item->setText(column, QString::fromStdString(texts[column]));
        }
    });
    // A scan that stopped half-way left the device a different list: rows kept
    // from before would choose or delete another recording than they show.
    if (!scanned) {
        const QSignalBlocker blocker(lvZALBs);
        lvZALBs->clear();
    }
}

int TfraAcqFiles::chosenIndex() const
{
    QTreeWidgetItem* item = lvZALBs->currentItem();
    return item && item->isSelected() ? lvZALBs->indexOfTopLevelItem(item) : -1;
}

void TfraAcqFiles::deleteSelected()
{
    if (lvZALBs->selectedItems().isEmpty())
        return;
    if (askConfirmation(this, tx("ATENCION!!! \n ¿Confirma la eliminación seleccionada?")) != Answer::Yes)
        return;
    for (int row = 0; row < lvZALBs->topLevelItemCount(); ++row)
        if (lvZALBs->topLevelItem(row)->isSelected())
            device_.deleteRecording(static_cast<std::size_t>(row));
    refresh();
}
