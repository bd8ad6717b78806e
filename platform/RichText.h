#pragma once
// The one rich-text model of ZALB: RTF read into and written from a QTextDocument.
// The conclusion view, the report's rich-text object and its editor keep their
// text as RTF through it, and the PDF writer reads what saveRtf writes.
#include <string>
#include <string_view>

class QTextDocument;

namespace zalb::richtext {

// The text begins "{\rtf".
bool isRtf(std::string_view text);

// Replaces the document's content by the RTF text (UTF-8, as the study holds it;
// a raw run that is not UTF-8 reads as Windows-1252). Reads character formats
// (\plain \b \i \ul \strike \f \fs \cf, scoped by groups), paragraph formats
// (\pard \ql \qc \qr \qj \li \ri \fi), \par \line \tab \~ \'xx \uN; skips
// destinations. A text that is not RTF is loaded as plain text. Never throws;
// hostile input loads what it can. Leaves no undo step.
void loadRtf(QTextDocument& document, std::string_view utf8);

// The document as RTF that the PDF writer reads: flat format toggles, no groups
// in the body, one "\par" per paragraph and per line break, printable ASCII and
// LF only. saveRtf(loadRtf(saveRtf(d))) == saveRtf(d).
std::string saveRtf(const QTextDocument& document);

} // namespace zalb::richtext
