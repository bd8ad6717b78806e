#include "platform/Messages.h"

#include "platform/Gettext.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zalb::ui {
namespace {

MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}

Answer fromButton(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

Answer run(QWidget* parent, MessageKind kind, const QString& text)
{
    MessageRequest request;
    request.kind = kind;
    request.text = text;
    switch (kind) {
    case MessageKind::Plain:
    case MessageKind::Confirmation:
        request.caption = QApplication::applicationDisplayName();
        break;
    case MessageKind::Connection:
        request.caption = tx("ERROR DE CONEXION");
        break;
    default:
        request.caption = tx("ATENCIÓN");
        break;
    }
    if (responder())
        return responder()(request);

    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    box.setText(text);
    switch (kind) {
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Connection:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Attention:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::YesNo:
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageKind::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The box speaks the program's language, not the toolkit's.
    if (auto* b = box.button(QMessageBox::Ok))
        b->setText(tx("Aceptar"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(tx("&Sí"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(tx("&No"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(tx("Cancelar"));
    return fromButton(box.exec());
}

InputResponder& inputResponder()
{
    static InputResponder r;
    return r;
}

ColorResponder& colorResponder()
{
    static ColorResponder r;
    return r;
}

} // namespace

void showMessage(QWidget* parent, const QString& text)
{
    run(parent, MessageKind::Plain, text);
}

void showAttention(QWidget* parent, const QString& text)
{
    run(parent, MessageKind::Attention, text);
}

Answer askYesNo(QWidget* parent, const QString& text)
{
    return run(parent, MessageKind::YesNo, text);
}

Answer askYesNoCancel(QWidget* parent, const QString& text)
{
    return run(parent, MessageKind::YesNoCancel, text);
}

Answer askConfirmation(QWidget* parent, const QString& text)
{
    return run(parent, MessageKind::Confirmation, text);
}

void showConnectionError(QWidget* parent, const QString& text)
{
    run(parent, MessageKind::Connection, text);
}

void setMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt, const QString& value)
{
    const InputRequest request{caption, prompt, value};
    if (inputResponder())
        return inputResponder()(request);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(tx("Aceptar"));
    dialog.setCancelButtonText(tx("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QColor> askColor(QWidget* parent, const QColor& initial)
{
    if (colorResponder())
        return colorResponder()(initial);
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void setInputResponder(InputResponder r)
{
    inputResponder() = std::move(r);
}

void setColorResponder(ColorResponder r)
{
    colorResponder() = std::move(r);
}

} // namespace zalb::ui
