#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace zalb::ui {

enum class Answer { Ok, Yes, No, Cancel };

enum class MessageKind {
    Plain,          // application title, OK
    Attention,      // "ATENCIÓN", OK
    YesNo,          // "ATENCIÓN", Yes/No
    YesNoCancel,    // "ATENCIÓN", Yes/No/Cancel
    Confirmation,   // the toolkit's confirmation box, Yes/No
    Connection,     // "ERROR DE CONEXION", OK: a recorder's port or handshake failed
};

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    QString caption; // as shown (translated)
    QString text;    // as shown (translated)
};

// Every message box of the program goes through here, so tests can answer
// them. Texts arrive translated; the caption "ATENCIÓN" is translated here.
void showMessage(QWidget* parent, const QString& text);
void showAttention(QWidget* parent, const QString& text);
Answer askYesNo(QWidget* parent, const QString& text);
Answer askYesNoCancel(QWidget* parent, const QString& text);
Answer askConfirmation(QWidget* parent, const QString& text);
void showConnectionError(QWidget* parent, const QString& text);

// While set, the responder answers instead of a real box (tests).
using MessageResponder = std::function<Answer(const MessageRequest&)>;
void setMessageResponder(MessageResponder responder);

} // namespace zalb::ui
