#include "ui/FrameConclusion.h"

#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/RichText.h"
#include "platform/TranslateForm.h"
#include "study/ZALBStudy.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <map>

namespace zalb::ui {
namespace {

constexpr const char* registryKey = "Software\\ZALB";
constexpr const char* registrySection = "FrameConclusion";
constexpr const char* countName = "PredefinedTextCount";
constexpr std::string_view textPrefix = "PredefinedText";

enum Style { Bold, Italic, Underline };

// The tool bar's pictures, 23 x 22, drawn here.
QIcon toolIcon(const QString& glyph, int style)
{
    QPixmap picture(23, 22);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Serif", 12);
    font.setBold(style == Bold);
    font.setItalic(style == Italic);
    font.setUnderline(style == Underline);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

QIcon shapeIcon(const char* name)
{
    QPixmap picture(23, 22);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
    const std::string_view n = name;
    if (n == "copy") {
        p.setBrush(Qt::white);
        p.drawRect(4, 3, 9, 11);
        p.drawRect(9, 7, 9, 11);
    } else if (n == "cut") {
        p.drawEllipse(4, 13, 5, 5);
        p.drawEllipse(13, 13, 5, 5);
        p.drawLine(8, 13, 15, 3);
        p.drawLine(14, 13, 7, 3);
    } else if (n == "paste") {
        p.setBrush(QColor(0xC8, 0xA0, 0x60));
        p.drawRect(4, 4, 12, 15);
        p.setBrush(Qt::white);
        p.drawRect(9, 8, 10, 12);
    } else if (n == "undo") {
        p.drawArc(5, 5, 13, 12, 0, 200 * 16);
        p.drawLine(5, 11, 3, 7);
        p.drawLine(5, 11, 9, 9);
    } else if (n == "add") {
        p.drawLine(3, 6, 14, 6);
        p.drawLine(3, 10, 14, 10);
        p.drawLine(3, 14, 10, 14);
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
        p.drawLine(16, 11, 16, 19);
        p.drawLine(12, 15, 20, 15);
    }
    return QIcon(picture);
}

// The index k of a value named "PredefinedText<k>", or -1.
int textIndex(std::string_view name)
{
    if (!name.starts_with(textPrefix) || name.size() == textPrefix.size())
        return -1;
    const char* first = name.data() + textPrefix.size();
    const char* last = name.data() + name.size();
    int k = -1;
    const auto [end, error] = std::from_chars(first, last, k);
    if (error != std::errc() || end != last || k < 0 || *first == '+' || (*first == '0' && last - first > 1))
        return -1;
    return k;
}

} // namespace

TFrameConclusion::TFrameConclusion(QWidget* parent)
    : TStudyFrame(parent)
{
    setObjectName("FrameConclusion");
    setFrameShape(QFrame::NoFrame);
    resize(560, 377);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ActionBold = makeAction("ActionBold", N_("Negrita"), N_("Negrita"));
    ActionItalic = makeAction("ActionItalic", N_("Itálica"), N_("Itálica"));
    ActionUnderline = makeAction("ActionUnderline", N_("Subrayado"), N_("Subrayado"));
    ActionCopy = makeAction("ActionCopy", N_("Copiar"), N_("Copiar"));
    ActionCut = makeAction("ActionCut", N_("Cortar"), N_("Cortar"));
    ActionPaste = makeAction("ActionPaste", N_("Pegar"), N_("Pegar"));
    ActionUndo = makeAction("ActionUndo", N_("Deshacer"), N_("Deshacer"));
    ActionTextInsert = makeAction("ActionTextInsert", N_("Insertar"), N_("Insertar texto en las conclusiones"));
    ActionTextNew = makeAction("ActionTextNew", N_("Nuevo"), N_("Nueva texto predefinido"));
    ActionTextEdit = makeAction("ActionTextEdit", N_("Editar"), N_("Modificar el texto predefinido"));
    ActionTextDelete = makeAction("ActionTextDelete", N_("Eliminar"), N_("Eliminar el texto predefinido"));
    ActionAddToPredefined = makeAction("ActionAddToPredefined", N_("Agregar linea como texto predefinido"),
                                       N_("Agregar linea como texto predefinido"));
    for (QAction* action : {ActionBold, ActionItalic, ActionUnderline})
        action->setCheckable(true);
    ActionBold->setIcon(toolIcon("N", Bold));
    ActionItalic->setIcon(toolIcon("K", Italic));
    ActionUnderline->setIcon(toolIcon("S", Underline));
    ActionCopy->setIcon(shapeIcon("copy"));
    ActionCut->setIcon(shapeIcon("cut"));
    ActionPaste->setIcon(shapeIcon("paste"));
    ActionUndo->setIcon(shapeIcon("undo"));
    ActionAddToPredefined->setIcon(shapeIcon("add"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(29);
    ToolBar1->setIconSize(QSize(23, 22));
    ToolBar1->addActions({ActionBold, ActionItalic, ActionUnderline});
    ToolButton5 = new QToolButton(ToolBar1);
    ToolButton5->setObjectName("ToolButton5");
    ToolButton5->setIcon(toolIcon("F", -1));
    ToolButton5->setAutoRaise(true);
    ToolBar1->addWidget(ToolButton5);
    ToolBar1->addSeparator();
    ToolBar1->addActions({ActionCopy, ActionCut, ActionPaste});
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionUndo);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionAddToPredefined);
    layout->addWidget(ToolBar1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);

    richEditText = new QTextEdit(Splitter1);
    richEditText->setObjectName("richEditText");
    richEditText->setAcceptRichText(true);
    richEditText->setTabChangesFocus(false); // Tab types a tab
    // A sans face for "MS Sans Serif" at height -13 (10 points).
    QFont editorFont("Sans Serif", 10);
    editorFont.setStyleHint(QFont::SansSerif);
    richEditText->document()->setDefaultFont(editorFont);
    Splitter1->addWidget(richEditText);

    panelPredefinedText = new QWidget(Splitter1);
    panelPredefinedText->setObjectName("panelPredefinedText");
    panelPredefinedText->setMinimumHeight(100);
    Label1 = new QLabel(N_("Texto predefinido"), panelPredefinedText);
    Label1->setObjectName("Label1");
    QFont small = Label1->font();
    small.setPointSize(8); // the design's small face, clear of the buttons at x 104
    Label1->setFont(small);
    Label1->move(8, 4);
    const std::pair<QAction*, std::array<int, 2>> buttons[] = {
        {ActionTextInsert, {104, 65}}, {ActionTextNew, {184, 64}}, {ActionTextEdit, {248, 64}}, {ActionTextDelete, {312, 64}}};
    const char* buttonNames[] = {"SpeedButton1", "SpeedButton3", "SpeedButton2", "SpeedButton4"};
    int b = 0;
    for (const auto& [action, place] : buttons) {
        auto* button = new QToolButton(panelPredefinedText);
        button->setObjectName(buttonNames[b++]);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        button->setGeometry(place[0], 0, place[1], 22);
    }
    listPredefinedText = new QListWidget(panelPredefinedText);
    listPredefinedText->setObjectName("listPredefinedText");
    auto* panelLayout = new QVBoxLayout(panelPredefinedText);
    panelLayout->setContentsMargins(0, 24, 0, 0);
    panelLayout->addWidget(listPredefinedText);
    Splitter1->addWidget(panelPredefinedText);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({377 - 29 - 153 - 3, 153});

    connect(ActionBold, &QAction::triggered, this, [this] { styleExecute(ActionBold, Bold); });
    connect(ActionItalic, &QAction::triggered, this, [this] { styleExecute(ActionItalic, Italic); });
    connect(ActionUnderline, &QAction::triggered, this, [this] { styleExecute(ActionUnderline, Underline); });
    connect(ActionCopy, &QAction::triggered, richEditText, &QTextEdit::copy);
    connect(ActionCut, &QAction::triggered, richEditText, &QTextEdit::cut);
    connect(ActionPaste, &QAction::triggered, richEditText, &QTextEdit::paste);
    connect(ActionUndo, &QAction::triggered, richEditText, &QTextEdit::undo);
    connect(ActionTextInsert, &QAction::triggered, this, &TFrameConclusion::ActionTextInsertExecute);
    connect(ActionTextNew, &QAction::triggered, this, &TFrameConclusion::ActionTextNewExecute);
    connect(ActionTextEdit, &QAction::triggered, this, &TFrameConclusion::ActionTextEditExecute);
    connect(ActionTextDelete, &QAction::triggered, this, &TFrameConclusion::ActionTextDeleteExecute);
    connect(ActionAddToPredefined, &QAction::triggered, this, &TFrameConclusion::ActionAddToPredefinedExecute);
    connect(ToolButton5, &QToolButton::clicked, this, &TFrameConclusion::ToolButton5Click);
    connect(listPredefinedText, &QListWidget::itemDoubleClicked, this, &TFrameConclusion::ActionTextInsertExecute);
    connect(listPredefinedText, &QListWidget::itemSelectionChanged, this, &TFrameConclusion::updateActions);
    connect(richEditText, &QTextEdit::currentCharFormatChanged, this, &TFrameConclusion::richEditTextSelectionChange);
    connect(richEditText, &QTextEdit::selectionChanged, this, &TFrameConclusion::updateActions);
    connect(richEditText, &QTextEdit::undoAvailable, this, &TFrameConclusion::updateActions);
    // Every change of the document after the load is the user's.
    connect(richEditText->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (loading || (removed == 0 && added == 0))
            return;
        modifiedByUser = true;
        uncommitted = true;
    });
    connect(qApp, &QApplication::focusChanged, this, &TFrameConclusion::focusChanged);
    richEditText->installEventFilter(this);

    translateComponent(this);
    updateActions();
}

TFrameConclusion::~TFrameConclusion()
{
    // The editor dies after this object: its focus loss must not reach here.
    disconnect(qApp, nullptr, this, nullptr);
}

QAction* TFrameConclusion::makeAction(const char* name, const char* caption, const char* hint)
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(name);
    setHint(action, hint);
    addAction(action);
    return action;
}

// Ctrl+B, Ctrl+I and Ctrl+U in the editor: the style actions, as their buttons.
QAction* TFrameConclusion::styleShortcut(const QKeyEvent* key) const
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return nullptr;
    switch (key->key()) {
    case Qt::Key_B:
        return ActionBold;
    case Qt::Key_I:
        return ActionItalic;
    case Qt::Key_U:
        return ActionUnderline;
    default:
        return nullptr;
    }
}

bool TFrameConclusion::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched != richEditText || !key)
        return TStudyFrame::eventFilter(watched, event);
    QAction* action = styleShortcut(static_cast<QKeyEvent*>(event));
    if (!action)
        return TStudyFrame::eventFilter(watched, event);
    // The editor claims the keys before any window shortcut (Ctrl+I prints
    // the report elsewhere), then styles the text when the key arrives.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        action->trigger();
    return true;
}

void TFrameConclusion::setStudy(TZALBStudy* newStudy)
{
    TStudyFrame::setStudy(newStudy);
    loading = true;
    const std::string text = study ? study->getProperty("conclusions") : "";
    if (richtext::isRtf(text))
        richtext::loadRtf(*richEditText->document(), text);
    else
        richEditText->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    richEditText->document()->clearUndoRedoStacks();
    loading = false;
    modifiedByUser = false;
    uncommitted = false;
    loadPredefinedTexts();
    richEditTextSelectionChange();
}

void TFrameConclusion::detachStudy()
{
    TStudyFrame::detachStudy();
}

bool TFrameConclusion::inside(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void TFrameConclusion::focusChanged(QWidget* old, QWidget* now)
{
    if (inside(old) && !inside(now))
        FrameExit();
}

void TFrameConclusion::FrameExit()
{
    if (!study)
        return;
    const std::string text = richtext::saveRtf(*richEditText->document());
    uncommitted = false;
    if (text == study->getProperty("conclusions"))
        return;
    study->setProperty("conclusions", text.c_str());
    if (modifiedByUser)
        study->modified = true;
}

void TFrameConclusion::styleExecute(QAction* action, int style)
{
    // The action has toggled already: it was pressed when it is now up.
    const bool wasPressed = !action->isChecked();
    QTextCharFormat format;
    switch (style) {
    case Bold:
        format.setFontWeight(wasPressed ? QFont::Normal : QFont::Bold);
        break;
    case Italic:
        format.setFontItalic(!wasPressed);
        break;
    case Underline:
        format.setFontUnderline(!wasPressed);
        break;
    }
    richEditText->mergeCurrentCharFormat(format);
    richEditTextSelectionChange();
}

void TFrameConclusion::richEditTextSelectionChange()
{
    const QTextCharFormat format = richEditText->currentCharFormat();
    ActionBold->setChecked(format.fontWeight() >= QFont::DemiBold);
    ActionItalic->setChecked(format.fontItalic());
    ActionUnderline->setChecked(format.fontUnderline());
    updateActions();
}

void TFrameConclusion::updateActions()
{
    const bool selection = richEditText->textCursor().hasSelection();
    ActionCopy->setEnabled(selection);
    ActionCut->setEnabled(selection);
    ActionPaste->setEnabled(true);
    ActionUndo->setEnabled(richEditText->document()->isUndoAvailable());
    const bool entry = listPredefinedText->currentItem() != nullptr && listPredefinedText->currentItem()->isSelected();
    ActionTextInsert->setEnabled(entry);
    ActionTextEdit->setEnabled(entry);
    ActionTextDelete->setEnabled(entry);
}

void TFrameConclusion::ToolButton5Click()
{
    const QTextCharFormat current = richEditText->currentCharFormat();
    QFont font = current.font();
    if (font.family().isEmpty())
        font.setFamily(richEditText->document()->defaultFont().family());
    if (!current.hasProperty(QTextFormat::FontPointSize))
        font.setPointSizeF(richEditText->document()->defaultFont().pointSizeF());
    QColor colour = current.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : current.foreground().color();

    // The font dialog has no colour of its own: a button beside it chooses one.
    QDialog dialog(this);
    dialog.setObjectName("FontDialog1");
    dialog.setWindowTitle(tx("Fuente"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(font, &dialog);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    layout->addWidget(fonts);
    auto* colourButton = new QPushButton(tx("Color..."), &dialog);
    colourButton->setObjectName("colourButton");
    auto showColour = [colourButton, &colour] {
        colourButton->setStyleSheet(QString("QPushButton { border-left: 12px solid %1; }").arg(colour.name()));
    };
    showColour();
    connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        if (const auto chosen = askColor(&dialog, colour)) {
            colour = *chosen;
            showColour();
        }
    });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Ok)->setText(tx("Aceptar"));
    box->button(QDialogButtonBox::Cancel)->setText(tx("Cancelar"));
    box->addButton(colourButton, QDialogButtonBox::ActionRole);
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    if (dialog.exec() == QDialog::Accepted) {
        QTextCharFormat format;
        format.setFont(fonts->currentFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setForeground(colour);
        richEditText->mergeCurrentCharFormat(format);
    }
    richEditTextSelectionChange();
    richEditText->setFocus();
}

void TFrameConclusion::loadPredefinedTexts()
{
    listPredefinedText->clear();
    std::vector<std::pair<std::string, std::string>> values;
    guarded(this, "", N_("Error no especificado"), [&] { values = Registry(registryKey).readSectionTexts(registrySection); });
    // One read of the section; the count stops at the last text present, so a
    // corrupt count costs nothing.
    std::int64_t count = 0;
    std::map<int, std::string> texts;
    for (const auto& [name, value] : values) {
        if (name == countName) {
            int n = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
            count = error == std::errc() && end == value.data() + value.size() ? n : 0;
            continue;
        }
        if (const int k = textIndex(name); k >= 0 && !texts.contains(k))
            texts.emplace(k, value);
    }
    for (const auto& [k, text] : texts) {
        if (k >= count)
            break;
        if (!text.empty())
            listPredefinedText->addItem(QString::fromStdString(text));
    }
    updateActions();
}

void TFrameConclusion::savePredefinedTexts()
{
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back(countName, std::to_string(listPredefinedText->count()));
    for (int k = 0; k < listPredefinedText->count(); ++k)
        values.emplace_back(std::string(textPrefix) + std::to_string(k), listPredefinedText->item(k)->text().toStdString());
    guarded(this, "", N_("Error no especificado"), [&] { Registry(registryKey).writeStrings(registrySection, values); });
}

void TFrameConclusion::ActionTextInsertExecute()
{
    QListWidgetItem* item = listPredefinedText->currentItem();
    if (!item || !item->isSelected())
        return;
    // A new last line, not at the caret.
    QTextCursor cursor(richEditText->document());
    cursor.movePosition(QTextCursor::End);
    const bool empty = richEditText->document()->isEmpty();
    cursor.beginEditBlock();
    if (!empty)
        cursor.insertBlock();
    cursor.insertText(item->text());
    cursor.endEditBlock();
}

void TFrameConclusion::ActionTextNewExecute()
{
    const auto answer = askText(this, QString(), tx("Nuevo texto predefinido"), QString());
    if (!answer || answer->isEmpty())
        return;
    listPredefinedText->addItem(*answer);
    savePredefinedTexts();
}

void TFrameConclusion::ActionTextEditExecute()
{
    QListWidgetItem* item = listPredefinedText->currentItem();
    if (!item || !item->isSelected())
        return;
    const auto answer = askText(this, QString(), tx("Modificar texto predefinido"), item->text());
    if (!answer)
        return;
    item->setText(*answer);
    savePredefinedTexts();
}

void TFrameConclusion::ActionTextDeleteExecute()
{
    QListWidgetItem* item = listPredefinedText->currentItem();
    if (!item || !item->isSelected())
        return;
    delete listPredefinedText->takeItem(listPredefinedText->row(item));
    savePredefinedTexts();
    updateActions();
}

void TFrameConclusion::ActionAddToPredefinedExecute()
{
    const QTextBlock block = richEditText->textCursor().block();
    // The visual line of a block that holds line breaks is the part around the caret.
    const QString blockText = block.text();
    const int at = richEditText->textCursor().positionInBlock();
    int start = blockText.lastIndexOf(QChar::LineSeparator, at - 1) + 1;
    int end = blockText.indexOf(QChar::LineSeparator, at);
    if (end < 0)
        end = static_cast<int>(blockText.size());
    const QString line = blockText.mid(start, end - start);
    bool blank = true;
    for (QChar c : line)
        blank = blank && (c.isSpace() || c.category() == QChar::Other_Control || c.unicode() < 32);
    if (blank)
        return;
    listPredefinedText->addItem(line);
    savePredefinedTexts();
}

} // namespace zalb::ui
