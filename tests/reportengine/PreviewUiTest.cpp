// The preview: layout and zoom, paging, pixels, what is drawn, the pointer,
// printing, saving and loading through the panel; the search of the shown
// pages; the preview window's keys and buttons.
#include "RunSupport.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Ctrls.h"
#include "reportengine/FR_PrDlg.h"
#include "reportengine/FR_RichForm.h"
#include "reportengine/FR_Srch.h"
#include "reportengine/FR_Var.h"
#include "reportengine/FR_View.h"
#include "reportengine/Fr_const.h"
#include "reportengine/Fr_utilsQt.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QListWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace {

// Six A4 pages: 30 records of 200 units, five to a page.
void buildSixPages(TfrReport& report)
{
    report.ShowProgress = false;
    report.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW" && frCur().CurBand)
            value = frCur().CurBand->RecordNo[psGlobal];
    };
    TfrPage& page = fixture::addPage(report);
    fixture::addBand(page, btMasterData, 20, 200, 0, "30", "Datos");
    fixture::addMemo(page, 30, 30, 400, 20, {"Registro [ROW]"});
    report.PrepareReport();
}

// Three pages of known texts for the search.
void buildSearchPages(TfrReport& report)
{
    report.ShowProgress = false;
    auto titled = [&report](std::vector<std::vector<std::string>> memos) {
        TfrPage& page = fixture::addPage(report);
        fixture::addBand(page, btReportTitle, 20, 600, 0, {}, "Titulo");
        int y = 40;
        for (auto& lines : memos) {
            fixture::addMemo(page, 40, y, 400, 40, std::move(lines));
            y += 100;
        }
    };
    titled({{"Primera página"}, {"otra PÁGINA más"}});
    titled({{"PÁGINA dos"}});
    titled({{"Hola", "mundo"}});
    report.PrepareReport();
}

struct Panel {
    QWidget host;
    TfrPreview* preview;
    TfrPreviewForm* view;
    Panel()
    {
        host.resize(800, 600);
        preview = new TfrPreview(&host);
        preview->setGeometry(0, 0, 800, 600);
        view = preview->PreviewForm();
        host.show();
        QApplication::processEvents();
    }
    QRect page(int i) const
    {
        const TfrRect& r = view->ShownPages->Pages(static_cast<std::size_t>(i)).R;
        return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
    // Paints the box and gives how many pages that paint drew.
    int paint() const
    {
        view->PageBox->repaint();
        return view->PageBox->LastPaintDrawn();
    }
    QImage grab() const { return view->PageBox->grab().toImage(); }
};

void resetZoomMemory()
{
    frZoomMemory() = TfrZoomMemory{};
}

QString labelText(const TfrPreviewForm* view)
{
    return view->Label1->text();
}

void sendWheel(QWidget* target, int notches)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Collects what an export filter receives, as text lines.
class TextExport : public TfrExportFilter {
public:
    using TfrExportFilter::TfrExportFilter;
    void OnText(std::int32_t, std::int32_t, const std::string& text, TfrView*) override
    {
        *OutputStream << text << "\n";
    }
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

class PreviewUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        frStartup();
        frRegisterExportFilter([](std::ostream& s) { return std::make_unique<TextExport>(s); }, "Texto (*.txt)",
                               "*.txt");
    }
    void init() { resetZoomMemory(); }
    void cleanup()
    {
        frSetDialogResponder({});
        frEngine().Prn->SetPrinter(nullptr);
    }

    void layoutTable()
    {
        TfrReport report;
        buildSixPages(report);
        QCOMPARE(report.EMFPages.Count(), std::size_t(6));
        Panel p;
        report.SetPreview(p.preview);
        report.ShowPreparedReport();
        QCOMPARE(p.preview->GetAllPages(), 6);
        QCOMPARE(report.EMFPages.Count(), std::size_t(0)); // lent to the view
        QCOMPARE(p.view->PageBox->size(), QSize(782, 580));

        struct Row {
            const char* name;
            std::function<void()> zoom;
            QRect first, second, last;
            int hMax, vMax;
            const char* caption;
        };
        const Row rows[] = {
            {"100 %", [&] { p.preview->SetZoom(100); }, {15, 10, 752, 1071}, {15, 1091, 752, 1071},
             {15, 5415, 752, 1071}, 0, 5916, "100%"},
            {"page width", [&] { p.preview->PageWidth(); }, {10, 10, 762, 1085}, {10, 1105, 762, 1085},
             {10, 5485, 762, 1085}, 0, 6000, "101%"},
            {"whole page", [&] { p.preview->OnePage(); }, {194, 10, 393, 560}, {194, 580, 393, 560},
             {194, 2860, 393, 560}, 0, 2850, "52%"},
            {"two pages", [&] { p.preview->TwoPages(); }, {10, 10, 376, 536}, {396, 10, 376, 536},
             {396, 1102, 376, 536}, 0, 1068, "50%"},
            {"wider than the box", [&] { p.preview->SetZoom(200); }, {10, 10, 1504, 2142}, {10, 2162, 1504, 2142},
             {10, 10770, 1504, 2142}, 742, 12342, "200%"},
        };
        for (const Row& row : rows) {
            row.zoom();
            QVERIFY2(p.page(0) == row.first, row.name);
            QVERIFY2(p.page(1) == row.second, row.name);
            QVERIFY2(p.page(5) == row.last, row.name);
            QVERIFY2(p.view->HScrollBar->maximum() == row.hMax, row.name);
            QVERIFY2(p.view->VScrollBar->maximum() == row.vMax, row.name);
            QVERIFY2(p.view->HScrollBar->isEnabled() == (row.hMax != 0), row.name);
            QVERIFY2(p.view->ZoomBtn->Caption() == row.caption, row.name);
        }
        // Two pages: three rows of two; the label names the left page of the top row.
        p.preview->TwoPages();
        p.preview->SetPage(4);
        QCOMPARE(p.view->VScrollBar->value(), 556 - 10);
        QCOMPARE(labelText(p.view), QString("Página 3/6"));
    }

    void mixedSizesFollowTheCurrentPage()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        // Page 2 turned to landscape: the fitting modes take the current page's size.
        TfrPageInfo& second = p.view->ShownPages->Pages(1);
        std::swap(second.PrinterInfo.FullWidth, second.PrinterInfo.FullHeight);
        p.preview->PageWidth();
        QCOMPARE(p.view->Scale, 762.0 / 752);
        p.preview->SetPage(2);
        p.preview->PageWidth();
        QCOMPARE(p.view->Scale, 762.0 / 1071);
        QCOMPARE(p.page(1).width(), 762);
        QCOMPARE(p.page(0).width(), qRound(752 * 762.0 / 1071));
    }

    void paging()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        QCOMPARE(labelText(p.view), QString("Página 1/6"));
        p.preview->SetPage(0);
        p.preview->SetPage(7);
        QCOMPARE(p.preview->GetPage(), 1);
        QCOMPARE(p.view->VScrollBar->value(), 0);
        p.preview->SetPage(2);
        QCOMPARE(p.view->VScrollBar->value(), 1081);
        QCOMPARE(labelText(p.view), QString("Página 2/6"));
        p.preview->Last();
        QCOMPARE(p.preview->GetPage(), 6);
        p.preview->Next();
        QCOMPARE(p.preview->GetPage(), 6);
        p.preview->First();
        p.preview->Prev();
        QCOMPARE(p.preview->GetPage(), 1);

        // The 11-pixel line: the page under it is current; between pages the current one stays.
        p.view->VScrollBar->setValue(1070);
        QCOMPARE(labelText(p.view), QString("Página 1/6"));
        p.view->VScrollBar->setValue(1085); // line at 1096
        QCOMPARE(labelText(p.view), QString("Página 2/6"));
        p.view->VScrollBar->setValue(1075); // line at 1086, in the gap
        QCOMPARE(labelText(p.view), QString("Página 2/6"));

        QTest::mouseClick(p.view->PgDown, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(p.preview->GetPage(), 3);
        QCOMPARE(p.view->VScrollBar->value(), 2172 - 10);
        QTest::mouseClick(p.view->PgUp, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(p.preview->GetPage(), 2);

        // Wheel: 10 x 3 per notch in a panel, from the box and from the host window.
        p.view->VScrollBar->setValue(500);
        sendWheel(p.view->PageBox, -1);
        QCOMPARE(p.view->VScrollBar->value(), 530);
        sendWheel(&p.host, 2);
        QCOMPARE(p.view->VScrollBar->value(), 470);
        // The window's own view steps 10.
        TfrReport other;
        buildSixPages(other);
        TfrPreviewForm window;
        window.resize(800, 600);
        window.Connect(&other);
        window.RedrawAll();
        window.VScrollBar->setValue(100);
        sendWheel(window.PageBox, -1);
        QCOMPARE(window.VScrollBar->value(), 110);
    }

    void zoomMarksAndMemory()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        auto checked = [&p] {
            QAction* a = p.view->ZoomGroup->checkedAction();
            return a ? a->data().toInt() : 0;
        };
        QCOMPARE(checked(), 100);
        p.view->N3Click(50);
        QCOMPARE(checked(), 50);
        QCOMPARE(frZoomMemory().LastZoom, 0.5);
        p.preview->SetZoom(100);
        QCOMPARE(p.preview->GetZoom(), 100.0);
        QCOMPARE(checked(), 50);
        QCOMPARE(frZoomMemory().LastZoom, 0.5);
        p.view->N3Click(2);
        QCOMPARE(frZoomMemory().LastZoomMode, mdOnePage);
        QVERIFY(p.view->N2->isChecked());
        p.preview->SetZoom(75);
        // The next connection returns to the zoom memory.
        report.EMFPages.Clear();
        report.PrepareReport();
        p.preview->Connect(&report);
        QCOMPARE(p.view->ScaleMode, mdOnePage);
        // A zoom that is no positive number is 1 %.
        p.preview->SetZoom(-5);
        QCOMPARE(p.preview->GetZoom(), 1.0);
        p.preview->SetZoom(std::nan(""));
        QCOMPARE(p.preview->GetZoom(), 1.0);
    }

    void pixelsAndWhatIsDrawn()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        QCOMPARE(p.paint(), 1);
        QImage image = p.grab();
        const QRect r = p.page(0);
        QCOMPARE(image.pixelColor(5, 5).rgb(), QColor(128, 128, 128).rgb());
        QCOMPARE(image.pixelColor(r.left(), r.top() + 50).rgb(), QColor(Qt::black).rgb());        // border
        QCOMPARE(image.pixelColor(r.right(), r.top() + 50).rgb(), QColor(Qt::black).rgb());       // border
        QCOMPARE(image.pixelColor(r.right() + 1, r.top() + 50).rgb(), QColor(Qt::black).rgb());   // shadow
        QCOMPARE(image.pixelColor(r.right() + 1, r.top()).rgb(), QColor(128, 128, 128).rgb());    // shadow starts 2 down
        QCOMPARE(image.pixelColor(r.left() + 600, r.top() + 500).rgb(), QColor(Qt::white).rgb()); // inside
        bool ink = false;
        for (int x = r.left() + 30; x < r.left() + 200 && !ink; ++x)
            for (int y = r.top() + 30; y < r.top() + 50 && !ink; ++y)
                ink = image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY2(ink, "the first record's text is drawn");

        // The bottom edge, with the whole page in sight.
        p.preview->OnePage();
        QCOMPARE(p.paint(), 1);
        const QImage whole = p.grab();
        const QRect o = p.page(0);
        QCOMPARE(whole.pixelColor(o.left() + 20, o.bottom()).rgb(), QColor(Qt::black).rgb());        // border
        QCOMPARE(whole.pixelColor(o.left() + 1, o.bottom() + 1).rgb(), QColor(Qt::black).rgb());     // shadow
        QCOMPARE(whole.pixelColor(o.left(), o.bottom() + 1).rgb(), QColor(128, 128, 128).rgb());
        QCOMPARE(whole.pixelColor(o.left() + 20, o.bottom() + 2).rgb(), QColor(128, 128, 128).rgb());

        // Only page 1 keeps its objects; a same-zoom repaint draws nothing again.
        QVERIFY(p.view->ShownPages->Pages(0).Page != nullptr);
        for (int i = 1; i < 6; ++i)
            QVERIFY(p.view->ShownPages->Pages(static_cast<std::size_t>(i)).Page == nullptr);
        QCOMPARE(p.paint(), 0);
        // Two pages: two rows meet the box, four pages are drawn.
        p.preview->TwoPages();
        QCOMPARE(p.paint(), 4);
        QVERIFY(p.view->ShownPages->Pages(4).Page == nullptr);
        // A tall box sees every page, none cut at 2000 pixels.
        p.host.resize(800, 2400);
        p.preview->resize(800, 2400);
        p.preview->SetZoom(100);
        QCOMPARE(p.paint(), 2); // page 1's picture at 100 % is kept from the first paint
        QVERIFY(p.view->ShownPages->Pages(2).Visible); // its top lies below 2000 pixels
        QVERIFY(!p.view->ShownPages->Pages(3).Visible);
        QVERIFY(p.view->PageCache.Size() > 0);
        // A picture over 16 Mpixel is drawn straight and never kept.
        p.preview->SetZoom(600);
        p.view->PageCache.Clear();
        QCOMPARE(p.paint(), 1);
        QCOMPARE(p.view->PageCache.Size(), std::size_t(0));
        QCOMPARE(p.paint(), 1);
        p.preview->SetZoom(100);
        p.paint();
        // A new page list empties the pictures.
        report.EMFPages.Clear();
        report.PrepareReport();
        p.preview->Connect(&report);
        QCOMPARE(p.view->PageCache.Size(), std::size_t(0));
    }

    void dragAndPopup()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        p.preview->SetZoom(200);
        p.view->VScrollBar->setValue(300);
        p.view->HScrollBar->setValue(300);
        QTest::mousePress(p.view->PageBox, Qt::LeftButton, {}, QPoint(200, 200));
        QMouseEvent move(QEvent::MouseMove, QPointF(180, 160), p.view->PageBox->mapToGlobal(QPointF(180, 160)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p.view->PageBox, &move);
        QTest::mouseRelease(p.view->PageBox, Qt::LeftButton, {}, QPoint(180, 160));
        QCOMPARE(p.view->HScrollBar->value(), 320);
        QCOMPARE(p.view->VScrollBar->value(), 340);
        QVERIFY(!p.view->PageBox->Dragging);

        // Right click: the zoom menu, or the host's own menu when it set one.
        QTest::mouseClick(p.view->PageBox, Qt::RightButton, {}, QPoint(50, 50));
        QVERIFY(p.view->ProcMenu->isVisible());
        p.view->ProcMenu->hide();
        QMenu hostMenu;
        hostMenu.addAction("Copiar");
        p.preview->PopupMenu = &hostMenu;
        QTest::mouseClick(p.view->PageBox, Qt::RightButton, {}, QPoint(50, 50));
        QVERIFY(hostMenu.isVisible());
        QVERIFY(!p.view->ProcMenu->isVisible());
        hostMenu.hide();
    }

    void printing()
    {
        TfrReport report;
        buildSixPages(report);
        auto printers = std::make_shared<runtest::FakeJobPrinters>();
        frEngine().Prn->SetPrinter(printers);
        frEngine().Prn->SetPrinterIndex(0);
        Panel p;
        p.preview->Connect(&report);
        p.preview->SetPage(2);

        struct Row {
            const char* name;
            int choice; // 1 all, 2 current, 3 list
            const char* list;
            int copies;
            int pages;
        };
        const Row rows[] = {{"all", 1, "", 1, 6}, {"current page", 2, "", 1, 1}, {"list", 3, "1,3-4", 1, 3},
                            {"copies", 3, "5-6", 2, 4}};
        for (const Row& row : rows) {
            printers->Jobs.clear();
            frSetDialogResponder([&row](QDialog& d) {
                auto& f = dynamic_cast<TfrPrintForm&>(d);
                (row.choice == 1 ? f.RB1 : row.choice == 2 ? f.RB2 : f.RB3)->setChecked(true);
                f.E2->setText(row.list);
                f.E1->setValue(row.copies);
                return int(QDialog::Accepted);
            });
            p.preview->SetPage(2);
            p.preview->Print();
            QVERIFY2(printers->PageCount() == row.pages, row.name);
            QVERIFY2(p.preview->GetAllPages() == 6, row.name);
            QVERIFY2(report.EMFPages.Count() == 0, row.name);
        }

        // A cancelled dialog prints nothing.
        printers->Jobs.clear();
        frSetDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
        p.preview->Print();
        QCOMPARE(printers->PageCount(), 0);

        // A page list that is no list raises; the view keeps its pages.
        frSetDialogResponder([](QDialog& d) {
            auto& f = dynamic_cast<TfrPrintForm&>(d);
            f.RB3->setChecked(true);
            f.E2->setText("x");
            return int(QDialog::Accepted);
        });
        bool raised = false;
        try {
            p.preview->Print();
        } catch (const std::exception&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(p.preview->GetAllPages(), 6);
        QCOMPARE(report.EMFPages.Count(), std::size_t(0));

        // Another printer: the report is formed again, then printed.
        printers->Jobs.clear();
        frSetDialogResponder([](QDialog& d) {
            auto& f = dynamic_cast<TfrPrintForm&>(d);
            f.CB1->setCurrentIndex(1);
            f.RB1->setChecked(true);
            return int(QDialog::Accepted);
        });
        p.preview->Print();
        QCOMPARE(frEngine().Prn->PrinterIndex(), 1);
        QCOMPARE(printers->PageCount(), 6);
        QCOMPARE(p.preview->GetAllPages(), 6);
        QCOMPARE(printers->Jobs.back().Title, std::string("ReportEngine: ") + frLoadStr(55209));
    }

    void savingAndLoading()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        const auto dir = zalb::test::freshFolder("preview-save");

        p.view->SaveToFile((dir / "informe.dat").string());
        QVERIFY(std::filesystem::exists(dir / "informe.frp"));
        QCOMPARE(p.preview->GetAllPages(), 6);
        TfrReport reader;
        reader.LoadPreparedReport((dir / "informe.frp").string());
        QCOMPARE(reader.EMFPages.Count(), std::size_t(6));

        // Through the file dialog: the filter's mask gives the extension.
        frSetDialogResponder([&dir](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            const QStringList filters = f.nameFilters();
            if (filters.size() < 2 || filters[0] != "Fichero de informe (*.frp)")
                return int(QDialog::Rejected);
            f.selectNameFilter(filters.last());
            f.selectFile(QString::fromStdString((dir / "texto.dat").string()));
            return int(QDialog::Accepted);
        });
        p.preview->SaveToFile();
        const std::string exported = readFile(dir / "texto.txt");
        QVERIFY2(exported.find("Registro 1\n") != std::string::npos, exported.c_str());
        QVERIFY(exported.find("Registro 30\n") != std::string::npos);
        QCOMPARE(p.preview->GetAllPages(), 6);

        // Loading a file of one page.
        TfrReport small;
        small.ShowProgress = false;
        TfrPage& page = fixture::addPage(small);
        fixture::addBand(page, btReportTitle, 20, 100, 0, {}, "T");
        fixture::addMemo(page, 30, 30, 300, 20, {"Solo"});
        small.PrepareReport();
        small.SavePreparedReport((dir / "uno.frp").string());
        p.preview->SetPage(3);
        p.view->LoadFromFile((dir / "uno.frp").string());
        QCOMPARE(p.preview->GetAllPages(), 1);
        QCOMPARE(p.preview->GetPage(), 1);
        QCOMPARE(labelText(p.view), QString("Página 1/1"));
        QVERIFY(!report.CanRebuild);

        // A failed load keeps the shown pages.
        std::ofstream(dir / "roto.frp") << "not a prepared report";
        bool raised = false;
        try {
            p.view->LoadFromFile((dir / "roto.frp").string());
        } catch (const zalb::Failure&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(p.preview->GetAllPages(), 1);
        QCOMPARE(labelText(p.view), QString("Página 1/1"));
        QCOMPARE(p.paint(), 1);
    }

    void destroyedReportDisconnects()
    {
        Panel p;
        {
            TfrReport report;
            buildSixPages(report);
            report.SetPreview(p.preview);
            report.ShowPreparedReport();
            QCOMPARE(p.preview->GetAllPages(), 6);
        }
        QCOMPARE(p.preview->GetAllPages(), 0);
        const QImage image = p.grab();
        QCOMPARE(image.pixelColor(100, 100).rgb(), frButtonFace().rgb());
        // Commands without a report do nothing.
        p.preview->Next();
        p.preview->Print();
        p.preview->Find();
        p.preview->PageWidth();
        // A panel that goes away clears the report's reference.
        TfrReport report;
        {
            TfrPreview panel;
            report.SetPreview(&panel);
        }
        QVERIFY(report.Preview() == nullptr);
    }

    void qtWindowsInstalled()
    {
        frUseQtWindows();
        // The rich-text object's editor is the rich-text dialog.
        bool rich = false;
        for (const TfrAddInObjectInfo& info : frEngine().frAddIns)
            if (info.ClassName == "TfrRichView")
                rich = dynamic_cast<TfrRichForm*>(info.Editor) != nullptr;
        QVERIFY(rich);
        // Its insert-variable button asks the variable picker.
        TfrRichForm* richForm = nullptr;
        for (const TfrAddInObjectInfo& info : frEngine().frAddIns)
            if (info.ClassName == "TfrRichView")
                richForm = dynamic_cast<TfrRichForm*>(info.Editor);
        TfrReport named;
        named.SetVars({"Paciente", " Nombre"});
        frCur().CurReport = &named;
        frSetDialogResponder([](QDialog& d) {
            auto& picker = dynamic_cast<TfrVarForm&>(d);
            picker.show();
            picker.ValList->setCurrentRow(0);
            picker.accept();
            return picker.result();
        });
        richForm->RichEdit1->clear();
        richForm->SpeedButton2Click();
        QCOMPARE(richForm->RichEdit1->toPlainText(), QString("[Nombre]"));
        richForm->RichEdit1->clear();
        frSetDialogResponder({});
        frCur().CurReport = nullptr;
        // A report without a panel opens the preview window, with its caption.
        TfrReport report;
        buildSixPages(report);
        report.Title = "Estudio 7";
        report.ModalPreview = false;
        report.ShowPreparedReport();
        TfrPreviewForm* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfrPreviewForm*>(w); f && f->isVisible())
                window = f;
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Vista previa - Estudio 7"));
        QCOMPARE(window->AllPages(), 6);
        window->ExitBtnClick();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A modal one runs through the dialog runner and ends with Exit's OK.
        int result = -1;
        frSetDialogResponder([&result](QDialog& d) {
            auto& f = dynamic_cast<TfrPreviewForm&>(d);
            result = f.AllPages();
            return int(QDialog::Accepted);
        });
        report.EMFPages.Clear();
        report.PrepareReport();
        report.ModalPreview = true;
        report.ShowPreparedReport();
        QCOMPARE(result, 6);
        frEngine().ShowPreview = nullptr;
    }

    void searchTable()
    {
        TfrReport report;
        buildSearchPages(report);
        QCOMPARE(report.EMFPages.Count(), std::size_t(3));
        Panel p;
        p.preview->Connect(&report);
        TfrPreviewForm* v = p.view;
        auto find = [](const QString& what, bool matchCase, bool fromCurrent) {
            frSetDialogResponder([=](QDialog& d) {
                auto& f = dynamic_cast<TfrPreviewSearchForm&>(d);
                f.Edit1->setText(what);
                f.CB1->setChecked(matchCase);
                (fromCurrent ? f.RB2 : f.RB1)->setChecked(true);
                return int(QDialog::Accepted);
            });
        };
        auto foundText = [v] {
            if (!v->SearchFound)
                return std::string();
            TfrMetafile mf(752, 1071);
            // The found record's text, read back from the page it is on.
            TfrPageInfo& info = v->ShownPages->Pages(static_cast<std::size_t>(v->FoundPage));
            {
                TfrCanvas c(mf);
                info.Visible = 1;
                v->ShownPages->Draw(static_cast<std::size_t>(v->FoundPage), c, {0, 0, 752, 1071});
            }
            for (const auto& t : mf.Texts())
                if (t.Index == v->SearchRecord - 1)
                    return t.Text;
            return std::string("?");
        };

        find("página", false, false);
        p.preview->Find();
        QCOMPARE(foundText(), std::string("Primera página"));
        QCOMPARE(p.preview->GetPage(), 1);
        QCOMPARE(v->SearchText, QString("PÁGINA"));
        // The view scrolls to the bounds of the find.
        const TfrRect& first = v->ShownPages->Pages(0).R;
        QCOMPARE(v->VScrollBar->value(), std::max(0, frRound(v->FoundBounds.Top * v->Scale) + first.Top - 10));

        struct Step {
            const char* name;
            int page;
            const char* text;
        };
        const Step steps[] = {{"second match on page 1", 1, "otra PÁGINA más"}, {"then page 2", 2, "PÁGINA dos"}};
        for (const Step& s : steps) {
            QVERIFY(v->FormKeyDown(Qt::Key_F3, {}));
            QVERIFY2(foundText() == s.text, s.name);
            QVERIFY2(p.preview->GetPage() == s.page, s.name);
        }
        // Nothing more: no find, the view stays; F3 then starts on the current page again.
        const int before = v->VScrollBar->value();
        v->FormKeyDown(Qt::Key_F3, {});
        QVERIFY(!v->SearchFound);
        QCOMPARE(v->VScrollBar->value(), before);
        QCOMPARE(v->SearchPage, 3);
        v->FormKeyDown(Qt::Key_F3, {});
        QCOMPARE(foundText(), std::string("PÁGINA dos"));

        // The case box.
        find("PÁGINA", true, false);
        p.preview->Find();
        QCOMPARE(foundText(), std::string("otra PÁGINA más"));
        find("página", true, false);
        p.preview->Find();
        QCOMPARE(foundText(), std::string("Primera página"));
        v->FormKeyDown(Qt::Key_F3, {});
        QVERIFY2(!v->SearchFound, "no other lower-case página");

        // Not across pieces: two lines are two records.
        find("Hola mundo", false, false);
        p.preview->Find();
        QVERIFY(!v->SearchFound);
        find("mundo", false, false);
        p.preview->Find();
        QCOMPARE(foundText(), std::string("mundo"));
        QCOMPARE(p.preview->GetPage(), 3);

        // F3 after paging starts on the new page from its first record.
        find("página", false, false);
        p.preview->Find();
        QCOMPARE(p.preview->GetPage(), 1);
        p.preview->SetPage(2);
        QCOMPARE(p.preview->GetPage(), 2);
        v->FormKeyDown(Qt::Key_F3, {});
        QVERIFY2(foundText() == "PÁGINA dos", (foundText() + " " + std::to_string(v->SearchPage)).c_str());

        // From the current page where the search stopped: on after the last find,
        // so the same record is not found twice; from the first page it is.
        find("dos", false, true);
        p.preview->Find();
        QVERIFY(!v->SearchFound);
        find("dos", false, false);
        p.preview->Find();
        QCOMPARE(foundText(), std::string("PÁGINA dos"));
        // From the current page, another page: from its first record.
        p.preview->SetPage(1);
        find("otra", false, true);
        p.preview->Find();
        QCOMPARE(foundText(), std::string("otra PÁGINA más"));

        // Empty F3 is swallowed and does nothing; a cancelled dialog keeps the search.
        v->SearchText.clear();
        v->SearchFound = false;
        QVERIFY(v->FormKeyDown(Qt::Key_F3, {}));
        QVERIFY(!v->SearchFound);
        frSetDialogResponder([](QDialog&) { return int(QDialog::Rejected); });
        p.preview->Find();
        QVERIFY(v->SearchText.isEmpty());
    }

    void highlightPixels()
    {
        TfrReport report;
        buildSearchPages(report);
        Panel p;
        p.preview->Connect(&report);
        TfrPreviewForm* v = p.view;
        const QImage plain = p.grab();
        frSetDialogResponder([](QDialog& d) {
            dynamic_cast<TfrPreviewSearchForm&>(d).Edit1->setText("otra");
            return int(QDialog::Accepted);
        });
        p.preview->Find();
        QVERIFY(v->SearchFound);
        const QImage marked = p.grab();
        const TfrRect draw = v->PageDrawRect(v->ShownPages->Pages(0));
        const double k = static_cast<double>(draw.Right - draw.Left) / 752;
        // A blank spot inside the found text's bounds: white mixed with the highlight.
        const int x = draw.Left + v->OffsetX + qRound((v->FoundBounds.Right - 2) * k);
        const int y = draw.Top + v->OffsetY + qRound((v->FoundBounds.Top + 1) * k);
        const QColor h = v->PageBox->palette().color(QPalette::Highlight);
        const QColor expected(qRound(255 * 0.6 + h.red() * 0.4), qRound(255 * 0.6 + h.green() * 0.4),
                              qRound(255 * 0.6 + h.blue() * 0.4));
        const QColor got = marked.pixelColor(x, y);
        QVERIFY2(std::abs(got.red() - expected.red()) <= 2 && std::abs(got.blue() - expected.blue()) <= 2,
                 qPrintable(got.name() + " " + expected.name()));
        // Outside the find nothing changed; the next connection clears the mark.
        QCOMPARE(marked.pixelColor(x, y + 60), plain.pixelColor(x, y + 60));
        report.EMFPages.Clear();
        report.PrepareReport();
        p.preview->Connect(&report);
        QCOMPARE(v->FoundPage, -1);
    }

    void windowKeys()
    {
        TfrReport report;
        buildSixPages(report);
        report.ModalPreview = false;
        TfrPreviewForm window;
        window.Show_Modal(&report);
        QVERIFY(window.isVisible());
        QApplication::processEvents();
        window.resize(900, 700);
        QApplication::processEvents();
        window.N3Click(100);
        QScrollBar* v = window.VScrollBar;

        struct Row {
            const char* name;
            int key;
            Qt::KeyboardModifiers mods;
            bool consumed;
            std::function<bool()> check;
        };
        int start = 0;
        const Row rows[] = {
            {"Down", Qt::Key_Down, {}, true, [&] { return v->value() == start + 10; }},
            {"Up", Qt::Key_Up, {}, true, [&] { return v->value() == start - 10; }},
            {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, true, [&] { return v->value() == start + 10; }},
            {"PageDown", Qt::Key_PageDown, {}, true, [&] { return v->value() == start + 200; }},
            {"PageUp", Qt::Key_PageUp, {}, true, [&] { return v->value() == start - 200; }},
            {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, true, [&] { return window.CurrentPage == 3; }},
            {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, true, [&] { return window.CurrentPage == 1; }},
            {"Home", Qt::Key_Home, {}, false, [&] { return v->value() == start; }},
            {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, true, [&] { return v->value() == 0; }},
            {"End", Qt::Key_End, {}, false, [&] { return v->value() == start; }},
            {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, true, [&] { return window.CurrentPage == 6; }},
            {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, true, [&] { return v->value() == start; }},
            {"Delete without a designer", Qt::Key_Delete, {}, false, [&] { return window.AllPages() == 6; }},
            {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, true, [&] { return window.AllPages() == 6; }},
            {"Insert without a designer", Qt::Key_Insert, {}, false, [&] { return window.AllPages() == 6; }},
            {"Ctrl+F3", Qt::Key_F3, Qt::ControlModifier, true, [&] { return true; }},
            {"A", Qt::Key_A, {}, false, [&] { return true; }},
            {"Space", Qt::Key_Space, {}, true, [&] { return window.ProcMenu->isVisible(); }},
        };
        for (const Row& row : rows) {
            window.ProcMenu->hide();
            window.CurrentPage = 2;
            window.SetToCurPage();
            start = v->value();
            const bool consumed = window.FormKeyDown(row.key, row.mods);
            QVERIFY2(consumed == row.consumed, row.name);
            QVERIFY2(row.check(), row.name);
        }
        window.ProcMenu->hide();
        // Keys reach the window before the focused control.
        window.CurrentPage = 2;
        window.SetToCurPage();
        start = v->value();
        window.HScrollBar->setFocus();
        QTest::keyClick(window.HScrollBar, Qt::Key_Down);
        QCOMPARE(v->value(), start + 10);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v));
        // Ctrl+F opens the search; Ctrl+P without a printer does nothing.
        int dialogs = 0;
        frSetDialogResponder([&dialogs](QDialog&) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        QVERIFY(!window.PrintBtn->isEnabled());
        window.FormKeyDown(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs, 0);
        window.FormKeyDown(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        // Esc closes a window that does not wait.
        QTest::keyClick(window.PageBox, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void helpGrayedButtonsAndPageCommands()
    {
        TfrReport report;
        buildSixPages(report);
        report.ModalPreview = false;
        report.GrayedButtons = true;
        TfrPreviewForm window;
        window.Show_Modal(&report);
        for (TfrTBButton* b : window.Panel1->findChildren<TfrTBButton*>())
            QVERIFY2(b->GrayedInactive(), qPrintable(b->objectName()));
        window.SetGrayedButtons(false);
        QVERIFY(!window.LoadBtn->GrayedInactive());

        // Help: the next press names the control's topic.
        int topic = -1;
        frHelpHook() = [&topic](int t) { topic = t; };
        window.HelpBtnClick();
        QTest::mousePress(window.FindBtn, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(topic, 204);
        topic = -1;
        QTest::mousePress(window.FindBtn, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(topic, -1); // help mode ended
        frHelpHook() = nullptr;

        // Adding and deleting pages (the designer's commands).
        window.CurrentPage = 2;
        window.NewPageBtnClick();
        QCOMPARE(window.AllPages(), 7);
        frSetDialogResponder([](QDialog&) { return int(QMessageBox::No); });
        window.DelPageBtnClick();
        QCOMPARE(window.AllPages(), 7);
        frSetDialogResponder([](QDialog&) { return int(QMessageBox::Yes); });
        window.DelPageBtnClick();
        QCOMPARE(window.AllPages(), 6);
        window.close();
    }

    void currentPageOutOfRange()
    {
        TfrReport report;
        buildSixPages(report);
        Panel p;
        p.preview->Connect(&report);
        const QRect before = p.page(1);
        p.view->CurrentPage = 9; // as a cancelled rebuild can leave it
        p.preview->PageWidth();
        QCOMPARE(p.page(1), before);
        p.view->N3Click(50);
        QCOMPARE(frZoomMemory().LastZoom, 1.0);
        QCOMPARE(p.paint(), 0);
        QCOMPARE(p.grab().pixelColor(100, 100).rgb(), frButtonFace().rgb());
        int dialogs = 0;
        frSetDialogResponder([&dialogs](QDialog&) {
            ++dialogs;
            return int(QDialog::Accepted);
        });
        p.preview->Find();
        p.preview->SaveToFile();
        QVERIFY(!p.view->FormKeyDown(Qt::Key_Down, {}));
        QCOMPARE(dialogs, 0);
        // A redraw-all starts again on page 1.
        p.view->RedrawAll();
        QCOMPARE(p.preview->GetPage(), 1);
        QCOMPARE(p.paint(), 1);
    }

    void buttonsAndInitialZoom()
    {
        struct Row {
            const char* name;
            std::uint8_t buttons;
            TfrPreviewZoom zoom;
            TfrScaleMode mode;
        };
        const Row rows[] = {{"all", pbAll, pzDefault, mdNone},
                            {"no zoom", pbAll & ~pbZoom, pzPageWidth, mdPageWidth},
                            {"no find, no help", pbAll & ~pbFind & ~pbHelp, pzOnePage, mdOnePage},
                            {"no find", pbAll & ~pbFind, pzTwoPages, mdTwoPages}};
        for (const Row& row : rows) {
            resetZoomMemory();
            TfrReport report;
            buildSixPages(report);
            report.ModalPreview = false;
            report.PreviewButtons = row.buttons;
            report.InitialZoom = row.zoom;
            TfrPreviewForm window;
            window.Show_Modal(&report);
            QVERIFY2(window.ScaleMode == row.mode, row.name);
            QVERIFY2(window.ZoomBtn->isHidden() == !(row.buttons & pbZoom), row.name);
            QVERIFY2(window.frTBSeparator1->isHidden() == !(row.buttons & pbZoom), row.name);
            QVERIFY2(window.FindBtn->isHidden() == !(row.buttons & pbFind), row.name);
            QVERIFY2(window.frTBSeparator3->isHidden() == !(row.buttons & (pbFind | pbHelp)), row.name);
            QVERIFY2(window.frTBButton1->isHidden(), row.name);
            QVERIFY2(!window.N5->isVisible(), row.name);
            // The zoom menu still opens with Space.
            window.FormKeyDown(Qt::Key_Space, {});
            QVERIFY2(window.ProcMenu->isVisible(), row.name);
            window.ProcMenu->hide();
        }
        // The hints and the zoom menu's captions are the engine's texts.
        TfrPreviewForm window;
        QCOMPARE(window.ZoomBtn->toolTip(), QString("Zoom"));
        QCOMPARE(window.ExitBtn->toolTip(), QString("Cerrar vista previa"));
        QCOMPARE(window.N1->text(), QString("Ancho de &Página"));
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    qputenv("LANG", "es_ES.UTF-8");
    QApplication app(argc, argv);
    PreviewUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewUiTest.moc"
