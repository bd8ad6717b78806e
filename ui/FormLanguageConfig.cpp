#include "ui/FormLanguageConfig.h"

#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "platform/Translation.h"
#include "study/ZALBDatabase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const char* text, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    } else {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
    }
    return label;
}

// The domain's catalogue languages with "" first, and their names in the
// combo box (a code the names catalogue lacks shows as itself).
void fillLanguages(const char* domain, std::vector<std::string>& codes, QComboBox* combo)
{
    codes = translation::availableLanguages(domain);
    for (const std::string& code : codes)
        combo->addItem(QString::fromStdString(translation::translateIn(translation::languageNamesDomain, code.c_str())));
    codes.insert(codes.begin(), std::string());
    combo->insertItem(0, tx("(predeterminado del sistema)"));
}

// Item 0, or the first code from 1 on that equals the stored value ignoring case.
void selectStored(const std::vector<std::string>& codes, QComboBox* combo, const std::string& stored)
{
    combo->setCurrentIndex(0);
    const QString value = QString::fromStdString(stored);
    for (size_t i = 1; i < codes.size(); ++i) {
        if (QString::fromStdString(codes[i]).compare(value, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
}

} // namespace

TFormLanguageConfig::TFormLanguageConfig(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormLanguageConfig");
    setWindowTitle(N_("Lenguaje"));
    setFixedSize(255, 214);

    Label1 = makeLabel(this, "Label1", N_("Lenguaje de la aplicación"), true);
    cbAppLanguage = new QComboBox(this);
    cbAppLanguage->setObjectName("cbAppLanguage");
    Label3 = makeLabel(this, "Label3", N_("NOTA: Debe reiniciar la aplicación para que cambie el lenguaje."), false);
    Label2 = makeLabel(this, "Label2", N_("Lenguaje del informe"), true);
    cbReportLanguage = new QComboBox(this);
    cbReportLanguage->setObjectName("cbReportLanguage");
    Label4 = makeLabel(this, "Label4", N_("NOTA: Debe regenerar el informe para que cambie el lenguaje."), false);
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
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, cbAppLanguage, Label3, Label2, cbReportLanguage, Label4})
        layout->addWidget(widget);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(btOK, &QPushButton::clicked, this,
            [this] { guarded(this, "", N_("Error no especificado"), [this] { btOKClick(); }); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    translateComponent(this);
    // Built once, in the language the program started in.
    fillLanguages(translation::defaultDomain, appLanguages, cbAppLanguage);
    fillLanguages(translation::reportDomain, repLanguages, cbReportLanguage);
    dontTranslate(cbAppLanguage);
    dontTranslate(cbReportLanguage);
}

void TFormLanguageConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, "", N_("Error no especificado"), [this] { formShow(); });
}

void TFormLanguageConfig::formShow()
{
    translateComponent(this);
    selectStored(appLanguages, cbAppLanguage, zalbDatabase->readConfigString("language/application"));
    selectStored(repLanguages, cbReportLanguage, zalbDatabase->readConfigString("language/report"));
}

void TFormLanguageConfig::btOKClick()
{
    auto code = [](const std::vector<std::string>& codes, const QComboBox* combo) {
        const int at = combo->currentIndex();
        return at >= 0 && static_cast<size_t>(at) < codes.size() ? codes[static_cast<size_t>(at)] : std::string();
    };
    zalbDatabase->writeConfigString("language/application", code(appLanguages, cbAppLanguage));
    zalbDatabase->writeConfigString("language/report", code(repLanguages, cbReportLanguage));
    accept();
}

} // namespace zalb::ui
