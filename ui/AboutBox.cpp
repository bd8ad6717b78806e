#include "ui/AboutBox.h"

#include "platform/Format.h"
#include "platform/Gettext.h"
#include "platform/Hourglass.h"
#include "platform/ShellOpen.h"
#include "platform/TranslateForm.h"
#include "ui/Icons.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int pixels, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle(N_("Acerca de..."));
    setFixedSize(300, 228);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setMouseTracking(true);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setFixedSize(32, 32);
    ProgramIcon->setPixmap(applicationIcon().pixmap(32, 32));
    ApplicationName = makeLabel(Panel1, "ApplicationName", QString(), 13, true);
    ProductVersion = makeLabel(Panel1, "ProductVersion", QString(), 13, false);
    AboutText = makeLabel(Panel1, "AboutText",
                          N_("Ante cualquier duda o sugerencia comuníquese con nuestro servicio técnico."), 11, true);
    AboutText->setWordWrap(true);
    Label2 = makeLabel(Panel1, "Label2", N_("Servicio técnico: "), 11, true);
    TechSupport = makeLabel(Panel1, "TechSupport", QString(), 11, false);
    Label3 = makeLabel(Panel1, "Label3", N_("Sitio web: "), 11, true);
    WebSite = makeLabel(Panel1, "WebSite", QString(), 11, false);
    for (QLabel* link : {TechSupport, WebSite}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    Panel1->installEventFilter(this);

    OKButton = new QPushButton(N_("Cerrar"), this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QGridLayout;
    head->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(ApplicationName, 0, 1);
    head->addWidget(ProductVersion, 1, 1);
    head->setColumnStretch(1, 1);
    auto* support = new QGridLayout;
    support->addWidget(Label2, 0, 0);
    support->addWidget(TechSupport, 0, 1);
    support->addWidget(Label3, 1, 0);
    support->addWidget(WebSite, 1, 1);
    support->setColumnStretch(1, 1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addLayout(head);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(AboutText);
    panelLayout->addLayout(support);
    panelLayout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addLayout(buttons);

    translateComponent(this);
    ApplicationName->setText("Pelomirax ZALB");
    ProductVersion->setText(QString::fromStdString(format::format(tx("versión %s").toStdString().c_str(), versionText)));
    TechSupport->setText(" ");
    WebSite->setText(" ");
    for (QLabel* fixed : {ApplicationName, ProductVersion, TechSupport, WebSite})
        dontTranslate(fixed);
}

void TAboutBox::setLinkColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == TechSupport || watched == WebSite) {
            setLinkColour(static_cast<QLabel*>(watched), QColor(0, 0, 255));
            return true; // else it would reach the panel, which turns the links back
        } else if (watched == Panel1) {
            for (QLabel* link : {TechSupport, WebSite})
                setLinkColour(link, palette().color(QPalette::WindowText));
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == TechSupport)
            openLink(techSupportLink);
        else if (watched == WebSite)
            openLink(webSiteLink);
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::openLink(const QString& link)
{
    if (link.isEmpty())
        return;
    THourglass hourglass;
    shell::openUrl(link.toStdString());
}

} // namespace zalb::ui
