#include "reportengine/FR_RichForm.h"

#include "platform/Folders.h"
#include "platform/RichText.h"
#include "reportengine/FR_Ctrls.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/Fr_utilsQt.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace {

// Points to ruler pixels and back; conversions truncate toward zero.
int toPixels(double points) { return static_cast<int>(std::trunc(points * 4.0 / 3.0)); }
int toPoints(double pixels) { return static_cast<int>(std::trunc(pixels / (4.0 / 3.0))); }

QImage standardGlyph(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(16, 16).toImage();
}

// A one-letter glyph for the style buttons, drawn in the letter's own style.
QImage letterGlyph(const QString& letter, bool bold, bool italic, bool underline)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(frButtonFace());
    QPainter painter(&image);
    QFont font("Liberation Serif");
    font.setPixelSize(14);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return image;
}

// Text lines as an alignment or list picture: `align` 0 left, 1 centre,
// 2 right; `bullets` puts a dot before each line.
QImage linesGlyph(int align, bool bullets)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(frButtonFace());
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const int lengths[] = {12, 8, 12, 6};
    for (int row = 0; row < 4; ++row) {
        const int y = 3 + 3 * row;
        int length = lengths[row];
        int x = 2;
        if (bullets) {
            painter.fillRect(2, y - 1, 2, 2, Qt::black);
            x = 6;
            length = std::min(length, 8);
        } else if (align == 1) {
            x = (16 - length) / 2;
        } else if (align == 2) {
            x = 14 - length;
        }
        painter.drawLine(x, y, x + length - 1, y);
    }
    return image;
}

TfrSpeedButton* strip(QWidget* parent, const char* name, int tag, int x, int width = 24)
{
    auto* button = new TfrSpeedButton(parent);
    button->setObjectName(name);
    button->setProperty("helpTag", tag);
    button->setGeometry(x, 5, width, 24);
    button->SetFlat(true);
    return button;
}

} // namespace

TfrRichForm::TfrRichForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("frRichForm");
    resize(579, 410);

    SpeedBar = new QWidget(this);
    SpeedBar->setObjectName("SpeedBar");
    OpenButton = strip(SpeedBar, "OpenButton", 300, 4);
    SaveButton = strip(SpeedBar, "SaveButton", 301, 28);
    UndoButton = strip(SpeedBar, "UndoButton", 302, 52);
    SpeedButton1 = strip(SpeedBar, "SpeedButton1", 303, 80);
    SpeedButton2 = strip(SpeedBar, "SpeedButton2", 304, 104);
    SpeedButton2->SetCaption("Var");
    FontName = new QComboBox(SpeedBar);
    FontName->setObjectName("FontName");
    FontName->setProperty("helpTag", 307);
    FontName->setGeometry(132, 6, 130, 22);
    E1 = new QLineEdit("1", SpeedBar);
    E1->setObjectName("E1");
    E1->setProperty("helpTag", 308);
    E1->setGeometry(266, 6, 30, 22);
    SB1 = strip(SpeedBar, "SB1", 0, 296, 12);
    SB1->setGeometry(296, 5, 12, 12);
    SB2 = strip(SpeedBar, "SB2", 0, 296, 12);
    SB2->setGeometry(296, 17, 12, 12);
    BoldButton = strip(SpeedBar, "BoldButton", 309, 312);
    ItalicButton = strip(SpeedBar, "ItalicButton", 310, 336);
    UnderlineButton = strip(SpeedBar, "UnderlineButton", 311, 360);
    LeftAlign = strip(SpeedBar, "LeftAlign", 312, 388);
    CenterAlign = strip(SpeedBar, "CenterAlign", 313, 412);
    RightAlign = strip(SpeedBar, "RightAlign", 314, 436);
    BulletsButton = strip(SpeedBar, "BulletsButton", 315, 464);
    HelpBtn = strip(SpeedBar, "HelpBtn", 0, 492);
    CancBtn = strip(SpeedBar, "CancBtn", 50, 520);
    OkBtn = strip(SpeedBar, "OkBtn", 40, 544);

    BoldButton->SetGroupIndex(1);
    BoldButton->SetAllowAllUp(true);
    ItalicButton->SetGroupIndex(4);
    ItalicButton->SetAllowAllUp(true);
    UnderlineButton->SetGroupIndex(5);
    UnderlineButton->SetAllowAllUp(true);
    BulletsButton->SetGroupIndex(3);
    BulletsButton->SetAllowAllUp(true);
    HelpBtn->SetGroupIndex(7);
    HelpBtn->SetAllowAllUp(true);
    for (TfrSpeedButton* align : {LeftAlign, CenterAlign, RightAlign})
        align->SetGroupIndex(2);

    Ruler = new QWidget(this);
    Ruler->setObjectName("Ruler");
    Ruler->installEventFilter(this);
    RulerLine = new QWidget(Ruler);
    RulerLine->setObjectName("RulerLine");
    RulerLine->setGeometry(4, 12, 100, 2);
    RulerLine->setStyleSheet("background: palette(dark)");
    auto marker = [this](const char* name, const QString& glyph, int tag, int top) {
        auto* label = new QLabel(glyph, Ruler);
        label->setObjectName(name);
        label->setProperty("helpTag", tag);
        label->setGeometry(0, top, 10, 10);
        label->setAlignment(Qt::AlignCenter);
        label->installEventFilter(this);
        return label;
    };
    FirstInd = marker("FirstInd", QString(QChar(0x25BC)), 316, 2);
    LeftInd = marker("LeftInd", QString(QChar(0x25B2)), 317, 14);
    RightInd = marker("RightInd", QString(QChar(0x25B2)), 318, 14);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setProperty("helpTag", 319);
    RichEdit1->setAcceptRichText(true);
    QFont editFont("Liberation Sans");
    editFont.setPixelSize(13);
    RichEdit1->setFont(editFont);
    RichEdit1->document()->setDefaultFont(editFont);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    OpenButton->OnClick = [this] { FileOpen(); };
    SaveButton->OnClick = [this] { FileSaveAs(); };
    UndoButton->OnClick = [this] { EditUndo(); };
    SpeedButton1->OnClick = [this] { SelectFont(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    HelpBtn->OnClick = [this] { HelpBtnClick(); };
    OkBtn->OnClick = [this] { accept(); };
    CancBtn->OnClick = [this] { reject(); };
    for (TfrSpeedButton* style : {BoldButton, ItalicButton, UnderlineButton})
        style->OnClick = [this] { BoldButtonClick(); };
    for (TfrSpeedButton* align : {LeftAlign, CenterAlign, RightAlign})
        align->OnClick = [this, align] { AlignButtonClick(align); };
    BulletsButton->OnClick = [this] { BulletsButtonClick(); };
    SB1->OnClick = [this] { SB1Click(); };
    SB2->OnClick = [this] { SB2Click(); };
    connect(FontName, &QComboBox::activated, this, [this] { FontNameChange(); });
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    connect(RichEdit1, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });

    FormCreate();
}

TfrRichForm::~TfrRichForm() = default;

void TfrRichForm::FormCreate()
{
    FontName->addItems(QFontDatabase::families());
    SetupRuler();
    setWindowTitle(frLoadText(53560));
    const std::pair<TfrSpeedButton*, int> hints[] = {
        {OpenButton, 53561},   {SaveButton, 53562},  {UndoButton, 53563},      {BoldButton, 53564},
        {ItalicButton, 53565}, {LeftAlign, 53566},   {CenterAlign, 53567},     {RightAlign, 53568},
        {UnderlineButton, 53569}, {BulletsButton, 53570}, {SpeedButton1, 53571}, {CancBtn, 53572},
        {OkBtn, 53573},
    };
    for (const auto& [button, number] : hints)
        button->setToolTip(frLoadText(number));
    const QString varCaption = frLoadText(53574);
    if (!varCaption.isEmpty())
        SpeedButton2->SetCaption(varCaption);
    SpeedButton2->setToolTip(frLoadText(53575));
    FontName->setToolTip(frLoadText(53576));
    E1->setToolTip(frLoadText(53577));
    HelpBtn->setToolTip(frLoadText(53032));

    OpenButton->SetGlyph(standardGlyph(QStyle::SP_DialogOpenButton));
    SaveButton->SetGlyph(standardGlyph(QStyle::SP_DialogSaveButton));
    UndoButton->SetGlyph(standardGlyph(QStyle::SP_ArrowBack));
    HelpBtn->SetGlyph(standardGlyph(QStyle::SP_DialogHelpButton));
    CancBtn->SetGlyph(standardGlyph(QStyle::SP_DialogCancelButton));
    OkBtn->SetGlyph(standardGlyph(QStyle::SP_DialogOkButton));
    BoldButton->SetGlyph(letterGlyph("B", true, false, false));
    ItalicButton->SetGlyph(letterGlyph("I", false, true, false));
    UnderlineButton->SetGlyph(letterGlyph("U", false, false, true));
    SpeedButton1->SetGlyph(letterGlyph("A", false, false, false));
    SB1->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_ArrowUp).pixmap(8, 8).toImage());
    SB2->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_ArrowDown).pixmap(8, 8).toImage());
    LeftAlign->SetGlyph(linesGlyph(0, false));
    CenterAlign->SetGlyph(linesGlyph(1, false));
    RightAlign->SetGlyph(linesGlyph(2, false));
    BulletsButton->SetGlyph(linesGlyph(0, true));
    SelectionChange();
}

void TfrRichForm::SetupRuler()
{
    // The ruler's caption: 100 pairs of a tab and "|", drawn by the ruler.
    QString caption;
    for (int i = 0; i < 100; ++i)
        caption += "\t|";
    Ruler->setProperty("caption", caption);
}

int TfrRichForm::RulerWidth() const
{
    return Ruler->contentsRect().width();
}

void TfrRichForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SpeedBar->setGeometry(0, 0, width(), 34);
    Ruler->setGeometry(0, 34, width(), 26);
    RichEdit1->setGeometry(0, 60, width(), height() - 60);
    RulerResize();
    SetEditRect();
    SelectionChange();
}

void TfrRichForm::RulerResize()
{
    RulerLine->resize(RulerWidth() - 2 * RulerLine->x(), RulerLine->height());
}

void TfrRichForm::SetEditRect()
{
    // The formatting rectangle: the client area less 6 pixels at each side.
    QTextDocument* document = RichEdit1->document();
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    if (frame.leftMargin() == 6 && frame.rightMargin() == 6)
        return;
    frame.setLeftMargin(6);
    frame.setRightMargin(6);
    document->rootFrame()->setFrameFormat(frame);
}

void TfrRichForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RichEdit1->setFocus();
}

TfrRichForm::Indents TfrRichForm::CurrentIndents() const
{
    const QTextBlockFormat block = RichEdit1->textCursor().blockFormat();
    // leftMargin = (first + left) x 4/3, textIndent = -left x 4/3, in pixels.
    const double left = -block.textIndent() * 3.0 / 4.0;
    const double first = block.leftMargin() * 3.0 / 4.0 - left;
    return {static_cast<int>(std::lround(first)), static_cast<int>(std::lround(left)),
            static_cast<int>(std::lround(block.rightMargin() * 3.0 / 4.0))};
}

void TfrRichForm::SetIndents(const Indents& indents)
{
    QTextBlockFormat block;
    block.setLeftMargin((indents.first + indents.left) * 4.0 / 3.0);
    block.setTextIndent(-indents.left * 4.0 / 3.0);
    block.setRightMargin(indents.right * 4.0 / 3.0);
    RichEdit1->textCursor().mergeBlockFormat(block);
}

void TfrRichForm::SelectionChange()
{
    Updating = true;
    const Indents indents = CurrentIndents();
    FirstInd->move(toPixels(indents.first) + 2, FirstInd->y());
    LeftInd->move(toPixels(indents.left + indents.first) + 2, LeftInd->y());
    RightInd->move(RulerWidth() - toPixels(indents.right + 6) - 6, RightInd->y());

    const QTextCharFormat format = RichEdit1->currentCharFormat();
    BoldButton->SetDown(format.fontWeight() >= QFont::Bold);
    ItalicButton->SetDown(format.fontItalic());
    UnderlineButton->SetDown(format.fontUnderline());
    BulletsButton->SetDown(RichEdit1->textCursor().currentList() != nullptr);

    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : RichEdit1->font().pointSizeF();
    E1->setText(QString::number(static_cast<int>(std::lround(size))));
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? RichEdit1->font().family() : families.first();
    FontName->setCurrentIndex(FontName->findText(family));

    switch (RichEdit1->alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        RightAlign->SetDown(true);
        break;
    case Qt::AlignHCenter:
        CenterAlign->SetDown(true);
        break;
    default:
        LeftAlign->SetDown(true);
        break;
    }
    Updating = false;
}

void TfrRichForm::MergeCurrText(const QTextCharFormat& format)
{
    RichEdit1->mergeCurrentCharFormat(format);
}

void TfrRichForm::BoldButtonClick()
{
    if (Updating)
        return;
    QTextCharFormat format;
    format.setFontWeight(BoldButton->Down() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ItalicButton->Down());
    format.setFontUnderline(UnderlineButton->Down());
    format.setFontStrikeOut(false);
    MergeCurrText(format);
}

void TfrRichForm::AlignButtonClick(TfrSpeedButton* button)
{
    if (Updating)
        return;
    const int tag = button->property("helpTag").toInt();
    RichEdit1->setAlignment(tag == 313 ? Qt::AlignHCenter : tag == 314 ? Qt::AlignRight : Qt::AlignLeft);
}

void TfrRichForm::FontNameChange()
{
    if (Updating)
        return;
    QTextCharFormat format;
    format.setFontFamilies({FontName->currentText()});
    MergeCurrText(format);
}

void TfrRichForm::BulletsButtonClick()
{
    if (Updating)
        return;
    QTextCursor cursor = RichEdit1->textCursor();
    if (BulletsButton->Down()) {
        if (!cursor.currentList())
            cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
        list->remove(cursor.block());
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
    }
}

void TfrRichForm::SB1Click()
{
    if (Updating)
        return;
    bool ok = false;
    const int size = E1->text().trimmed().toInt(&ok);
    if (!ok)
        return; // a size that is no whole number changes nothing
    E1->setText(QString::number(size + 1));
    QTextCharFormat format;
    format.setFontPointSize(size + 1);
    MergeCurrText(format);
}

void TfrRichForm::SB2Click()
{
    if (Updating)
        return;
    bool ok = false;
    const int size = E1->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    const int next = size < 2 ? 1 : size - 1;
    E1->setText(QString::number(next));
    QTextCharFormat format;
    format.setFontPointSize(next);
    MergeCurrText(format);
}

void TfrRichForm::SelectFont()
{
    QFontDialog dialog(RichEdit1->currentCharFormat().font(), this);
    if (frExecDialog(dialog) == QDialog::Accepted) {
        QTextCharFormat format;
        format.setFont(dialog.currentFont());
        MergeCurrText(format);
    }
    RichEdit1->setFocus();
}

void TfrRichForm::EditUndo()
{
    RichEdit1->undo();
}

void TfrRichForm::FileOpen()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QCoreApplication::applicationDirPath());
    dialog.setNameFilter(frLoadText(55217) + " (*.rtf)");
    if (frExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string bytes = zalb::readFile(dialog.selectedFiles().first().toStdString());
    zalb::richtext::loadRtf(*RichEdit1->document(), bytes);
    SetEditRect();
    RichEdit1->setFocus();
    SelectionChange();
}

void TfrRichForm::FileSaveAs()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(QCoreApplication::applicationDirPath());
    const QString rtfFilter = frLoadText(55217) + " (*.rtf)";
    const QString textFilter = frLoadText(55212) + " (*.txt)";
    dialog.setNameFilters({rtfFilter, textFilter});
    if (frExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    // A text file gets the plain text; anything else the rich text.
    const bool plain = dialog.selectedNameFilter() == textFilter || name.endsWith(".txt", Qt::CaseInsensitive);
    const std::string bytes =
        plain ? RichEdit1->toPlainText().toStdString() : zalb::richtext::saveRtf(*RichEdit1->document());
    zalb::writeFileAtomically(name.toStdString(), bytes);
}

void TfrRichForm::SpeedButton2Click()
{
    if (!ChooseVariable)
        return;
    const std::string name = ChooseVariable();
    if (name.empty())
        return;
    // In at the cursor; the clipboard keeps what the user put there.
    RichEdit1->textCursor().insertText(QString::fromStdString("[" + name + "]"));
}

void TfrRichForm::HelpBtnClick()
{
    helpMode_ = true;
    frBeginContextHelp(this);
}

void TfrRichForm::mousePressEvent(QMouseEvent* event)
{
    if (!helpMode_) {
        QDialog::mousePressEvent(event);
        return;
    }
    helpMode_ = false;
    HelpBtn->SetDown(false);
    frEndContextHelp(this, event->globalPosition().toPoint(), HelpBtn);
}

bool TfrRichForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ruler && event->type() == QEvent::Resize)
        RulerResize();
    auto* marker = qobject_cast<QLabel*>(watched);
    if (!marker || (marker != FirstInd && marker != LeftInd && marker != RightInd))
        return QDialog::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int pointerX = marker->x() + static_cast<int>(mouse->position().x());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        DragOffset = marker->width() / 2;
        marker->move(pointerX - DragOffset, marker->y());
        Dragging = true;
        return true;
    case QEvent::MouseMove:
        if (Dragging)
            marker->move(pointerX - DragOffset, marker->y());
        return true;
    case QEvent::MouseButtonRelease:
        if (marker == FirstInd)
            FirstIndMouseUp();
        else if (marker == LeftInd)
            LeftIndMouseUp();
        else
            RightIndMouseUp();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TfrRichForm::FirstIndMouseUp()
{
    Dragging = false;
    Indents indents = CurrentIndents();
    const int oldFirst = indents.first;
    indents.first = toPoints(FirstInd->x() + DragOffset - 6);
    // The other lines keep their place.
    indents.left = indents.left + oldFirst - indents.first;
    SetIndents(indents);
    LeftIndMouseUp();
}

void TfrRichForm::LeftIndMouseUp()
{
    Dragging = false;
    Indents indents = CurrentIndents();
    indents.left = toPoints(LeftInd->x() + DragOffset - 6) - indents.first;
    SetIndents(indents);
    SelectionChange();
}

void TfrRichForm::RightIndMouseUp()
{
    Dragging = false;
    Indents indents = CurrentIndents();
    indents.right = toPoints(RulerWidth() + DragOffset - RightInd->x() - 2) - 12;
    SetIndents(indents);
    SelectionChange();
}

bool TfrRichForm::EditRtf(std::string& rtf)
{
    zalb::richtext::loadRtf(*RichEdit1->document(), rtf);
    SetEditRect();
    SelectionChange();
    const bool accepted = frExecDialog(*this) == QDialog::Accepted;
    if (accepted)
        rtf = zalb::richtext::saveRtf(*RichEdit1->document());
    RichEdit1->clear();
    return accepted;
}

void TfrRichForm::ShowEditor(TfrView* view)
{
    auto* rich = dynamic_cast<TfrRichView*>(view);
    if (!rich || !rich->RichEdit)
        return;
    std::string rtf = zalb::richtext::saveRtf(*rich->RichEdit);
    if (EditRtf(rtf))
        zalb::richtext::loadRtf(*rich->RichEdit, rtf);
}
