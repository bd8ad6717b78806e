#include "ui/FormImport.h"

#include "platform/DateTime.h"
#include "platform/ErrorGuard.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/TranslateForm.h"
#include "platform/Xml.h"
#include "study/ZALBDatabase.h"
#include "platform/FileDialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace zalb::ui {
namespace {

namespace fs = std::filesystem;

constexpr const char* settingsKey = "Software\\ZALB";
constexpr const char* settingsSection = "FormImport";
constexpr const char* locationValue = "LastLocation";

enum Column { FileColumn = 0, PatientColumn, DateColumn };

QString withSeparator(const QString& folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

struct FileRow {
    QString patient;
    QString date;
};

// Patient and recording date of a study file's bytes; raises zalb::Failure
// when they are no XML.
FileRow readRow(const std::string& bytes, const std::string& name)
{
    FileRow row;
    const xml::Document doc = xml::Document::parseMemory(bytes, name);
    const xml::Element root = doc.root();
    if (xml::Element patient = root.firstChild("patient")) {
        row.patient = QString::fromStdString(patient.firstChild("name").text());
        if (xml::Element surname = patient.firstChild("surname"))
            row.patient += " " + QString::fromStdString(surname.text());
    }
    if (xml::Element study = root.firstChild("study")) {
        TDateTime stamp = 0;
        const std::string text = study.firstChild("recordingDateTime").text();
        if (format::readStamp(text.c_str(), stamp))
            row.date = QString::fromStdString(datetime::toDateText(stamp) + " " + format::formatDateTime("hh:nn", stamp));
    }
    return row;
}

} // namespace

TFormImport::TFormImport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormImport");
    setWindowTitle(N_("Importar grabaciones de ZALB"));
    setFixedSize(463, 280);

    btSearch = new QPushButton(N_("Buscar archivos en..."), this);
    btSearch->setObjectName("btSearch");
    btSearch->setAutoDefault(false);
    labelImportDir = new QLabel("------------------", this);
    labelImportDir->setObjectName("labelImportDir");
    QFont bold = labelImportDir->font();
    bold.setBold(true);
    labelImportDir->setFont(bold);
    dontTranslate(labelImportDir); // a folder path

    fileList = new QTreeWidget(this);
    fileList->setObjectName("fileList");
    fileList->setRootIsDecorated(false);
    fileList->setItemsExpandable(false);
    fileList->setUniformRowHeights(true);
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList->setAllColumnsShowFocus(true);
    fileList->setHeaderLabels({N_("Archivo"), N_("Paciente"), N_("Fecha/hora")});
    fileList->header()->setStretchLastSection(false);
    const int widths[] = {100, 160, 120};
    for (int column = 0; column < 3; ++column)
        fileList->header()->resizeSection(column, widths[column]);

    btImport = new QPushButton(N_("Importar"), this);
    btImport->setObjectName("btImport");
    btImport->setDefault(true);
    btClose = new QPushButton(N_("Cerrar"), this);
    btClose->setObjectName("btClose");
    btClose->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(btSearch);
    top->addWidget(labelImportDir, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btImport);
    bottom->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fileList, 1);
    layout->addLayout(bottom);

    connect(btSearch, &QPushButton::clicked, this, [this] { btSearchClick(); });
    connect(btImport, &QPushButton::clicked, this, [this] { btImportClick(); });
    connect(fileList, &QTreeWidget::itemDoubleClicked, this, [this] { btImportClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    translateComponent(this);
}

void TFormImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        formShow();
}

void TFormImport::formShow()
{
    QString folder = QDir::homePath();
    guarded(this, "", N_("Error no especificado"), [&] {
        folder = QString::fromStdString(
            Registry(settingsKey).readString(settingsSection, locationValue, QDir::homePath().toStdString()));
    });
    labelImportDir->setText(folder);
    scanShown(folder);
}

void TFormImport::scanShown(const QString& folder)
{
    guarded(this, "", N_("Error no especificado"), [&] { scanFolder(folder); });
}

void TFormImport::btSearchClick()
{
    FileRequest request;
    request.kind = FileRequest::Folder;
    request.caption = tx("Seleccione la carpeta con las grabaciones de ZALB");
    request.directory = QDir::homePath();
    const QString folder = chooseFile(this, request);
    if (folder.isEmpty())
        return;
    labelImportDir->setText(folder);
    scanShown(folder);
    guarded(this, "", N_("Error no especificado"),
            [&] { Registry(settingsKey).writeString(settingsSection, locationValue, folder.toStdString()); });
}

void TFormImport::scanFolder(const QString& folder)
{
    THourglass hourglass;
    fileList->clear();
    const fs::path root(withSeparator(folder).toStdString());
    std::error_code error;
    fs::directory_iterator entries(root, error);
    if (error)
        return; // a folder that does not exist lists nothing
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        if (entry.path().extension() != ".zalb" || entry.is_directory(ignored))
            continue;
        const std::string bytes = readFile(entry.path()); // an unreadable file ends the scan
        FileRow row;
        try {
            row = readRow(bytes, name);
        } catch (const Failure&) {
            continue; // not XML: not a study file
        }
        auto* item = new QTreeWidgetItem(fileList);
        item->setText(FileColumn, QString::fromStdString(name));
        item->setText(PatientColumn, row.patient);
        item->setText(DateColumn, row.date);
    }
}

bool TFormImport::importFile(const QString& pattern)
{
    return guarded(this, N_("Error al cargar estudio de archivo: "), N_("Error no especificado al cargar estudio de archivo"),
                   [&] {
                       THourglass hourglass;
                       zalbDatabase->importStudyFiles(pattern.toStdString());
                   });
}

void TFormImport::btImportClick()
{
    QList<QTreeWidgetItem*> rows;
    for (int row = 0; row < fileList->topLevelItemCount(); ++row)
        if (fileList->topLevelItem(row)->isSelected())
            rows << fileList->topLevelItem(row);
    if (rows.isEmpty())
        return;
    const QString folder = withSeparator(labelImportDir->text());
    QStringList failed;
    for (QTreeWidgetItem* item : rows) {
        const QString name = item->text(FileColumn);
        const QString base = name.left(name.lastIndexOf('.'));
        if (!importFile(folder + base + ".*"))
            failed << name;
        item->setSelected(false);
    }
    if (failed.isEmpty())
        showMessage(this, tx("Los estudios han sido importados"));
    else
        showMessage(this, tx("No se pudieron importar estos archivos: ") + failed.join(", "));
    fileList->setFocus();
}

} // namespace zalb::ui
