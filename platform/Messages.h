#pragma once
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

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

// Input prompts and colour choices, answered by tests the same way.
struct InputRequest {
    QString caption; // as shown
    QString prompt;  // as shown (translated)
    QString value;   // the starting text
};
// The text confirmed with OK; empty when cancelled.
std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt, const QString& value);
// The colour chosen in the colour dialog, starting from `initial`; empty when cancelled.
std::optional<QColor> askColor(QWidget* parent, const QColor& initial);

using InputResponder = std::function<std::optional<QString>(const InputRequest&)>;
void setInputResponder(InputResponder responder);
using ColorResponder = std::function<std::optional<QColor>(const QColor& initial)>;
void setColorResponder(ColorResponder responder);

} // namespace zalb::ui
