#include "ui/FormInstitutionDataConfig.h"

#include "platform/ErrorGuard.h"
#include "platform/Errors.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TranslateForm.h"
#include "study/ZALBDatabase.h"
#include "platform/FileDialogs.h"
#include "ui/TextLimits.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

enum Column { NameColumn = 0, DepartmentColumn, Data0Column, Data1Column, LogoColumn, DefaultColumn };

QLabel* boldLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TFormInstitutionDataConfig::TFormInstitutionDataConfig(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormInstitutionDataConfig");
    setWindowTitle(N_("Datos institucionales"));
    setFixedSize(438, 426);

    pnList = new QWidget(this);
    pnList->setObjectName("pnList");
    Label1 = boldLabel(N_("Datos del membrete del informe"), pnList);
    Label1->setObjectName("Label1");
    lvHeadings = new QTreeWidget(pnList);
    lvHeadings->setObjectName("lvHeadings");
    lvHeadings->setRootIsDecorated(false);
    lvHeadings->setItemsExpandable(false);
    lvHeadings->setSelectionMode(QAbstractItemView::SingleSelection);
    lvHeadings->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHeadings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvHeadings->setAllColumnsShowFocus(true);
    lvHeadings->setHeaderLabels({N_("Nombre de la institución"), N_("Departamento / servicio / responsable"),
                                 N_("Datos adicionales (línea 1)"), N_("Datos adicionales (Línea 2)"), N_("Logo"),
                                 N_("default")});
    lvHeadings->header()->setStretchLastSection(false);
    lvHeadings->header()->setMinimumSectionSize(0);
    const int widths[] = {200, 200, 200, 200, 1, 1};
    for (int column = 0; column < 6; ++column)
        lvHeadings->header()->resizeSection(column, widths[column]);
    auto button = [](const char* name, const char* text, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btAdd = button("btAdd", N_("Agregar"), pnList);
    btEdit = button("btEdit", N_("Editar"), pnList);
    btDel = button("btDel", N_("Eliminar"), pnList);
    btDefault = button("btDefault", N_("Predeterminado"), pnList);
    auto* tools = new QHBoxLayout;
    tools->addWidget(btAdd);
    tools->addWidget(btEdit);
    tools->addWidget(btDel);
    tools->addWidget(btDefault);
    tools->addStretch(1);
    auto* listLayout = new QVBoxLayout(pnList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(Label1);
    listLayout->addWidget(lvHeadings, 1);
    listLayout->addLayout(tools);

    pnEdit = new QWidget(this);
    pnEdit->setObjectName("pnEdit");
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(text, pnEdit);
        l->setObjectName(name);
        return l;
    };
    QLabel* label5 = label("Label5", N_("Nombre de la institución"));
    QLabel* label6 = label("Label6", N_("Departamento / servicio / responsable"));
    QLabel* label7 = label("Label7", N_("Datos adicionales (dirección, teléfono, etc) - hasta 2 líneas"));
    QLabel* label8 = label("Label8", N_("Logo de la institución - archivo de imagen"));
    label7->setWordWrap(true);
    editInstitutionName = new QLineEdit(pnEdit);
    editInstitutionName->setObjectName("editInstitutionName");
    editDepartment = new QLineEdit(pnEdit);
    editDepartment->setObjectName("editDepartment");
    memoData = new QPlainTextEdit(pnEdit);
    memoData->setObjectName("memoData");
    memoData->setTabChangesFocus(true);
    memoData->setFixedHeight(2 * memoData->fontMetrics().lineSpacing() + 12);
    limitPlainText(memoData, 0, 2); // the letterhead keeps two lines of data
    editLogo = new QLineEdit(pnEdit);
    editLogo->setObjectName("editLogo");
    editLogo->setReadOnly(true);
    Button1 = button("Button1", "...", pnEdit);
    Button1->setFixedWidth(28);
    dontTranslate(Button1);
    auto* logoFrame = new QFrame(pnEdit);
    logoFrame->setObjectName("pnLogo");
    logoFrame->setFrameShape(QFrame::Panel);
    logoFrame->setFrameShadow(QFrame::Sunken);
    logoFrame->setFixedSize(100, 100);
    imgLogo = new QLabel(logoFrame);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setAlignment(Qt::AlignCenter);
    auto* logoLayout = new QVBoxLayout(logoFrame);
    logoLayout->setContentsMargins(2, 2, 2, 2);
    logoLayout->addWidget(imgLogo);
    btOK = button("btOK", N_("Aceptar"), pnEdit);
    btOK->setDefault(true);
    btCancel = button("btCancel", N_("Cancelar"), pnEdit);

    auto* fields = new QVBoxLayout;
    fields->addWidget(label5);
    fields->addWidget(editInstitutionName);
    fields->addWidget(label6);
    fields->addWidget(editDepartment);
    fields->addWidget(label7);
    fields->addWidget(memoData);
    fields->addWidget(label8);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(editLogo, 1);
    logoRow->addWidget(Button1);
    fields->addLayout(logoRow);
    auto* editButtons = new QVBoxLayout;
    editButtons->addWidget(logoFrame);
    editButtons->addStretch(1);
    editButtons->addWidget(btOK);
    editButtons->addWidget(btCancel);
    auto* editLayout = new QHBoxLayout(pnEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->addLayout(fields, 1);
    editLayout->addLayout(editButtons);

    btClose = button("btClose", N_("Cerrar"), this);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnList, 1);
    layout->addWidget(pnEdit);
    layout->addLayout(closeRow);

    connect(lvHeadings, &QTreeWidget::currentItemChanged, this, &TFormInstitutionDataConfig::lvHeadingsChange);
    connect(btAdd, &QPushButton::clicked, this, &TFormInstitutionDataConfig::btAddClick);
    connect(btEdit, &QPushButton::clicked, this, &TFormInstitutionDataConfig::btEditClick);
    connect(btDel, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { btDelClick(); }); });
    connect(btDefault, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { btDefaultClick(); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { Button1Click(); }); });
    connect(btOK, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { btOKClick(); }); });
    connect(btCancel, &QPushButton::clicked, this, &TFormInstitutionDataConfig::btCancelClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject); // an edit in progress is dropped

    translateComponent(this);
    setEditMode(false);
}

void TFormInstitutionDataConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, "", N_("Error no especificado"), [this] { formShow(); });
}

void TFormInstitutionDataConfig::formShow()
{
    setEditMode(false); // an edit left open by "Cerrar" is dropped
    lvHeadings->clear();
    fillFields(nullptr);
    for (const HeadingData& heading : zalbDatabase->getHeadings()) {
        auto* item = new QTreeWidgetItem(lvHeadings);
        item->setText(NameColumn, QString::fromStdString(heading.name));
        item->setText(DepartmentColumn, QString::fromStdString(heading.department));
        item->setText(Data0Column, QString::fromStdString(heading.data0));
        item->setText(Data1Column, QString::fromStdString(heading.data1));
        item->setText(LogoColumn, QString::fromStdString(heading.logo));
        item->setText(DefaultColumn, QString::fromStdString(heading.selected));
    }
    lvHeadingsCustomDrawItem();
    if (lvHeadings->topLevelItemCount() > 0)
        lvHeadings->setCurrentItem(lvHeadings->topLevelItem(0));
    setEditMode(false);
    loadLogo(editLogo->text());
}

void TFormInstitutionDataConfig::lvHeadingsChange()
{
    if (!editing())
        fillFields(lvHeadings->currentItem());
}

void TFormInstitutionDataConfig::fillFields(const QTreeWidgetItem* item)
{
    editInstitutionName->setText(item ? item->text(NameColumn) : QString());
    editDepartment->setText(item ? item->text(DepartmentColumn) : QString());
    memoData->clear();
    if (item)
        memoData->setPlainText(item->text(Data0Column) + "\n" + item->text(Data1Column));
    editLogo->setText(item ? item->text(LogoColumn) : QString());
}

void TFormInstitutionDataConfig::lvHeadingsCustomDrawItem()
{
    for (int row = 0; row < lvHeadings->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lvHeadings->topLevelItem(row);
        QFont font = lvHeadings->font();
        font.setBold(item->text(DefaultColumn) == "true");
        for (int column = 0; column < 6; ++column)
            item->setFont(column, font);
    }
}

bool TFormInstitutionDataConfig::editing() const
{
    return editInstitutionName->isEnabled();
}

void TFormInstitutionDataConfig::setEditMode(bool on)
{
    for (QWidget* widget : pnEdit->findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(widget) && widget->objectName() != "pnLogo")
            widget->setEnabled(on);
    pnList->setEnabled(!on);
    if (on)
        editInstitutionName->setFocus();
    else
        lvHeadings->setFocus();
}

void TFormInstitutionDataConfig::loadLogo(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QPixmap picture;
    if (!picture.load(path))
        throw Failure("Cannot read the picture " + path.toStdString());
    imgLogo->setPixmap(picture.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString TFormInstitutionDataConfig::memoLine(int index) const
{
    const QStringList lines = memoData->toPlainText().split('\n');
    if (memoData->toPlainText().isEmpty() || index >= lines.size())
        return QString();
    return lines[index];
}

void TFormInstitutionDataConfig::btAddClick()
{
    editInstitutionName->clear();
    editDepartment->clear();
    memoData->clear();
    editLogo->clear();
    adding = true;
    setEditMode(true);
}

void TFormInstitutionDataConfig::btEditClick()
{
    if (!lvHeadings->currentItem() || !lvHeadings->currentItem()->isSelected())
        return;
    adding = false;
    setEditMode(true);
}

void TFormInstitutionDataConfig::Button1Click()
{
    FileRequest request;
    request.kind = FileRequest::OpenFile;
    request.fileName = QFileInfo(editLogo->text()).isFile() ? editLogo->text() : QString();
    request.directory = request.fileName.isEmpty() ? QString() : QFileInfo(request.fileName).absolutePath();
    request.filter = tx("Imágenes (*.jpg *.jpeg *.png *.bmp)");
    const QString path = chooseFile(this, request);
    if (path.isEmpty())
        return;
    editLogo->setText(path);
    loadLogo(path);
}

void TFormInstitutionDataConfig::writeRow(QTreeWidgetItem* item)
{
    item->setText(NameColumn, editInstitutionName->text());
    item->setText(DepartmentColumn, editDepartment->text());
    item->setText(Data0Column, memoLine(0));
    item->setText(Data1Column, memoLine(1));
    item->setText(LogoColumn, editLogo->text());
}

void TFormInstitutionDataConfig::btOKClick()
{
    if (!editing())
        return;
    if (adding) {
        auto* item = new QTreeWidgetItem(lvHeadings);
        writeRow(item);
        item->setText(DefaultColumn, "false");
        lvHeadingsCustomDrawItem();
        lvHeadings->setCurrentItem(item);
    } else if (QTreeWidgetItem* item = lvHeadings->currentItem()) {
        writeRow(item); // its default mark stays
    }
    setEditMode(false);
    fillFields(lvHeadings->currentItem());
    storeHeadings();
    zalbDatabase->saveHeadings();
    // The report reads the default letterhead from the configuration: an
    // edit of that row reaches it at once.
    if (!adding && lvHeadings->currentItem() && lvHeadings->currentItem()->text(DefaultColumn) == "true")
        writeDefaultConfig();
}

void TFormInstitutionDataConfig::btCancelClick()
{
    setEditMode(false);
    QTreeWidgetItem* item = lvHeadings->currentItem();
    fillFields(item && item->isSelected() ? item : nullptr);
}

void TFormInstitutionDataConfig::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && editing()) {
        btCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormInstitutionDataConfig::btDelClick()
{
    QTreeWidgetItem* item = lvHeadings->currentItem();
    if (!item || !item->isSelected())
        return;
    if (askConfirmation(this, tx("Desea eliminar este rótulo?")) != Answer::Yes)
        return;
    delete item;
    storeHeadings();
    zalbDatabase->saveHeadings();
    fillFields(lvHeadings->currentItem());
}

void TFormInstitutionDataConfig::btDefaultClick()
{
    QTreeWidgetItem* selected = lvHeadings->currentItem();
    if (!selected || !selected->isSelected())
        return;
    for (int row = 0; row < lvHeadings->topLevelItemCount(); ++row)
        lvHeadings->topLevelItem(row)->setText(DefaultColumn, "false");
    selected->setText(DefaultColumn, "true");
    lvHeadingsCustomDrawItem();
    lvHeadings->setFocus();
    writeDefaultConfig();
    storeHeadings();
    zalbDatabase->saveHeadings();
}

void TFormInstitutionDataConfig::writeDefaultConfig()
{
    zalbDatabase->writeConfigString("institution/name", editInstitutionName->text().toStdString());
    zalbDatabase->writeConfigString("institution/department", editDepartment->text().toStdString());
    zalbDatabase->writeConfigString("institution/data[0]", memoLine(0).toStdString());
    zalbDatabase->writeConfigString("institution/data[1]", memoLine(1).toStdString());
    zalbDatabase->writeConfigString("institution/logo", editLogo->text().toStdString());
}

void TFormInstitutionDataConfig::storeHeadings()
{
    std::vector<HeadingData>& headings = zalbDatabase->getHeadings();
    headings.clear();
    for (int row = 0; row < lvHeadings->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvHeadings->topLevelItem(row);
        HeadingData heading;
        heading.name = item->text(NameColumn).toStdString();
        heading.department = item->text(DepartmentColumn).toStdString();
        heading.data0 = item->text(Data0Column).toStdString();
        heading.data1 = item->text(Data1Column).toStdString();
        heading.logo = item->text(LogoColumn).toStdString();
        heading.selected = item->text(DefaultColumn).toStdString();
        headings.push_back(heading);
    }
}

} // namespace zalb::ui
