#include "reportengine/FR_View.h"

#include "platform/ErrorGuard.h"
#include "platform/Hourglass.h"
#include "platform/Translation.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Ctrls.h"
#include "reportengine/FR_PrDlg.h"
#include "reportengine/FR_Prntr.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_RichForm.h"
#include "reportengine/FR_Srch.h"
#include "reportengine/FR_State.h"
#include "reportengine/FR_Var.h"
#include "reportengine/Fr_utilsQt.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

TfrZoomMemory& frZoomMemory()
{
    static TfrZoomMemory memory;
    return memory;
}

// ---- page pictures -------------------------------------------------------------------

const QImage* TfrPageCache::Find(const Key& key)
{
    auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->second;
}

void TfrPageCache::Put(const Key& key, QImage picture)
{
    const std::int64_t bytes = picture.sizeInBytes();
    if (static_cast<std::int64_t>(picture.width()) * picture.height() > kMaxPixels || bytes > kBudgetBytes)
        return;
    if (auto it = index_.find(key); it != index_.end()) {
        bytes_ -= it->second->second.sizeInBytes();
        entries_.erase(it->second);
        index_.erase(it);
    }
    entries_.emplace_front(key, std::move(picture));
    index_[key] = entries_.begin();
    bytes_ += bytes;
    while (bytes_ > kBudgetBytes && !entries_.empty()) {
        bytes_ -= entries_.back().second.sizeInBytes();
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
}

void TfrPageCache::Clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

namespace {

QString text(int number)
{
    return frLoadText(number);
}

QRect qrect(const TfrRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

TfrRect moved(const TfrRect& r, int dx, int dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Releases a page's unpacked objects the way the prepared pages do it: a
// page drawn while not visible.
void releasePage(TfrEMFPages& pages, std::size_t index)
{
    static QImage surface(1, 1, QImage::Format_RGB32);
    pages.Pages(index).Visible = 0;
    TfrCanvas canvas(surface);
    pages.Draw(index, canvas, {0, 0, 0, 0});
}

// The buttons' pictures: 16 x 16 on a see-through magenta ground.
QImage glyph(const std::function<void(QPainter&)>& draw)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    draw(p);
    return image;
}

QImage openGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QColor(128, 96, 0));
        p.setBrush(QColor(255, 220, 96));
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 4, 4, 2);
        p.drawLine(4, 2, 7, 4);
    });
}

QImage saveGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(0, 0, 160));
        p.drawRect(1, 1, 13, 13);
        p.fillRect(4, 2, 8, 5, Qt::white);
        p.fillRect(5, 10, 6, 4, QColor(192, 192, 192));
    });
}

QImage printGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 6, 13, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4);
    });
}

QImage findGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
    });
}

QImage helpGlyph()
{
    return glyph([](QPainter& p) {
        QFont f("Liberation Sans");
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 160));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
    });
}

QImage exitGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(160, 96, 32));
        p.drawRect(3, 1, 9, 14);
        p.fillRect(9, 8, 2, 2, Qt::yellow);
    });
}

QImage arrowGlyph(bool up)
{
    return glyph([up](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int k = 0; k < 2; ++k) {
            const int y = up ? 3 + k * 5 : 12 - k * 5;
            const int d = up ? 4 : -4;
            const QPoint tri[3] = {{8, y}, {4, y + d}, {12, y + d}};
            p.drawPolygon(tri, 3);
        }
    });
}

TfrTBButton* stripButton(QWidget* strip, const char* name, int left, int tag, const QImage& image)
{
    auto* b = new TfrTBButton(strip);
    b->setObjectName(name);
    b->setGeometry(left, 0, 22, 24);
    if (tag)
        b->setProperty("helpTag", tag);
    if (!image.isNull())
        b->SetGlyph(image);
    return b;
}

TfrTBSeparator* stripSeparator(QWidget* strip, const char* name, int left)
{
    auto* s = new TfrTBSeparator(strip);
    s->setObjectName(name);
    s->setGeometry(left, 0, 8, 24);
    s->SetDrawBevel(false);
    return s;
}

QString withSuffix(const QString& name, const QString& suffix)
{
    const QFileInfo info(name);
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    return base + suffix;
}

} // namespace

// ---- the report watch ----------------------------------------------------------------

// Tells the view when its report is destroyed.
class TfrPreviewForm::ReportWatch : public TfrComponent {
public:
    explicit ReportWatch(TfrPreviewForm& form) : form_(form) {}
    void Watch(TfrReport* report)
    {
        if (report == report_)
            return;
        if (report_)
            RemoveFreeNotification(report_);
        report_ = report;
        if (report_)
            FreeNotification(report_);
    }
    void Notification(TfrComponent* component, TfrOperation operation) override
    {
        if (operation == opRemove && component == report_) {
            report_ = nullptr;
            form_.Disconnect();
        }
    }

private:
    TfrPreviewForm& form_;
    TfrReport* report_ = nullptr;
};

// ---- page box ------------------------------------------------------------------------

TfrPBox::TfrPBox(TfrPreviewForm* window, QWidget* parent) : QWidget(parent), Window(window)
{
    setObjectName("PageBox");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setProperty("helpTag", 207);
    setFocusPolicy(Qt::NoFocus);
}

void TfrPBox::paintEvent(QPaintEvent* event)
{
    lastPaintDrawn_ = 0;
    TfrPreviewForm& f = *Window;
    if (!f.PaintEnabled)
        return;
    QPainter p(this);
    if (!f.HasPages()) {
        p.fillRect(rect(), frButtonFace());
        return;
    }
    TfrEMFPages& pages = *f.ShownPages;
    const QRegion clip = event->region();
    QRegion ground = clip;
    const std::size_t count = pages.Count();
    for (std::size_t i = 0; i < count; ++i) {
        TfrPageInfo& info = pages.Pages(i);
        const QRect r = qrect(moved(info.R, f.OffsetX, f.OffsetY));
        // A page is drawn when it meets the box, however tall the box is.
        const bool visible = r.intersects(rect()) && clip.intersects(r);
        info.Visible = visible ? 1 : 0;
        if (visible)
            ground -= r.adjusted(1, 1, -1, -1);
    }
    p.setClipRegion(ground);
    p.fillRect(rect(), QColor(128, 128, 128));
    p.setClipRegion(clip);

    const double ratio = devicePixelRatioF();
    const QColor found = [this] {
        QColor c = palette().color(QPalette::Highlight);
        c.setAlpha(102); // 40 %
        return c;
    }();
    for (std::size_t i = 0; i < count; ++i) {
        TfrPageInfo& info = pages.Pages(i);
        if (!info.Visible)
            continue;
        const TfrRect page = moved(info.R, f.OffsetX, f.OffsetY);
        const int w = page.Right - page.Left, h = page.Bottom - page.Top;
        const TfrRect inPicture = moved(f.PageDrawRect(info), -info.R.Left, -info.R.Top);
        const std::int64_t pixels = static_cast<std::int64_t>(std::ceil(w * ratio)) * std::ceil(h * ratio);
        if (pixels > TfrPageCache::kMaxPixels) {
            // Too large to keep: drawn straight onto the box.
            TfrCanvas canvas(p, TfrDeviceKind::Display);
            canvas.Pen = TfrPen{};
            canvas.Brush = TfrBrush{};
            canvas.Rectangle(page.Left, page.Top, page.Right, page.Bottom);
            pages.Draw(i, canvas, moved(inPicture, page.Left, page.Top));
            ++lastPaintDrawn_;
        } else {
            const TfrPageCache::Key key{i, w, h, static_cast<std::int32_t>(std::lround(ratio * 100))};
            const QImage* picture = f.PageCache.Find(key);
            QImage fresh;
            if (!picture) {
                // The page's rectangle covers the whole picture: no fill first.
                fresh = QImage(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)),
                               QImage::Format_ARGB32_Premultiplied);
                fresh.setDevicePixelRatio(ratio);
                {
                    TfrCanvas canvas(fresh, TfrDeviceKind::Display);
                    canvas.Pen = TfrPen{};
                    canvas.Brush = TfrBrush{};
                    canvas.Rectangle(0, 0, w, h);
                    pages.Draw(i, canvas, inPicture);
                }
                ++lastPaintDrawn_;
                f.PageCache.Put(key, fresh);
                picture = &fresh;
            }
            p.drawImage(QPoint(page.Left, page.Top), *picture);
        }
        // The shadow just outside the bottom and right edges.
        p.fillRect(QRect(page.Left + 1, page.Bottom, w - 1, 1), Qt::black);
        p.fillRect(QRect(page.Right, page.Top + 2, 1, h - 1), Qt::black);

        if (f.FoundPage == static_cast<int>(i) && info.PrinterInfo.FullWidth > 0 && info.PrinterInfo.FullHeight > 0) {
            const TfrRect dr = moved(f.PageDrawRect(info), f.OffsetX, f.OffsetY);
            const double kx = static_cast<double>(dr.Right - dr.Left) / info.PrinterInfo.FullWidth;
            const double ky = static_cast<double>(dr.Bottom - dr.Top) / info.PrinterInfo.FullHeight;
            const QRectF mark(dr.Left + f.FoundBounds.Left * kx, dr.Top + f.FoundBounds.Top * ky,
                              (f.FoundBounds.Right - f.FoundBounds.Left) * kx,
                              (f.FoundBounds.Bottom - f.FoundBounds.Top) * ky);
            p.fillRect(mark, found);
        }
    }
    // Every page out of sight lets go of its unpacked objects.
    TfrCanvas canvas(p, TfrDeviceKind::Display);
    for (std::size_t i = 0; i < count; ++i)
        if (!pages.Pages(i).Visible)
            pages.Draw(i, canvas, {0, 0, 0, 0});
}

void TfrPBox::mousePressEvent(QMouseEvent* event)
{
    TfrPreviewForm& f = *Window;
    if (!f.HasPages())
        return;
    if (DoubleClicked) {
        DoubleClicked = false;
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        Dragging = true;
        LastX = pos.x();
        LastY = pos.y();
        f.ShowPageNum();
    } else if (event->button() == Qt::RightButton) {
        f.PageBoxRightClick(event->globalPosition().toPoint());
    }
}

void TfrPBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!Dragging)
        return;
    TfrPreviewForm& f = *Window;
    const QPoint pos = event->position().toPoint();
    f.HScrollBar->setValue(f.HScrollBar->value() + LastX - pos.x());
    f.VScrollBar->setValue(f.VScrollBar->value() + LastY - pos.y());
    LastX = pos.x();
    LastY = pos.y();
}

void TfrPBox::mouseReleaseEvent(QMouseEvent*)
{
    Dragging = false;
}

void TfrPBox::mouseDoubleClickEvent(QMouseEvent*)
{
    TfrPreviewForm& f = *Window;
    if (!f.HasPages())
        return;
    DoubleClicked = true;
    if (f.N5->isVisible())
        f.EditBtnClick();
}

void TfrPBox::wheelEvent(QWheelEvent* event)
{
    Window->WheelTurned(event->angleDelta().y());
    // Handled here, so that the host window's wheel does not scroll twice.
    event->accept();
}

// ---- the view ------------------------------------------------------------------------

TfrPreviewForm::TfrPreviewForm(QWidget* parent) : QDialog(parent), watch_(std::make_unique<ReportWatch>(*this))
{
    setObjectName("frPreviewForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    QFont font("Liberation Sans");
    font.setPixelSize(11);
    setFont(font);
    resize(640, 480);
    setWindowIcon(QIcon(QPixmap::fromImage(findGlyph())));
    BuildStrip();
    BuildPreviewArea();
    TranslateTexts();
    frSetAlign(TPanel, TfrAlign::Top);
    frSetAlign(PreviewPanel, TfrAlign::Client);
    WheelFactor = 1;
    AlignArea();
}

TfrPreviewForm::~TfrPreviewForm()
{
    qApp->removeEventFilter(this);
    watch_->Watch(nullptr);
}

void TfrPreviewForm::BuildStrip()
{
    TPanel = new QWidget(this);
    TPanel->setObjectName("TPanel");
    TPanel->resize(width(), 33);
    Bevel2 = new QFrame(TPanel);
    Bevel2->setObjectName("Bevel2");
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    Bevel2->resize(width(), 2);
    frSetAlign(Bevel2, TfrAlign::Top);
    Panel1 = new QWidget(TPanel);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(4, 6, 329, 24);

    ZoomBtn = stripButton(Panel1, "ZoomBtn", 0, 200, QImage());
    ZoomBtn->resize(53, 24);
    ZoomBtn->SetCaption("200%");
    frTBSeparator1 = stripSeparator(Panel1, "frTBSeparator1", 53);
    LoadBtn = stripButton(Panel1, "LoadBtn", 61, 201, openGlyph());
    SaveBtn = stripButton(Panel1, "SaveBtn", 83, 202, saveGlyph());
    PrintBtn = stripButton(Panel1, "PrintBtn", 105, 203, printGlyph());
    frTBSeparator2 = stripSeparator(Panel1, "frTBSeparator2", 127);
    FindBtn = stripButton(Panel1, "FindBtn", 135, 204, findGlyph());
    HelpBtn = stripButton(Panel1, "HelpBtn", 157, 0, helpGlyph());
    frTBSeparator4 = stripSeparator(Panel1, "frTBSeparator4", 179);
    ExitBtn = stripButton(Panel1, "ExitBtn", 187, 205, exitGlyph());
    frTBSeparator3 = stripSeparator(Panel1, "frTBSeparator3", 209);
    frTBButton1 = stripButton(Panel1, "frTBButton1", 217, 205, QImage());
    frTBButton1->resize(112, 24);
    frTBButton1->hide();

    auto guard = [this](void (TfrPreviewForm::*command)()) {
        return [this, command] {
            zalb::ui::guarded(this, "", N_("Error no especificado"), [this, command] { (this->*command)(); });
        };
    };
    ZoomBtn->OnClick = [this] { ZoomBtnClick(); };
    LoadBtn->OnClick = guard(&TfrPreviewForm::LoadBtnClick);
    SaveBtn->OnClick = guard(&TfrPreviewForm::SaveBtnClick);
    PrintBtn->OnClick = guard(&TfrPreviewForm::PrintBtnClick);
    FindBtn->OnClick = guard(&TfrPreviewForm::FindBtnClick);
    HelpBtn->OnClick = [this] { HelpBtnClick(); };
    ExitBtn->OnClick = [this] { ExitBtnClick(); };
}

void TfrPreviewForm::BuildPreviewArea()
{
    PreviewPanel = new QWidget(this);
    PreviewPanel->setObjectName("PreviewPanel");
    PreviewPanel->setAutoFillBackground(true);

    ScrollBox1 = new QWidget(PreviewPanel);
    ScrollBox1->setObjectName("ScrollBox1");
    BPanel = new QWidget(PreviewPanel);
    BPanel->setObjectName("BPanel");
    BPanel->resize(PreviewPanel->width(), 18);

    RPanel = new QWidget(ScrollBox1);
    RPanel->setObjectName("RPanel");
    RPanel->resize(16, ScrollBox1->height());
    PageBox = new TfrPBox(this, ScrollBox1);

    VScrollBar = new QScrollBar(Qt::Vertical, RPanel);
    VScrollBar->setObjectName("VScrollBar");
    VScrollBar->setGeometry(0, 0, 16, 100);
    PgUp = new TfrSpeedButton(RPanel);
    PgUp->setObjectName("PgUp");
    PgUp->resize(16, 16);
    PgUp->SetGlyph(arrowGlyph(true));
    PgDown = new TfrSpeedButton(RPanel);
    PgDown->setObjectName("PgDown");
    PgDown->resize(16, 16);
    PgDown->SetGlyph(arrowGlyph(false));
    PgUp->OnClick = [this] { PgUpClick(); };
    PgDown->OnClick = [this] { PgDownClick(); };

    Bevel1 = new QFrame(BPanel);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Panel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 80, 18);
    Bevel1->setProperty("helpTag", 206);
    Label1 = new QLabel(BPanel);
    Label1->setObjectName("Label1");
    Label1->setGeometry(4, 2, 74, 14);
    Label1->setProperty("helpTag", 206);
    HScrollBar = new QScrollBar(Qt::Horizontal, BPanel);
    HScrollBar->setObjectName("HScrollBar");
    HScrollBar->setGeometry(80, 1, 100, 16);

    for (QScrollBar* bar : {VScrollBar, HScrollBar}) {
        bar->setSingleStep(10);
        bar->setPageStep(200);
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    connect(VScrollBar, &QScrollBar::valueChanged, this, [this](int p) { VScrollBarChange(p); });
    connect(HScrollBar, &QScrollBar::valueChanged, this, [this](int p) { HScrollBarChange(p); });

    frSetAlign(BPanel, TfrAlign::Bottom);
    frSetAlign(ScrollBox1, TfrAlign::Client);
    frSetAlign(RPanel, TfrAlign::Right);
    frSetAlign(PageBox, TfrAlign::Client);
    ScrollBox1->installEventFilter(this);
    PageBox->installEventFilter(this);

    ProcMenu = new QMenu(this);
    ProcMenu->setObjectName("ProcMenu");
    ZoomGroup = new QActionGroup(ProcMenu);
    ZoomGroup->setExclusive(true);
    auto zoomItem = [this](const QString& caption, int tag, const char* name) {
        QAction* a = ProcMenu->addAction(caption);
        a->setObjectName(name);
        a->setData(tag);
        a->setCheckable(true);
        ZoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { N3Click(tag); });
        return a;
    };
    for (int tag : {200, 150, 100, 75, 50, 25, 10})
        zoomItem(QString::number(tag) + "%", tag, ("N" + std::to_string(tag) + "pc").c_str())
            ->setChecked(tag == 100);
    N1 = zoomItem(QString(), 1, "N1");
    N2 = zoomItem(QString(), 2, "N2");
    N3 = zoomItem(QString(), 3, "N3");
    N4 = ProcMenu->addSeparator();
    N4->setObjectName("N4");
    N5 = ProcMenu->addAction(QString());
    N5->setObjectName("N5");
    N6 = ProcMenu->addAction(QString());
    N6->setObjectName("N6");
    N7 = ProcMenu->addAction(QString());
    N7->setObjectName("N7");
    connect(N5, &QAction::triggered, this, [this] { EditBtnClick(); });
    connect(N6, &QAction::triggered, this, [this] { NewPageBtnClick(); });
    connect(N7, &QAction::triggered, this, [this] { DelPageBtnClick(); });
}

void TfrPreviewForm::TranslateTexts()
{
    N1->setText(text(53020));
    N2->setText(text(53021));
    N3->setText(text(53022));
    N5->setText(text(53029));
    N6->setText(text(53030));
    N7->setText(text(53031));
    ZoomBtn->setToolTip(text(53024));
    LoadBtn->setToolTip(text(53025));
    SaveBtn->setToolTip(text(53026));
    PrintBtn->setToolTip(text(53027));
    FindBtn->setToolTip(text(53028));
    HelpBtn->setToolTip(text(53032));
    ExitBtn->setToolTip(text(53023));
}

void TfrPreviewForm::AlignArea()
{
    if (QWidget* host = PreviewPanel->parentWidget())
        frRealign(host);
    frRealign(PreviewPanel);
    frRealign(ScrollBox1);
}

void TfrPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (PreviewPanel->parentWidget() != this)
        return;
    AlignArea();
    FormResize();
}

double TfrPreviewForm::SaneScale(double scale)
{
    return scale > 0 && std::isfinite(scale) ? scale : 0.01;
}

bool TfrPreviewForm::PrinterInstalled()
{
    const TfrPrinter* prn = frEngine().Prn.get();
    return prn && prn->System() && !prn->System()->PrinterNames().empty();
}

TfrRect TfrPreviewForm::PageDrawRect(const TfrPageInfo& info) const
{
    if (info.PageMarginsEnabled)
        return info.R;
    const TfrPrnInfo& prn = info.PrinterInfo;
    const int left = info.R.Left + frRound(prn.PrintOffsetX * Scale);
    const int top = info.R.Top + frRound(prn.PrintOffsetY * Scale);
    return {left, top, left + frRound(prn.PrintWidth * Scale), top + frRound(prn.PrintHeight * Scale)};
}

// ---- lending -------------------------------------------------------------------------

void TfrPreviewForm::Connect(TfrReport* report)
{
    if (!report)
        return;
    watch_->Watch(report);
    ConnectedReport = report;
    auto pages = std::make_unique<TfrEMFPages>(report);
    pages->Swap(report->EMFPages);
    ShownPages = std::move(pages); // the list held before goes
    PageListChanged();
}

void TfrPreviewForm::ConnectBack()
{
    if (!ConnectedReport || !ShownPages)
        return;
    ConnectedReport->EMFPages.Clear();
    ConnectedReport->EMFPages.Swap(*ShownPages);
    ShownPages.reset();
    PageListChanged();
}

void TfrPreviewForm::Disconnect()
{
    watch_->Watch(nullptr);
    ConnectedReport = nullptr;
    ShownPages.reset();
    PageListChanged();
    PageBox->update();
}

void TfrPreviewForm::PageListChanged()
{
    PageCache.Clear();
    FoundPage = -1;
    SearchFound = false;
}

namespace {

// Hands the pages to the report for one command and takes them back when the
// command ends, whether it succeeded or not.
class TfrLend {
public:
    explicit TfrLend(TfrPreviewForm& form) : form_(form) { form_.ConnectBack(); }
    ~TfrLend()
    {
        if (form_.ConnectedReport)
            form_.Connect(form_.ConnectedReport);
    }
    TfrLend(const TfrLend&) = delete;
    TfrLend& operator=(const TfrLend&) = delete;

private:
    TfrPreviewForm& form_;
};

} // namespace

// ---- layout --------------------------------------------------------------------------

void TfrPreviewForm::RedrawAll()
{
    if (!HasPages() && AllPages() == 0)
        return;
    const TfrZoomMemory& memory = frZoomMemory();
    Scale = SaneScale(memory.LastZoom);
    ScaleMode = memory.LastZoomMode;
    if (ScaleMode == mdPageWidth)
        N1->setChecked(true);
    else if (ScaleMode == mdOnePage)
        N2->setChecked(true);
    else if (ScaleMode == mdTwoPages)
        N3->setChecked(true);
    else
        for (QAction* a : ZoomGroup->actions())
            if (a->data().toInt() > 3 && a->data().toInt() == Scale * 100)
                a->setChecked(true);
    CurrentPage = 1;
    ShowPageNum();
    OffsetX = OffsetY = LastHPosition = LastVPosition = 0;
    {
        const QSignalBlocker bv(VScrollBar), bh(HScrollBar);
        VScrollBar->setValue(0);
        HScrollBar->setValue(0);
    }
    FormResize();
    for (std::size_t i = 0; i < ShownPages->Count(); ++i)
        releasePage(*ShownPages, i);
    PageBox->update();
}

void TfrPreviewForm::FormResize()
{
    if (!HasPages())
        return;
    PaintEnabled = false;
    const int boxW = PageBox->width(), boxH = PageBox->height();
    TfrEMFPages& pages = *ShownPages;
    const TfrPrnInfo& current = pages.Pages(static_cast<std::size_t>(CurrentPage - 1)).PrinterInfo;
    const double pw = current.FullWidth, ph = current.FullHeight;
    switch (ScaleMode) {
    case mdPageWidth: Scale = (boxW - 20) / pw; break;
    case mdOnePage: Scale = (boxH - 20) / ph; break;
    case mdTwoPages: Scale = (boxW - 30) / (2 * pw); break;
    case mdNone: break;
    }
    Scale = SaneScale(Scale);
    ZoomBtn->SetCaption(QString::number(frRound(Scale * 100)) + "%");

    // Pages per row: the longest run of pages that fit side by side.
    const std::size_t count = pages.Count();
    int x = 10, run = 0, perRow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int e = frRound(pages.Pages(i).PrinterInfo.FullWidth * Scale) + x + 10;
        if (e > boxW) {
            perRow = std::max(perRow, run);
            run = 0;
            x = 10;
        } else {
            x = e;
            ++run;
        }
        if (i + 1 == count)
            perRow = std::max(perRow, run);
    }
    if (perRow == 0)
        perRow = 1;
    if (ScaleMode == mdOnePage)
        perRow = 1;
    if (ScaleMode == mdTwoPages)
        perRow = 2;

    int y = 10, maxRight = 0, maxBottom = 0;
    for (std::size_t first = 0; first < count; first += static_cast<std::size_t>(perRow)) {
        int left = 10, rowHeight = 0;
        for (std::size_t i = first; i < std::min(count, first + static_cast<std::size_t>(perRow)); ++i) {
            TfrPageInfo& info = pages.Pages(i);
            const int w = frRound(info.PrinterInfo.FullWidth * Scale);
            const int h = frRound(info.PrinterInfo.FullHeight * Scale);
            const int at = perRow == 1 && w < boxW ? (boxW - w) / 2 : left;
            info.R = {at, y, at + w, y + h};
            rowHeight = std::max(rowHeight, h);
            left += w + 10;
            maxRight = std::max(maxRight, info.R.Right);
            maxBottom = std::max(maxBottom, info.R.Bottom);
        }
        y += rowHeight + 10;
    }

    PgDown->move(0, RPanel->height() - 16);
    PgUp->move(0, PgDown->y() - 16);
    VScrollBar->setGeometry(0, 0, 16, std::max(0, PgUp->y() - 1));
    HScrollBar->resize(std::max(0, BPanel->width() - HScrollBar->x() - (RPanel->isHidden() ? 0 : VScrollBar->width())),
                       HScrollBar->height());

    auto range = [](int edge, int box) {
        const int m = edge - box;
        return m < 0 ? 0 : m + 10;
    };
    HScrollBar->setMaximum(range(maxRight, boxW));
    VScrollBar->setMaximum(range(maxBottom, boxH));
    HScrollBar->setEnabled(HScrollBar->maximum() != 0);
    VScrollBar->setEnabled(VScrollBar->maximum() != 0);
    SetToCurPage();
    PaintEnabled = true;
    PageBox->update();
}

void TfrPreviewForm::SetToCurPage()
{
    if (!HasPages())
        return;
    VScrollBar->setValue(ShownPages->Pages(static_cast<std::size_t>(CurrentPage - 1)).R.Top - 10);
}

void TfrPreviewForm::ShowPageNum()
{
    if (!ShownPages)
        return;
    Label1->setText(text(55004) + " " + QString::number(CurrentPage) + "/" + QString::number(AllPages()));
}

void TfrPreviewForm::VScrollBarChange(int position)
{
    PageBox->scroll(0, LastVPosition - position);
    LastVPosition = position;
    OffsetY = -position;
    if (!ShownPages)
        return;
    const int line = 11 + position;
    for (std::size_t i = 0; i < ShownPages->Count(); ++i) {
        const TfrRect& r = ShownPages->Pages(i).R;
        if (r.Top < line && line < r.Bottom) {
            CurrentPage = static_cast<int>(i) + 1;
            break;
        }
    }
    ShowPageNum();
}

void TfrPreviewForm::HScrollBarChange(int position)
{
    PageBox->scroll(LastHPosition - position, 0);
    LastHPosition = position;
    OffsetX = -position;
}

void TfrPreviewForm::PgUpClick()
{
    if (!HasPages())
        return;
    if (CurrentPage > 1)
        --CurrentPage;
    ShowPageNum();
    SetToCurPage();
}

void TfrPreviewForm::PgDownClick()
{
    if (!HasPages())
        return;
    if (CurrentPage < AllPages())
        ++CurrentPage;
    ShowPageNum();
    SetToCurPage();
}

void TfrPreviewForm::WheelTurned(int angle)
{
    wheelRemainder_ += angle;
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ %= 120;
    if (notches)
        MouseWheel(notches);
}

void TfrPreviewForm::MouseWheel(int notches)
{
    VScrollBar->setValue(VScrollBar->value() - notches * VScrollBar->singleStep() * WheelFactor);
}

void TfrPreviewForm::N3Click(int tag)
{
    if (!HasPages())
        return;
    if (tag == 1)
        ScaleMode = mdPageWidth;
    else if (tag == 2)
        ScaleMode = mdOnePage;
    else if (tag == 3)
        ScaleMode = mdTwoPages;
    else {
        ScaleMode = mdNone;
        Scale = tag / 100.0;
    }
    for (QAction* a : ZoomGroup->actions())
        if (a->data().toInt() == tag)
            a->setChecked(true);
    HScrollBar->setValue(0);
    FormResize();
    frZoomMemory().LastZoom = Scale;
    frZoomMemory().LastZoomMode = ScaleMode;
    PageBox->update();
}

void TfrPreviewForm::PopupZoomMenu(const QPoint& globalPos)
{
    ProcMenu->popup(globalPos);
}

void TfrPreviewForm::PageBoxRightClick(const QPoint& globalPos)
{
    if (frEngine().frDesigner)
        for (QAction* a : {N4, N5, N6, N7})
            a->setVisible(true);
    if (auto* panel = qobject_cast<TfrPreview*>(PreviewPanel->parentWidget()); panel && panel->PopupMenu) {
        panel->PopupMenu->popup(globalPos);
        return;
    }
    PopupZoomMenu(globalPos);
}

bool TfrPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool consumed = false;
            zalb::ui::guarded(this, "", N_("Error no especificado"),
                              [&] { consumed = FormKeyDown(key->key(), key->modifiers()); });
            return consumed;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && helpMode_ && qobject_cast<QWidget*>(watched)
        && static_cast<QWidget*>(watched)->window() == this) {
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    }
    if (watched == ScrollBox1 && event->type() == QEvent::Wheel) {
        WheelTurned(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (watched == PageBox && event->type() == QEvent::Resize && PreviewPanel->parentWidget() == this)
        FormResize();
    return QDialog::eventFilter(watched, event);
}

// ---- commands ------------------------------------------------------------------------

void TfrPreviewForm::PrintBtnClick()
{
    if (!HasPages() || !ConnectedReport || !PrinterInstalled())
        return;
    TfrPrinter& prn = *frEngine().Prn;
    const int remembered = prn.PrinterIndex();
    TfrPrintForm dialog(this);
    if (!dialog.Execute(CurrentPage))
        return;
    TfrReport* report = ConnectedReport;
    if (prn.PrinterIndex() != remembered && report->CanRebuild) {
        if (!report->ChangePrinter(remembered, prn.PrinterIndex()))
            return;
        // The pages are formed again on the new printer's paper.
        TfrLend lend(*this);
        report->EMFPages.Clear();
        report->PrepareReport();
    }
    const std::string pageList = dialog.PageList();
    const int copies = dialog.Copies();
    {
        TfrLend lend(*this);
        report->PrintPreparedReport(pageList, copies);
    }
    RedrawAll();
}

void TfrPreviewForm::SaveBtnClick()
{
    if (!HasPages())
        return;
    QStringList filters{text(55211) + " (*.frp)"};
    for (const TfrExportFilterInfo& info : frFilters()) {
        const QString description = QString::fromStdString(info.Description);
        const QString mask = QString::fromStdString(info.FileMask);
        filters << (description.contains(mask) ? description : description + " (" + mask + ")");
    }
    QFileDialog dialog(this);
    dialog.setObjectName("SaveDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    if (frExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string name = dialog.selectedFiles().front().toStdString();
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (index <= 1)
        SaveToFile(name);
    else
        ExportTo(static_cast<std::size_t>(index - 2), name);
}

void TfrPreviewForm::SaveToFile(const std::string& name)
{
    if (!ConnectedReport || !ShownPages)
        return;
    const std::string fileName = withSuffix(QString::fromStdString(name), ".frp").toStdString();
    zalb::ui::THourglass hourglass;
    TfrLend lend(*this);
    ConnectedReport->SavePreparedReport(fileName);
}

void TfrPreviewForm::ExportTo(std::size_t filterIndex, const std::string& name)
{
    if (!ConnectedReport || !ShownPages || filterIndex >= frFilters().size())
        return;
    const TfrExportFilterInfo& info = frFilters()[filterIndex];
    const QString suffix = QString::fromStdString(info.FileMask).mid(1);
    const std::string fileName = withSuffix(QString::fromStdString(name), suffix).toStdString();
    zalb::ui::THourglass hourglass;
    TfrLend lend(*this);
    ConnectedReport->ExportTo(info.FilterClass, fileName);
}

void TfrPreviewForm::LoadBtnClick()
{
    if (!HasPages())
        return;
    QFileDialog dialog(this);
    dialog.setObjectName("OpenDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({text(55211) + " (*.frp)"});
    if (frExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadFromFile(dialog.selectedFiles().front().toStdString());
}

void TfrPreviewForm::LoadFromFile(const std::string& name)
{
    if (!ConnectedReport)
        return;
    // Loaded into the report's own (empty) list first: a file that cannot be
    // read leaves the shown pages as they are.
    zalb::ui::THourglass hourglass;
    ConnectedReport->EMFPages.Clear();
    ConnectedReport->LoadPreparedReport(name);
    if (ConnectedReport->EMFPages.Count() == 0)
        return;
    Connect(ConnectedReport);
    CurrentPage = 1;
    FormResize();
    PaintEnabled = false;
    ShowPageNum();
    SetToCurPage();
    PaintEnabled = true;
    PageBox->update();
}

void TfrPreviewForm::EditBtnClick()
{
    if (!ConnectedReport || !ConnectedReport->ModifyPrepared || !HasPages())
        return;
    const int page = CurrentPage - 1;
    {
        TfrLend lend(*this);
        ConnectedReport->EditPreparedReport(page);
    }
    RedrawAll();
}

void TfrPreviewForm::NewPageBtnClick()
{
    if (!ConnectedReport || !HasPages() || ConnectedReport->Pages.Count() == 0)
        return;
    ShownPages->Insert(static_cast<std::size_t>(CurrentPage - 1), ConnectedReport->Pages[0]);
    PageListChanged();
    RedrawAll();
}

void TfrPreviewForm::DelPageBtnClick()
{
    if (!ConnectedReport || !HasPages() || AllPages() < 2)
        return;
    QMessageBox box(QMessageBox::Question, text(55006), text(55005), QMessageBox::Yes | QMessageBox::No, this);
    if (frExecDialog(box) != QMessageBox::Yes)
        return;
    ShownPages->Delete(static_cast<std::size_t>(CurrentPage - 1));
    PageListChanged();
    RedrawAll();
}

// ---- the window ----------------------------------------------------------------------

int TfrPreviewForm::Show_Modal(TfrReport* report)
{
    Connect(report);
    if (!report)
        return 0;
    const std::uint8_t buttons = report->PreviewButtons;
    ZoomBtn->setVisible(buttons & pbZoom);
    LoadBtn->setVisible(buttons & pbLoad);
    SaveBtn->setVisible(buttons & pbSave);
    PrintBtn->setVisible(buttons & pbPrint);
    FindBtn->setVisible(buttons & pbFind);
    HelpBtn->setVisible(buttons & pbHelp);
    ExitBtn->setVisible(buttons & pbExit);
    frTBSeparator1->setVisible(buttons & pbZoom);
    frTBSeparator3->setVisible((buttons & pbFind) || (buttons & pbHelp));
    PrintBtn->setEnabled(PrinterInstalled());
    if (!frEngine().frDesigner)
        for (QAction* a : {N4, N5, N6, N7})
            a->setVisible(false);
    TfrZoomMemory& memory = frZoomMemory();
    switch (report->InitialZoom) {
    case pzPageWidth: memory.LastZoomMode = mdPageWidth; break;
    case pzOnePage: memory.LastZoomMode = mdOnePage; break;
    case pzTwoPages: memory.LastZoomMode = mdTwoPages; break;
    case pzDefault: break;
    }
    // The window covers the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    AlignArea();
    RedrawAll();
    HScrollBar->setValue(0);
    VScrollBar->setValue(0);
    SetGrayedButtons(report->GrayedButtons);
    qApp->installEventFilter(this);
    if (report->ModalPreview)
        return frExecDialog(*this);
    show();
    return 0;
}

void TfrPreviewForm::SetGrayedButtons(bool grayed)
{
    for (TfrTBButton* b : Panel1->findChildren<TfrTBButton*>())
        b->SetGrayedInactive(grayed);
}

void TfrPreviewForm::ZoomBtnClick()
{
    for (QAction* a : {N4, N5, N6, N7})
        a->setVisible(false);
    PopupZoomMenu(ZoomBtn->mapToGlobal(QPoint(0, ZoomBtn->height() + 2)));
}

void TfrPreviewForm::FindBtnClick()
{
    if (!ConnectedReport || !HasPages())
        return;
    TfrPreviewSearchForm dialog(this);
    if (frExecDialog(dialog) != QDialog::Accepted)
        return;
    SearchText = dialog.Edit1->text();
    SearchCaseSensitive = dialog.CB1->isChecked();
    if (!SearchCaseSensitive)
        SearchText = QLocale::system().toUpper(SearchText);
    if (dialog.RB1->isChecked()) {
        SearchPage = 0;
        SearchRecord = 0;
    } else if (SearchPage != CurrentPage - 1) {
        SearchPage = CurrentPage - 1;
        SearchRecord = 0;
    }
    FindText();
}

void TfrPreviewForm::FindNext()
{
    if (SearchText.isEmpty() || !HasPages())
        return;
    if (SearchPage != CurrentPage - 1) {
        SearchPage = CurrentPage - 1;
        SearchRecord = 0;
    }
    FindText();
}

void TfrPreviewForm::FindText()
{
    if (!HasPages())
        return;
    zalb::ui::THourglass hourglass;
    PaintEnabled = false;
    SearchFound = false;
    FoundPage = -1;
    TfrEMFPages& pages = *ShownPages;
    while (SearchPage >= 0 && SearchPage < AllPages()) {
        const std::size_t index = static_cast<std::size_t>(SearchPage);
        TfrPageInfo& info = pages.Pages(index);
        TfrMetafile metafile(info.PrinterInfo.FullWidth, info.PrinterInfo.FullHeight);
        {
            TfrCanvas canvas(metafile);
            info.Visible = 1;
            pages.Draw(index, canvas, {0, 0, info.PrinterInfo.FullWidth, info.PrinterInfo.FullHeight});
        }
        int record = 0;
        if (FindInEMF(metafile, record)) {
            FoundPage = SearchPage;
            CurrentPage = SearchPage + 1;
            ShowPageNum();
            VScrollBar->setValue(frRound(FoundBounds.Top * Scale) + info.R.Top - 10);
            HScrollBar->setValue(frRound(FoundBounds.Left * Scale) + info.R.Left - 10);
            SearchRecord = record + 1;
            break;
        }
        releasePage(pages, index);
        SearchRecord = 0;
        ++SearchPage;
    }
    PaintEnabled = true;
    PageBox->update();
}

bool TfrPreviewForm::FindInEMF(const TfrMetafile& metafile, int& foundRecord)
{
    const QLocale locale = QLocale::system();
    for (const TfrMetafile::TextRecord& r : metafile.Texts()) {
        if (r.Index < SearchRecord)
            continue;
        QString t = QString::fromStdString(r.Text);
        if (!SearchCaseSensitive)
            t = locale.toUpper(t);
        if (!t.contains(SearchText))
            continue;
        SearchFound = true;
        FoundBounds = {r.BoundsLeft, r.BoundsTop, r.BoundsRight, r.BoundsBottom};
        foundRecord = r.Index;
        return true;
    }
    return false;
}

void TfrPreviewForm::HelpBtnClick()
{
    helpMode_ = true;
    frBeginContextHelp(this);
}

void TfrPreviewForm::mousePressEvent(QMouseEvent* event)
{
    if (!helpMode_) {
        QDialog::mousePressEvent(event);
        return;
    }
    helpMode_ = false;
    HelpBtn->SetDown(false);
    frEndContextHelp(this, event->globalPosition().toPoint(), HelpBtn);
}

void TfrPreviewForm::ExitBtnClick()
{
    if (!ConnectedReport)
        return;
    if (ConnectedReport->ModalPreview)
        done(QDialog::Accepted);
    else
        close();
}

bool TfrPreviewForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!HasPages())
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (VScrollBar->isEnabled())
            VScrollBar->setFocus();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (HScrollBar->isEnabled())
            HScrollBar->setFocus();
        break;
    default: break;
    }
    auto moveV = [this](int by) { VScrollBar->setValue(VScrollBar->value() + by); };
    auto moveH = [this](int by) { HScrollBar->setValue(HScrollBar->value() + by); };
    switch (key) {
    case Qt::Key_Up: moveV(-10); return true;
    case Qt::Key_Down: moveV(10); return true;
    case Qt::Key_Left: moveH(-10); return true;
    case Qt::Key_Right: moveH(10); return true;
    case Qt::Key_PageUp:
        if (ctrl)
            PgUpClick();
        else
            moveV(-200);
        return true;
    case Qt::Key_PageDown:
        if (ctrl)
            PgDownClick();
        else
            moveV(200);
        return true;
    case Qt::Key_Space: ZoomBtnClick(); return true;
    case Qt::Key_Escape: ExitBtnClick(); return true;
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        VScrollBar->setValue(0);
        return true;
    case Qt::Key_End:
        if (!ctrl)
            return false;
        CurrentPage = AllPages();
        SetToCurPage();
        return true;
    case Qt::Key_F3:
        if (!ctrl)
            FindNext();
        return true;
    case Qt::Key_Delete:
        if (ctrl)
            return true;
        if (!N5->isVisible())
            return false;
        DelPageBtnClick();
        return true;
    case Qt::Key_Insert:
        if (ctrl)
            return true;
        if (!N5->isVisible())
            return false;
        NewPageBtnClick();
        return true;
    default: break;
    }
    if (!ctrl)
        return false;
    switch (key) {
    case Qt::Key_O: LoadBtnClick(); break;
    case Qt::Key_S: SaveBtnClick(); break;
    case Qt::Key_P:
        if (PrintBtn->isEnabled())
            PrintBtnClick();
        break;
    case Qt::Key_F: FindBtnClick(); break;
    case Qt::Key_E:
        if (N5->isVisible())
            EditBtnClick();
        break;
    default: break;
    }
    return true;
}

// ---- the panel -----------------------------------------------------------------------

TfrPreview::TfrPreview(QWidget* parent, TfrComponent* owner)
    : QFrame(parent), IfrPreview(owner), form_(std::make_unique<TfrPreviewForm>())
{
    setObjectName("frPreview");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    QWidget* area = form_->PreviewPanel;
    area->setParent(this);
    frSetAlign(area, TfrAlign::Client);
    area->show();
    form_->PageBox->installEventFilter(this);
    SetScrollBars(ssBoth);
}

TfrPreview::~TfrPreview()
{
    if (host_)
        host_->removeEventFilter(this);
    form_->PageBox->removeEventFilter(this);
    // The area goes with the hidden view that owns the pages it shows.
    form_->PreviewPanel->setParent(form_.get());
    form_.reset();
}

void TfrPreview::Relayout()
{
    frRealign(this);
    frRealign(form_->PreviewPanel);
    frRealign(form_->ScrollBox1);
    form_->FormResize();
}

void TfrPreview::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Relayout();
}

bool TfrPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_ && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        form_->WheelTurned(wheel->angleDelta().y());
        return false;
    }
    if (form_ && watched == form_->PageBox && event->type() == QEvent::Resize)
        form_->FormResize();
    return QFrame::eventFilter(watched, event);
}

void TfrPreview::Connect(TfrReport* report)
{
    TfrPreviewForm& f = *form_;
    f.Connect(report);
    Relayout();
    SetPage(1);
    f.RedrawAll();
    if (QWidget* host = window(); host && host != this) {
        if (host_ && host_ != host)
            host_->removeEventFilter(this);
        host_ = host;
        host->installEventFilter(this);
        f.WheelFactor = 3;
    }
}

int TfrPreview::GetPage() const
{
    return form_->CurrentPage;
}

void TfrPreview::SetPage(int page)
{
    if (page < 1 || page > GetAllPages())
        return;
    form_->CurrentPage = page;
    form_->SetToCurPage();
}

double TfrPreview::GetZoom() const
{
    return form_->Scale * 100;
}

void TfrPreview::SetZoom(double percent)
{
    form_->Scale = TfrPreviewForm::SaneScale(percent / 100);
    form_->ScaleMode = mdNone;
    form_->FormResize();
    form_->PageBox->update();
}

void TfrPreview::OnePage()
{
    form_->ScaleMode = mdOnePage;
    form_->FormResize();
    form_->PageBox->update();
}

void TfrPreview::TwoPages()
{
    form_->ScaleMode = mdTwoPages;
    form_->FormResize();
    form_->PageBox->update();
}

void TfrPreview::PageWidth()
{
    form_->ScaleMode = mdPageWidth;
    form_->FormResize();
    form_->PageBox->update();
}

int TfrPreview::GetAllPages() const
{
    return form_->AllPages();
}

void TfrPreview::First()
{
    SetPage(1);
}

void TfrPreview::Next()
{
    SetPage(GetPage() + 1);
}

void TfrPreview::Prev()
{
    SetPage(GetPage() - 1);
}

void TfrPreview::Last()
{
    SetPage(GetAllPages());
}

void TfrPreview::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    form_->RPanel->setVisible(style == ssVertical || style == ssBoth);
    form_->BPanel->setVisible(style == ssHorizontal || style == ssBoth);
    Relayout();
}

void TfrPreview::Print()
{
    form_->PrintBtnClick();
}

void TfrPreview::SaveToFile()
{
    form_->SaveBtnClick();
}

void TfrPreview::LoadFromFile()
{
    form_->LoadBtnClick();
}

void TfrPreview::Edit()
{
    form_->EditBtnClick();
}

void TfrPreview::Find()
{
    form_->FindBtnClick();
}

// ---- installation ----------------------------------------------------------------------

void frUseQtWindows()
{
    frEngine().ShowPreview = [](TfrReport& report, const std::string& caption) {
        if (report.ModalPreview) {
            TfrPreviewForm form;
            form.setWindowTitle(QString::fromStdString(caption));
            form.Show_Modal(&report);
            return;
        }
        auto* form = new TfrPreviewForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowTitle(QString::fromStdString(caption));
        form->Show_Modal(&report);
    };
    static TfrRichForm* richForm = nullptr;
    if (!richForm) {
        richForm = new TfrRichForm;
        richForm->ChooseVariable = [] {
            TfrVarForm picker(richForm);
            return frExecDialog(picker) == QDialog::Accepted ? picker.SelectedItem : std::string();
        };
    }
    for (TfrAddInObjectInfo& info : frEngine().frAddIns)
        if (info.ClassName == TfrRichView::kClassName)
            info.Editor = richForm;
}
