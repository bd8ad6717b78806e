#include "reportengine/FR_fmted.h"

#include "platform/Translation.h"
#include "reportengine/Fr_utilsQt.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

TfrFmtForm* frFmtForm = nullptr;

namespace {

QString dialogText(const char* msgid)
{
    return QString::fromStdString(zalb::translation::translateIn("default", msgid));
}

} // namespace

TfrFmtForm::TfrFmtForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("frFmtForm");
    setFixedSize(276, 133);
    group_ = new QGroupBox(this);
    group_->setObjectName("GroupBox1");
    group_->setGeometry(4, 4, 268, 92);
    ComboBox1 = new QComboBox(group_);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(8, 18, 120, 22);
    ComboBox2 = new QComboBox(group_);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setGeometry(136, 18, 124, 22);

    Panel1 = new QWidget(group_);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 46, 252, 40);
    auto* decimalsLabel = new QLabel(Panel1);
    decimalsLabel->setObjectName("Label1");
    decimalsLabel->setGeometry(0, 0, 120, 16);
    Edit3 = new QLineEdit(Panel1);
    Edit3->setObjectName("Edit3");
    Edit3->setGeometry(0, 18, 60, 21);
    Edit3->setText("0");
    auto* separatorLabel = new QLabel(Panel1);
    separatorLabel->setObjectName("Label2");
    separatorLabel->setGeometry(128, 0, 124, 16);
    SplEdit = new QLineEdit(Panel1);
    SplEdit->setObjectName("SplEdit");
    SplEdit->setGeometry(128, 18, 30, 21);
    SplEdit->setMaxLength(1);
    SplEdit->installEventFilter(this);

    Panel2 = new QWidget(group_);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(8, 46, 252, 40);
    auto* patternLabel = new QLabel(Panel2);
    patternLabel->setObjectName("Label3");
    patternLabel->setGeometry(0, 0, 252, 16);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(0, 18, 252, 21);

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(112, 102, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(194, 102, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    connect(ComboBox1, &QComboBox::activated, this, [this] {
        ComboBox1Click();
        ComboBox1Change(true);
    });
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Click(); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { DesEditChange(); });
    connect(SplEdit, &QLineEdit::textChanged, this, [this] { SplEditChange(); });

    FormCreate();
    frFmtForm = this;
}

TfrFmtForm::~TfrFmtForm()
{
    if (frFmtForm == this)
        frFmtForm = nullptr;
}

void TfrFmtForm::FormCreate()
{
    setWindowTitle(dialogText(N_("Formato de visualización")));
    group_->setTitle(dialogText(N_("Formato")));
    findChild<QLabel*>("Label1")->setText(dialogText(N_("Decimales")));
    findChild<QLabel*>("Label2")->setText(dialogText(N_("Separador decimal")));
    findChild<QLabel*>("Label3")->setText(dialogText(N_("Patrón de formato")));
    Button1->setText(frLoadText(55000));
    Button2->setText(frLoadText(55001));
}

void TfrFmtForm::SetBits(int shift, std::uint32_t mask, std::uint32_t value)
{
    EditedFormat = (EditedFormat & ~(mask << shift)) | ((value & mask) << shift);
}

void TfrFmtForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool TfrFmtForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the separator field selects its text, once focus has settled.
    if (watched == SplEdit && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, SplEdit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void TfrFmtForm::FormActivate()
{
    filling_ = true;
    Panel1->hide();
    Panel2->hide();
    ComboBox1->clear();
    for (int n = 0; n < 5; ++n)
        ComboBox1->addItem(frLoadText(55130 + n));
    ComboBox1->setCurrentIndex(Category() < ComboBox1->count() ? Category() : -1);
    ComboBox1Change(false);
    ComboBox2->setCurrentIndex(Preset() < ComboBox2->count() ? Preset() : -1);
    filling_ = false;
    ShowPanel2();
    ShowPanel1();
}

void TfrFmtForm::ComboBox1Change(bool byUser)
{
    const int category = ComboBox1->currentIndex();
    if (category < 0)
        return;
    ComboBox2->clear();
    for (int n = 55150 + 5 * category; n <= 55154 + 5 * category; ++n) {
        const QString preset = frLoadText(n);
        if (!preset.isEmpty())
            ComboBox2->addItem(preset);
    }
    ComboBox2->setCurrentIndex(0);
    if (!byUser)
        return;
    ComboBox2Click();
    ShowPanel1();
    Edit1->clear();
}

void TfrFmtForm::ComboBox1Click()
{
    SetBits(24, 0x0F, static_cast<std::uint32_t>(std::max(0, ComboBox1->currentIndex())));
}

void TfrFmtForm::ComboBox2Click()
{
    SetBits(16, 0xFF, static_cast<std::uint32_t>(std::max(0, ComboBox2->currentIndex())));
    ShowPanel2();
    ShowPanel1();
}

void TfrFmtForm::ShowPanel2()
{
    Panel2->setVisible(Preset() == 4);
}

void TfrFmtForm::ShowPanel1()
{
    const bool show = ComboBox1->currentIndex() == 1 && Panel2->isHidden();
    const bool wasHidden = Panel1->isHidden();
    Panel1->setVisible(show);
    if (!show || !wasHidden)
        return;
    const std::uint32_t decimals = (EditedFormat >> 8) & 0xFF;
    const char separator = static_cast<char>(EditedFormat & 0xFF);
    Edit3->setText(QString::number(decimals));
    SplEdit->setText(separator ? QString(QChar::fromLatin1(separator)) : QString());
}

void TfrFmtForm::DesEditChange()
{
    // A text that is no whole number leaves the code as it is; the code has
    // eight bits for the decimals.
    bool ok = false;
    const long long decimals = Edit3->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    SetBits(8, 0xFF, static_cast<std::uint32_t>(std::clamp<long long>(decimals, 0, 255)));
}

void TfrFmtForm::SplEditChange()
{
    const QString text = SplEdit->text();
    const char16_t first = text.isEmpty() ? u',' : text.at(0).unicode();
    SetBits(0, 0xFF, first <= 0xFF ? first : u',');
}
