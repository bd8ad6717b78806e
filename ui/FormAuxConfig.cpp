#include "ui/FormAuxConfig.h"

#include "platform/Gettext.h"
#include "platform/TranslateForm.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zalb::ui {

TFormAuxConfig::TFormAuxConfig(QWidget* owner)
    : QDialog(owner)
{
    build();
}

TFormAuxConfig::TFormAuxConfig(QWidget* owner, const QString& label, std::vector<std::string>* list)
    : QDialog(owner)
    , callerList(list)
{
    build();
    lAuxName->setText(label);
    if (list)
        for (const std::string& entry : *list)
            lbAuxTable->addItem(QString::fromStdString(entry));
    acEditUpdate();
}

void TFormAuxConfig::build()
{
    setObjectName("FormAuxConfig");
    setWindowTitle(QString());
    setFixedSize(293, 254);

    lAuxName = new QLabel(this);
    lAuxName->setObjectName("lAuxName");
    dontTranslate(lAuxName); // the caller's label, already translated

    lbAuxTable = new QListWidget(this);
    lbAuxTable->setObjectName("lbAuxTable");
    lbAuxTable->setSelectionMode(QAbstractItemView::SingleSelection);
    lbAuxTable->setSortingEnabled(false);

    auto smallButton = [this](const char* name, const QString& text) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setFixedSize(22, 22);
        return button;
    };
    SpeedButton1 = smallButton("SpeedButton1", ">");
    SpeedButton2 = smallButton("SpeedButton2", "<");
    dontTranslate(SpeedButton1);
    dontTranslate(SpeedButton2);

    edAuxItem = new QLineEdit(this);
    edAuxItem->setObjectName("edAuxItem");
    edAuxItem->setEnabled(false);
    sbCheck = smallButton("sbCheck", QString());
    sbCheck->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    sbCancel = smallButton("sbCancel", QString());
    sbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    acAdd = new QAction(N_("Agregar"), this);
    acAdd->setObjectName("acAdd");
    acEdit = new QAction(N_("Editar"), this);
    acEdit->setObjectName("acEdit");
    connect(acAdd, &QAction::triggered, this, [this] { acEditExecute(acAdd); });
    connect(acEdit, &QAction::triggered, this, [this] { acEditExecute(acEdit); });

    auto actionButton = [this](const char* name, QAction* action) {
        auto* button = new QPushButton(action->text(), this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        auto follow = [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        };
        connect(action, &QAction::changed, button, follow);
        follow();
        dontTranslate(button); // its action carries the text
        return button;
    };
    btAdd = actionButton("btAdd", acAdd);
    btEdit = actionButton("btEdit", acEdit);
    auto plainButton = [this](const char* name, const char* text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    btDelete = plainButton("btDelete", N_("Eliminar"));
    btOK = plainButton("btOK", N_("&Aceptar"));
    btOK->setDefault(true);
    btCancel = plainButton("btCancel", N_("Cancelar"));

    auto* moves = new QVBoxLayout;
    moves->addWidget(SpeedButton1);
    moves->addWidget(SpeedButton2);
    moves->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lbAuxTable, 1);
    listRow->addLayout(moves);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(edAuxItem, 1);
    editRow->addWidget(sbCheck);
    editRow->addWidget(sbCancel);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btAdd);
    listButtons->addWidget(btEdit);
    listButtons->addWidget(btDelete);
    auto* closeButtons = new QHBoxLayout;
    closeButtons->addStretch(1);
    closeButtons->addWidget(btOK);
    closeButtons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lAuxName);
    layout->addLayout(listRow, 1);
    layout->addLayout(editRow);
    layout->addLayout(listButtons);
    layout->addLayout(closeButtons);

    // Enter in the entry accepts the entry, not the dialog.
    edAuxItem->installEventFilter(this);
    connect(lbAuxTable, &QListWidget::itemClicked, this, &TFormAuxConfig::lbAuxTableClick);
    connect(lbAuxTable, &QListWidget::currentRowChanged, this, &TFormAuxConfig::acEditUpdate);
    connect(lbAuxTable, &QListWidget::itemSelectionChanged, this, &TFormAuxConfig::acEditUpdate);
    connect(sbCheck, &QToolButton::clicked, this, &TFormAuxConfig::sbCheckClick);
    connect(sbCancel, &QToolButton::clicked, this, &TFormAuxConfig::sbCancelClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormAuxConfig::btDeleteClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormAuxConfig::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormAuxConfig::SpeedButton2Click);
    connect(btOK, &QPushButton::clicked, this, &TFormAuxConfig::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    translateComponent(this);
    acEditUpdate();
}

std::vector<std::string> TFormAuxConfig::entries() const
{
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(lbAuxTable->count()));
    for (int row = 0; row < lbAuxTable->count(); ++row)
        result.push_back(lbAuxTable->item(row)->text().toStdString());
    return result;
}

bool TFormAuxConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edAuxItem && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sbCheckClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAuxConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void TFormAuxConfig::formShow()
{
    translateComponent(this);
    if (lbAuxTable->count() > 0)
        lbAuxTable->setCurrentRow(0);
    lbAuxTable->setFocus();
    acEditUpdate();
}

bool TFormAuxConfig::editing() const
{
    return edAuxItem->isEnabled();
}

// Qt has no idle-time action update: every change of selection or mode calls
// this instead.
void TFormAuxConfig::acEditUpdate()
{
    const bool browsing = !editing();
    acAdd->setEnabled(browsing);
    acEdit->setEnabled(browsing);
    btDelete->setEnabled(browsing);
    sbCheck->setEnabled(!browsing);
    sbCancel->setEnabled(!browsing);
    if (browsing) {
        QListWidgetItem* item = lbAuxTable->currentItem();
        edAuxItem->setText(item && item->isSelected() ? item->text() : QString());
    }
}

void TFormAuxConfig::lbAuxTableClick()
{
    if (QListWidgetItem* item = lbAuxTable->currentItem())
        edAuxItem->setText(item->text());
}

void TFormAuxConfig::acEditExecute(QAction* action)
{
    const bool adding = action == acAdd;
    if (!adding && lbAuxTable->selectedItems().isEmpty())
        return;
    currentAction = action->objectName();
    if (adding)
        edAuxItem->clear();
    edAuxItem->setEnabled(true);
    edAuxItem->setFocus();
    acEditUpdate();
}

void TFormAuxConfig::sbCheckClick()
{
    if (!editing())
        return;
    // A blank entry would only be an empty choice in the study data dialog.
    const bool blank = edAuxItem->text().trimmed().isEmpty();
    if (!blank && currentAction == "acAdd") {
        lbAuxTable->addItem(edAuxItem->text());
        lbAuxTable->setCurrentRow(lbAuxTable->count() - 1);
    } else if (!blank && currentAction == "acEdit") {
        // The selection may have been cleared during the edit: then nothing changes.
        QList<QListWidgetItem*> selected = lbAuxTable->selectedItems();
        if (!selected.isEmpty())
            selected.first()->setText(edAuxItem->text());
    }
    edAuxItem->setEnabled(false);
    currentAction.clear();
    lbAuxTable->setFocus();
    acEditUpdate();
}

void TFormAuxConfig::sbCancelClick()
{
    edAuxItem->setEnabled(false);
    currentAction.clear();
    acEditUpdate();
}

void TFormAuxConfig::btDeleteClick()
{
    QList<QListWidgetItem*> selected = lbAuxTable->selectedItems();
    if (selected.isEmpty())
        return;
    delete lbAuxTable->takeItem(lbAuxTable->row(selected.first()));
    acEditUpdate();
}

void TFormAuxConfig::swapEntries(int first, int second)
{
    QListWidgetItem* item = lbAuxTable->takeItem(second);
    lbAuxTable->insertItem(first, item);
}

void TFormAuxConfig::SpeedButton1Click()
{
    QList<QListWidgetItem*> selected = lbAuxTable->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = lbAuxTable->row(selected.first());
    if (row <= 0)
        return;
    swapEntries(row - 1, row);
    lbAuxTable->setCurrentRow(row - 1);
}

void TFormAuxConfig::SpeedButton2Click()
{
    QList<QListWidgetItem*> selected = lbAuxTable->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = lbAuxTable->row(selected.first());
    if (row >= lbAuxTable->count() - 1)
        return;
    swapEntries(row, row + 1);
    lbAuxTable->setCurrentRow(row + 1);
}

void TFormAuxConfig::btOKClick()
{
    if (callerList)
        *callerList = entries();
    accept();
}

} // namespace zalb::ui
