#pragma once

class QPlainTextEdit;

namespace zalb::ui {

// A memo that takes at most `characters` characters (line breaks included) and
// at most `lines` lines: typing or pasting beyond either keeps the text already
// there and drops what does not fit, so nothing is cut later without the user
// seeing it. Zero means no limit.
void limitPlainText(QPlainTextEdit* edit, int characters, int lines = 0);

} // namespace zalb::ui
