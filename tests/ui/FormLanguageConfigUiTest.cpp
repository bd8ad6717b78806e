// The language dialog and the about box, from the main window's actions.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Translation.h"
#include "study/ZALBDatabase.h"
#include "ui/AboutBox.h"
#include "ui/FormLanguageConfig.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace zalb;
using namespace zalb::ui;
using namespace storedialogs;

namespace {

QStringList items(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

void inLanguages(const std::function<void(TFormLanguageConfig*)>& body)
{
    whileModal(formLanguageConfig, [] { mainForm->ConfigLanguage->trigger(); }, [&] { body(formLanguageConfig); });
}

void store(const char* application, const char* report)
{
    zalbDatabase->writeConfigString("language/application", application);
    zalbDatabase->writeConfigString("language/report", report);
}

std::pair<std::string, std::string> stored()
{
    return {zalbDatabase->readConfigString("language/application"), zalbDatabase->readConfigString("language/report")};
}

void moveOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class FormLanguageConfigUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
    }
    void cleanup()
    {
        uitest::resetProgram();
        translation::setLanguage("");
    }

    void offersTheInstalledLanguagesAfterTheSystemDefault()
    {
        startProgram();
        QVERIFY(mainForm->ConfigLanguage->isEnabled());
        inLanguages([](TFormLanguageConfig* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Lenguaje"));
            QCOMPARE(dialog->size(), QSize(255, 214));
            const QStringList expected{"(predeterminado del sistema)", "Inglés", "Español", "Italiano", "Portugués"};
            QCOMPARE(items(dialog->cbAppLanguage), expected);
            QCOMPARE(items(dialog->cbReportLanguage), expected);
            QCOMPARE(dialog->applicationLanguages(), (std::vector<std::string>{"", "en", "es", "it", "pt"}));
            QCOMPARE(dialog->cbAppLanguage->currentIndex(), 0);
            QVERIFY(!dialog->cbAppLanguage->isEditable());
        });
    }

    void selectsTheStoredCodesAndWritesTheChoice_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("appIndex");
        QTest::addColumn<int>("reportIndex");
        QTest::newRow("as stored") << "it" << "pt" << 3 << 4;
        QTest::newRow("other letter case") << "EN" << "Es" << 1 << 2;
        QTest::newRow("no catalogue, empty") << "fr" << "" << 0 << 0;
    }

    void selectsTheStoredCodesAndWritesTheChoice()
    {
        QFETCH(QString, application);
        QFETCH(QString, report);
        QFETCH(int, appIndex);
        QFETCH(int, reportIndex);
        startProgram();
        store(application.toUtf8().constData(), report.toUtf8().constData());
        inLanguages([&](TFormLanguageConfig* dialog) {
            QCOMPARE(dialog->cbAppLanguage->currentIndex(), appIndex);
            QCOMPARE(dialog->cbReportLanguage->currentIndex(), reportIndex);
            dialog->btOK->click();
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        });
        // Aceptar writes the listed codes: an unknown one becomes the system's.
        const auto& codes = formLanguageConfig->applicationLanguages();
        QCOMPARE(stored(), std::make_pair(codes[static_cast<size_t>(appIndex)], codes[static_cast<size_t>(reportIndex)]));
    }

    void cancelWritesNothing()
    {
        startProgram();
        store("it", "fr");
        inLanguages([](TFormLanguageConfig* dialog) {
            dialog->cbAppLanguage->setCurrentIndex(1);
            dialog->cbReportLanguage->setCurrentIndex(2);
            dialog->btCancel->click();
        });
        QCOMPARE(stored(), std::make_pair(std::string("it"), std::string("fr")));
        inLanguages([](TFormLanguageConfig* dialog) { QCOMPARE(dialog->cbAppLanguage->currentIndex(), 3); });
    }

    void aboutBoxShowsVersionOneInEachLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("close");
        QTest::newRow("es") << "es" << "versión 1" << "Cerrar";
        QTest::newRow("en") << "en" << "version 1" << "Close";
        QTest::newRow("it") << "it" << "versione 1" << "Chiudi";
        QTest::newRow("pt") << "pt" << "versão 1" << "Fechar";
    }

    void aboutBoxShowsVersionOneInEachLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, version);
        QFETCH(QString, close);
        uitest::installSampleStore();
        startProgram();
        zalbDatabase->writeConfigString("language/application", code.toStdString());
        startProgram(); // the language is taken at start-up
        QVERIFY(mainForm->HelpAbout->isEnabled());
        whileModal(aboutBox, [] { mainForm->HelpAbout->trigger(); }, [&] {
            QCOMPARE(aboutBox->ApplicationName->text(), QString("Pelomirax ZALB"));
            QCOMPARE(aboutBox->ProductVersion->text(), version);
            QCOMPARE(aboutBox->OKButton->text(), close);
            QCOMPARE(aboutBox->TechSupport->text(), QString(" "));
            QCOMPARE(aboutBox->size(), QSize(300, 228));
            aboutBox->OKButton->click();
            QVERIFY(!aboutBox->isVisible());
        });
    }

    void aboutBoxLinksTurnBlueUnderThePointer()
    {
        startProgram();
        TAboutBox* box = aboutBox;
        box->show();
        const QColor normal = box->palette().color(QPalette::WindowText);
        const QColor blue(0, 0, 255);
        auto colour = [](QLabel* label) { return label->palette().color(QPalette::WindowText); };
        QCOMPARE(colour(box->TechSupport), normal);
        moveOver(box->TechSupport);
        QCOMPARE(colour(box->TechSupport), blue);
        moveOver(box->WebSite); // straight to the other: the first stays blue
        QCOMPARE(colour(box->TechSupport), blue);
        QCOMPARE(colour(box->WebSite), blue);
        moveOver(box->Panel1);
        QCOMPARE(colour(box->TechSupport), normal);
        QCOMPARE(colour(box->WebSite), normal);
        // An empty link opens nothing (and does not fail).
        QTest::mouseClick(box->WebSite, Qt::LeftButton);
        QVERIFY(box->isVisible());
        box->hide();
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    FormLanguageConfigUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormLanguageConfigUiTest.moc"
