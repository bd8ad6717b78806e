#include "platform/Parsertf.h"

#include <algorithm>

TRTFParser::TRTFParser(std::string rtf) : FText(std::move(rtf)) {}

void TRTFParser::getch()
{
    if (FPosition >= FText.size()) {
        FToken = tkEnd;
        return;
    }
    const char c = FText[FPosition++];
    if (c == '\\') {
        if (FPosition >= FText.size()) {
            FToken = tkEnd; // a lone backslash at the very end
            return;
        }
        const char next = FText[FPosition];
        if (next == '\\' || next == '{' || next == '}') {
            ++FPosition;
            FToken = static_cast<unsigned char>(next);
            return;
        }
        FToken = tkControl; // the next byte is read again as the control word
        return;
    }
    if (c == '{')
        FToken = tkGroupOpen;
    else if (c == '}')
        FToken = tkGroupClose;
    else
        FToken = static_cast<unsigned char>(c);
}

bool TRTFParser::accept(int token)
{
    if (FToken != token)
        return false;
    getch();
    return true;
}

bool TRTFParser::isAlpha() const
{
    return (FToken >= 'A' && FToken <= 'Z') || (FToken >= 'a' && FToken <= 'z');
}

bool TRTFParser::isDigit() const { return FToken >= '0' && FToken <= '9'; }

int TRTFParser::hexValue() const
{
    if (isDigit())
        return FToken - '0';
    if (FToken >= 'a' && FToken <= 'f')
        return FToken - 'a' + 10;
    if (FToken >= 'A' && FToken <= 'F')
        return FToken - 'A' + 10;
    return -1;
}

bool TRTFParser::Parse()
{
    FPosition = 0;
    FFlattened = 0;
    getch();
    return rtfile();
}

bool TRTFParser::rtfile()
{
    accept(tkGroupOpen);
    const ControlWord version = control_word();
    if (version.name != "rtf")
        return false;
    FVersion = version.param;
    // The character set is optional: a text that starts right away is text.
    if (FToken == tkControl)
        FCharacterSet = control_word().name;
    content1(0);
    accept(tkGroupClose);
    return true;
}

TRTFParser::ControlWord TRTFParser::control_word()
{
    accept(tkControl);
    ControlWord word;
    if (FToken == '\'') {
        getch();
        word.name = "\\'";
        const int high = hexValue();
        if (high < 0)
            return word;
        getch();
        const int low = hexValue();
        if (low < 0)
            return word;
        getch();
        word.hasParam = true;
        word.param = high * 16 + low;
        return word;
    }
    if (FToken == '-' || FToken == ':' || FToken == '_' || FToken == '|' || FToken == '~' || FToken == '*') {
        word.name = std::string("\\") + static_cast<char>(FToken);
        getch();
        return word;
    }
    while (isAlpha()) {
        word.name += static_cast<char>(FToken);
        getch();
    }
    const bool negative = accept('-');
    long value = 0;
    while (isDigit()) {
        word.hasParam = true;
        value = std::min(value * 10 + (FToken - '0'), 32767L);
        getch();
    }
    word.param = static_cast<int>(negative ? -value : value);
    if (FToken == ' ')
        getch();
    return word;
}

void TRTFParser::flush(std::string& pending)
{
    if (!pending.empty() && OnContent)
        OnContent(pending);
    pending.clear();
}

void TRTFParser::content1(int depth)
{
    std::string pending;
    while (FToken != tkEnd) {
        if (FToken == tkGroupClose) {
            if (FFlattened == 0)
                break;
            --FFlattened; // closes a group read without events
            getch();
            continue;
        }
        if (FToken == tkControl) {
            flush(pending);
            const ControlWord word = control_word();
            if (OnControlWord)
                OnControlWord(word.name, word.hasParam, word.param);
            continue;
        }
        if (FToken == tkGroupOpen) {
            flush(pending);
            if (depth >= MaxNesting) {
                ++FFlattened;
                getch();
                continue;
            }
            if (OnBeginGroup)
                OnBeginGroup();
            group(depth + 1);
            continue;
        }
        if (FToken >= 32)
            pending += static_cast<char>(FToken);
        getch();
    }
    // Text pending when the group closes (or the input ends) is still text.
    flush(pending);
    if (OnEndGroup)
        OnEndGroup();
}

void TRTFParser::group(int depth)
{
    accept(tkGroupOpen);
    content1(depth);
    accept(tkGroupClose);
}
