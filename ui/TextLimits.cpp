#include "ui/TextLimits.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>

namespace zalb::ui {

void limitPlainText(QPlainTextEdit* edit, int characters, int lines)
{
    auto trimming = std::make_shared<bool>(false);
    QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                     [edit, characters, lines, trimming](int position, int, int added) {
        if (*trimming || added <= 0)
            return;
        const QString text = edit->toPlainText();
        position = std::min<int>(position, static_cast<int>(text.size()));
        const QString inserted = text.mid(position, added);
        const QString outside = QString(text).remove(position, inserted.size());
        QString kept = inserted;
        if (lines > 0) {
            // The breaks the rest of the text leaves for this insertion.
            qsizetype breaks = lines - 1 - outside.count('\n');
            qsizetype cutAt = kept.size();
            for (qsizetype i = 0; i < kept.size(); ++i)
                if (kept.at(i) == '\n' && breaks-- <= 0) {
                    cutAt = i;
                    break;
                }
            kept.truncate(cutAt);
        }
        if (characters > 0 && outside.size() + kept.size() > characters)
            kept.truncate(std::max<qsizetype>(0, characters - outside.size()));
        if (kept.size() == inserted.size())
            return;
        *trimming = true;
        QTextCursor cursor(edit->document());
        cursor.setPosition(position + static_cast<int>(kept.size()));
        cursor.setPosition(position + static_cast<int>(inserted.size()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        *trimming = false;
        edit->setTextCursor(cursor);
    });
}

} // namespace zalb::ui
