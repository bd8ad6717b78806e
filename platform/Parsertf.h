#pragma once
// A small recursive-descent RTF reader that reports groups, control words and
// runs of plain text through events; it knows nothing of formatting.
#include <functional>
#include <string>
#include <string_view>

class TRTFParser {
public:
    using TRTFBeginGroupEvent = std::function<void()>;
    using TRTFEndGroupEvent = std::function<void()>;
    using TRTFControlWordEvent = std::function<void(const std::string& controlWord, bool hasParam, int param)>;
    using TRTFControlSymbolEvent = std::function<void(const std::string& controlSymbol)>;
    using TRTFContentEvent = std::function<void(const std::string& content)>;

    // Groups nested deeper than this inside the outermost one are read as part
    // of their enclosing group, without group events.
    static constexpr int MaxNesting = 100;

    explicit TRTFParser(std::string rtf);

    // False, without any event, when the first control word is not "rtf".
    // A text that ends inside groups closes them (each raising OnEndGroup).
    bool Parse();

    int Version() const { return FVersion; }
    const std::string& CharacterSet() const { return FCharacterSet; }

    TRTFBeginGroupEvent OnBeginGroup;
    TRTFEndGroupEvent OnEndGroup;
    TRTFControlWordEvent OnControlWord;
    TRTFControlSymbolEvent OnControlSymbol; // never raised
    TRTFContentEvent OnContent;

private:
    // Tokens: a text byte is its value 0..255; the codes lie outside that range,
    // so raw bytes above 127 are always text.
    enum Token : int { tkControl = 256, tkGroupOpen = 257, tkGroupClose = 258, tkEnd = 259 };

    bool rtfile();
    void content1(int depth);
    void group(int depth);
    struct ControlWord {
        std::string name;
        bool hasParam = false;
        int param = 0;
    };
    ControlWord control_word();
    void getch();
    bool accept(int token);
    bool isAlpha() const;
    bool isDigit() const;
    int hexValue() const; // -1 when the token is not a hexadecimal digit
    void flush(std::string& pending);

    std::string FText;
    std::size_t FPosition = 0; // index of the next byte to read
    int FToken = tkEnd;
    int FVersion = 0;
    std::string FCharacterSet;
    int FFlattened = 0; // open groups beyond MaxNesting
};
