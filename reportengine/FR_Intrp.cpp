#include "reportengine/FR_Intrp.h"

#include "platform/Errors.h"

#include <algorithm>
#include <map>

// ---- TfrVariables ------------------------------------------------------------

int TfrVariables::IndexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (frSameText(items_[i].first, name))
            return static_cast<int>(i);
    return -1;
}

void TfrVariables::SetVariable(const std::string& name, const TfrVariant& value)
{
    const int i = IndexOf(name);
    if (i >= 0)
        items_[static_cast<std::size_t>(i)].second = value;
    else
        items_.emplace_back(name, value);
}

TfrVariant TfrVariables::GetVariable(const std::string& name) const
{
    const int i = IndexOf(name);
    return i >= 0 ? items_[static_cast<std::size_t>(i)].second : TfrVariant();
}

std::string TfrVariables::Name(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return items_[static_cast<std::size_t>(index)].first;
}

TfrVariant TfrVariables::Value(int index) const
{
    if (index < 0 || index >= Count())
        return TfrVariant(0);
    return items_[static_cast<std::size_t>(index)].second;
}

void TfrVariables::SetValue(int index, const TfrVariant& value)
{
    if (index >= 0 && index < Count())
        items_[static_cast<std::size_t>(index)].second = value;
}

void TfrVariables::Delete(int index)
{
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
}

// ---- op lines ------------------------------------------------------------------

namespace frscript {

int Target(const std::string& opLine)
{
    if (opLine.size() < 3)
        return 0;
    return static_cast<unsigned char>(opLine[1]) | (static_cast<unsigned char>(opLine[2]) << 8);
}

} // namespace frscript

namespace {

constexpr int kMaxTarget = 0xFFFF;

void setTarget(std::string& opLine, int target)
{
    opLine[1] = static_cast<char>(target & 0xFF);
    opLine[2] = static_cast<char>((target >> 8) & 0xFF);
}

bool isLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || u >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == '.';
}

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The part of a line the compiler reads: up to its first "//" or "{".
std::string codePart(const std::string& line)
{
    std::size_t cut = std::min(line.find("//"), line.find('{'));
    return cut == std::string::npos ? line : line.substr(0, cut);
}

// The recursive-descent compiler over the preprocessed buffer.
class TScriptCompiler {
public:
    TScriptCompiler(const TfrStrings& source, TfrStrings& code, TfrStrings& errors)
        : source_(source), code_(code), errors_(errors)
    {
        for (const std::string& line : source_) {
            std::string part = codePart(" " + line);
            std::replace(part.begin(), part.end(), '\t', ' ');
            for (char c : part) {
                if (c == ' ' && !buf_.empty() && buf_.back() == ' ')
                    continue;
                buf_ += c;
            }
        }
    }

    void Compile()
    {
        code_.clear();
        errors_.clear();
        if (buf_.find_first_not_of(' ') == std::string::npos)
            return;
        Statement();
    }

    std::vector<std::pair<std::size_t, std::string>> Gotos; // op line and label digits
    std::vector<std::size_t> GotoPositions;                  // where each label was read
    std::map<std::string, int> Labels;

    std::string Buffer() const { return buf_; }
    void Error(std::size_t position, const std::string& message);

private:
    const TfrStrings source_;
    TfrStrings& code_;
    TfrStrings& errors_;
    std::string buf_;
    std::size_t cur_ = 0;

    int Count() const { return static_cast<int>(code_.size()); }

    void SkipBlanks()
    {
        while (cur_ < buf_.size() && isBlankOrControl(buf_[cur_]))
            ++cur_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return cur_ >= buf_.size();
    }
    // The next word in upper case, without consuming it.
    std::string PeekWord()
    {
        SkipBlanks();
        std::size_t e = cur_;
        while (e < buf_.size() && !isBlankOrControl(buf_[e]))
            ++e;
        return frUpperCase(buf_.substr(cur_, e - cur_));
    }
    bool WordIs(const char* keyword) { return PeekWord() == keyword; }
    bool WordBegins(const char* keyword) { return PeekWord().rfind(keyword, 0) == 0; }
    void Consume(std::size_t n) { cur_ = std::min(cur_ + n, buf_.size()); }

    std::size_t Emit(std::string line)
    {
        if (Count() >= kMaxTarget)
            Error(cur_, frscript::ETooLong);
        code_.push_back(std::move(line));
        return code_.size() - 1;
    }
    std::size_t EmitJump(char op, const std::string& text = {})
    {
        std::string line(3, '\0');
        line[0] = op;
        return Emit(line + text);
    }
    void Patch(std::size_t index, int target) { setTarget(code_[index], std::min(target, kMaxTarget)); }

    std::string Text(std::size_t from) const
    {
        std::string s = buf_.substr(from, cur_ - from);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        const std::size_t first = s.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : s.substr(first);
    }

    // Empty statements stand before "end", "until", ";" and "else".
    bool EmptyStatementAhead()
    {
        const std::string w = PeekWord();
        if (w.empty() || w[0] == ';' || w == "UNTIL" || w == "ELSE")
            return !w.empty();
        return w.rfind("END", 0) == 0 && (w.size() == 3 || !isNameChar(w[3]));
    }

    void Statement();
    void Block();
    void If();
    void While();
    void Repeat();
    void Goto();
    void NamedStatement();
    std::string Name();

    void Expression();
    void SimpleExpression();
    void Term();
    void Factor();
};

void TScriptCompiler::Error(std::size_t position, const std::string& message)
{
    // Count the characters above the blank up to and including the position,
    // then find the same count over the source lines.
    std::size_t n = 0;
    for (std::size_t i = 0; i <= position && i < buf_.size(); ++i)
        if (!isBlankOrControl(buf_[i]) && !isContinuation(buf_[i]))
            ++n;
    std::size_t line = 1, column = 1, seen = 0;
    bool found = n == 0;
    for (std::size_t l = 0; l < source_.size() && !found; ++l) {
        const std::string part = codePart(source_[l]);
        std::size_t col = 0;
        for (char c : part) {
            if (isContinuation(c))
                continue;
            ++col;
            if (isBlankOrControl(c))
                continue;
            if (++seen == n) {
                line = l + 1;
                column = col;
                found = true;
                break;
            }
        }
    }
    errors_.push_back("Строка " + std::to_string(line) + "/" + std::to_string(column) + ": " + message);
}

void TScriptCompiler::Statement()
{
    if (AtEnd()) {
        Error(cur_, frscript::E6);
        return;
    }
    if (EmptyStatementAhead())
        return;
    const std::string w = PeekWord();
    if (w == "BEGIN") {
        Consume(5);
        Block();
    } else if (w == "IF") {
        Consume(2);
        If();
    } else if (w == "WHILE") {
        Consume(5);
        While();
    } else if (w == "REPEAT") {
        Consume(6);
        Repeat();
    } else if (w == "GOTO") {
        Consume(4);
        Goto();
    } else if (isDigit(buf_[cur_])) {
        // label: digits immediately followed by ":"
        std::size_t e = cur_;
        while (e < buf_.size() && isDigit(buf_[e]))
            ++e;
        if (e < buf_.size() && buf_[e] == ':' && (e + 1 >= buf_.size() || buf_[e + 1] != '=')) {
            Labels.try_emplace(buf_.substr(cur_, e + 1 - cur_), Count());
            cur_ = e + 1;
            Statement();
            return;
        }
        const std::size_t from = cur_;
        Expression();
        Emit(std::string(1, TfrInterpretator::opCall) + Text(from));
    } else if (isLetter(buf_[cur_])) {
        NamedStatement();
    } else {
        const std::size_t from = cur_;
        Expression();
        Emit(std::string(1, TfrInterpretator::opCall) + Text(from));
    }
}

void TScriptCompiler::Block()
{
    for (;;) {
        Statement();
        const std::string w = PeekWord();
        if (!w.empty() && w[0] == ';') {
            Consume(1);
            continue;
        }
        if (w.rfind("END", 0) == 0) {
            Consume(3);
            return;
        }
        Error(cur_, frscript::E1);
        return;
    }
}

void TScriptCompiler::If()
{
    const std::size_t from = cur_;
    Expression();
    const std::size_t test = EmitJump(TfrInterpretator::opJumpIfFalse, Text(from));
    if (WordIs("THEN"))
        Consume(4);
    else
        Error(cur_, frscript::E2);
    Statement();
    if (WordIs("ELSE")) {
        const std::size_t skip = EmitJump(TfrInterpretator::opJump);
        Patch(test, Count());
        Consume(4);
        Statement();
        Patch(skip, Count());
    } else {
        Patch(test, Count());
    }
}

void TScriptCompiler::While()
{
    const int top = Count();
    const std::size_t from = cur_;
    Expression();
    const std::size_t test = EmitJump(TfrInterpretator::opJumpIfFalse, Text(from));
    if (WordIs("DO"))
        Consume(2);
    else
        Error(cur_, frscript::E3);
    Statement();
    Patch(EmitJump(TfrInterpretator::opJump), top);
    Patch(test, Count());
}

void TScriptCompiler::Repeat()
{
    const int top = Count();
    for (;;) {
        Statement();
        const std::string w = PeekWord();
        if (!w.empty() && w[0] == ';') {
            Consume(1);
            continue;
        }
        if (w.rfind("UNTIL", 0) == 0) {
            Consume(5);
            break;
        }
        Error(cur_, frscript::E4);
        return;
    }
    const std::size_t from = cur_;
    Expression();
    Patch(EmitJump(TfrInterpretator::opJumpIfFalse, Text(from)), top);
}

void TScriptCompiler::Goto()
{
    SkipBlanks();
    const std::size_t from = cur_;
    while (cur_ < buf_.size() && isDigit(buf_[cur_]))
        ++cur_;
    if (cur_ == from)
        Error(from, frscript::E5);
    Gotos.emplace_back(EmitJump(TfrInterpretator::opJump), buf_.substr(from, cur_ - from));
    GotoPositions.push_back(from);
}

std::string TScriptCompiler::Name()
{
    const std::size_t from = cur_;
    while (cur_ < buf_.size() && isNameChar(buf_[cur_]))
        ++cur_;
    return buf_.substr(from, cur_ - from);
}

void TScriptCompiler::NamedStatement()
{
    const std::size_t from = cur_;
    const std::string name = Name();
    if (cur_ < buf_.size() && buf_[cur_] == '(') {
        // A function call with arguments, as NEWPAGE(0).
        cur_ = from;
        Expression();
        Emit(std::string(1, TfrInterpretator::opCall) + Text(from));
        return;
    }
    std::string index;
    bool indexed = false;
    if (cur_ < buf_.size() && buf_[cur_] == '[') {
        const std::size_t open = cur_;
        Factor(); // the bracket and its contents
        index = buf_.substr(open + 1, cur_ > open + 1 ? cur_ - open - 2 : 0);
        indexed = true;
    }
    SkipBlanks();
    if (buf_.compare(cur_, 2, ":=") == 0) {
        Consume(2);
        SkipBlanks();
        const std::size_t valueFrom = cur_;
        Expression();
        const std::string value = Text(valueFrom);
        if (indexed)
            Emit(std::string(1, TfrInterpretator::opCall) + "SETARRAY(" + name + ", " + index + ", " + value + ")");
        else
            Emit(name + " " + value);
        return;
    }
    if (!indexed && (AtEnd() || PeekWord() == ";")) {
        Emit(std::string(1, TfrInterpretator::opCall) + name + "(0)");
        return;
    }
    Error(cur_, frscript::E6);
}

void TScriptCompiler::Expression()
{
    SimpleExpression();
    SkipBlanks();
    if (buf_.compare(cur_, 2, ">=") == 0 || buf_.compare(cur_, 2, "<=") == 0 || buf_.compare(cur_, 2, "<>") == 0)
        Consume(2);
    else if (cur_ < buf_.size() && (buf_[cur_] == '<' || buf_[cur_] == '=' || buf_[cur_] == '>'))
        Consume(1);
    else
        return;
    SimpleExpression();
}

void TScriptCompiler::SimpleExpression()
{
    Term();
    SkipBlanks();
    if (cur_ < buf_.size() && (buf_[cur_] == '+' || buf_[cur_] == '-'))
        Consume(1);
    else if (WordBegins("OR"))
        Consume(2);
    else
        return;
    SimpleExpression();
}

void TScriptCompiler::Term()
{
    Factor();
    SkipBlanks();
    if (cur_ < buf_.size() && (buf_[cur_] == '*' || buf_[cur_] == '/'))
        Consume(1);
    else if (WordBegins("AND") || WordBegins("MOD"))
        Consume(3);
    else
        return;
    Term();
}

void TScriptCompiler::Factor()
{
    if (AtEnd())
        return;
    const char c = buf_[cur_];
    if (c == '(') {
        Consume(1);
        Expression();
        SkipBlanks();
        if (cur_ < buf_.size() && buf_[cur_] == ')')
            Consume(1);
        else
            Error(cur_, frscript::E7);
        return;
    }
    if (c == '[') {
        int depth = 0;
        char quote = 0;
        std::size_t i = cur_;
        for (; i < buf_.size(); ++i) {
            const char d = buf_[i];
            if (quote) {
                if (d == quote)
                    quote = 0;
                continue;
            }
            if (d == '\'' || d == '"')
                quote = d;
            else if (d == '[')
                ++depth;
            else if (d == ']' && --depth == 0)
                break;
        }
        if (i >= buf_.size()) {
            cur_ = buf_.size();
            Error(cur_, frscript::E8);
            return;
        }
        cur_ = i + 1;
        return;
    }
    if (c == '+' || c == '-') {
        Consume(1);
        Expression();
        return;
    }
    if (WordIs("NOT")) {
        Consume(3);
        Expression();
        return;
    }
    if (isLetter(c)) {
        Name();
        if (cur_ < buf_.size() && buf_[cur_] == '[') {
            Factor();
            return;
        }
        if (cur_ < buf_.size() && buf_[cur_] == '(') {
            Consume(1);
            SkipBlanks();
            if (cur_ < buf_.size() && buf_[cur_] == ')') {
                Consume(1);
                return;
            }
            for (;;) {
                Expression();
                SkipBlanks();
                if (cur_ < buf_.size() && buf_[cur_] == ',') {
                    Consume(1);
                    continue;
                }
                if (cur_ < buf_.size() && buf_[cur_] == ')') {
                    Consume(1);
                    return;
                }
                Error(cur_, frscript::E9);
                return;
            }
        }
        return;
    }
    if (isDigit(c)) {
        while (cur_ < buf_.size() && isDigit(buf_[cur_]))
            ++cur_;
        if (cur_ + 1 < buf_.size() && buf_[cur_] == '.' && isDigit(buf_[cur_ + 1])) {
            ++cur_;
            while (cur_ < buf_.size() && isDigit(buf_[cur_]))
                ++cur_;
        }
        return;
    }
    if (c == '\'') {
        std::size_t i = cur_ + 1;
        for (; i < buf_.size(); ++i) {
            if (buf_[i] != '\'')
                continue;
            if (i + 1 < buf_.size() && buf_[i + 1] == '\'') {
                ++i;
                continue;
            }
            break;
        }
        // A text running to the end of the script is an error without message.
        cur_ = std::min(i + 1, buf_.size());
    }
}

} // namespace

// ---- TfrInterpretator --------------------------------------------------------

TfrInterpretator::TfrInterpretator() : Parser(std::make_unique<TfrParser>())
{
    Parser->OnGetValue = [this](const std::string& name, TfrVariant& value) { GetValue(name, value); };
    Parser->OnFunction = [this](const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                                const TfrVariant& p3, std::string& val) { DoFunction(name, p1, p2, p3, val); };
}

TfrInterpretator::~TfrInterpretator() = default;

void TfrInterpretator::GetValue(const std::string& /*name*/, TfrVariant& /*value*/) {}
void TfrInterpretator::SetValue(const std::string& /*name*/, const TfrVariant& /*value*/) {}
void TfrInterpretator::DoFunction(const std::string& /*name*/, const TfrVariant& /*p1*/, const TfrVariant& /*p2*/,
                                  const TfrVariant& /*p3*/, std::string& /*val*/)
{
}

void TfrInterpretator::PrepareScript(const TfrStrings& source, TfrStrings& code, TfrStrings& errors)
{
    TScriptCompiler compiler(source, code, errors);
    compiler.Compile();

    // Second pass: resolve the labels, convert the expressions.
    for (std::size_t g = 0; g < compiler.Gotos.size(); ++g) {
        const auto& [line, label] = compiler.Gotos[g];
        const auto it = label.empty() ? compiler.Labels.end() : compiler.Labels.find(label + ":");
        if (it != compiler.Labels.end()) {
            setTarget(code[line], std::min(it->second, kMaxTarget));
            continue;
        }
        if (!label.empty())
            compiler.Error(compiler.GotoPositions[g], std::string(frscript::ELabel) + " \"" + label + "\"");
        setTarget(code[line], std::min(static_cast<int>(code.size()), kMaxTarget));
    }
    for (std::string& line : code) {
        if (line.empty())
            continue;
        switch (line[0]) {
        case opJumpIfFalse:
            line = line.substr(0, 3) + Parser->Str2OPZ(line.substr(3));
            break;
        case opJump:
            break;
        case opCall:
            line = line.substr(0, 1) + Parser->Str2OPZ(line.substr(1));
            break;
        default: {
            const std::size_t blank = line.find(' ');
            if (blank != std::string::npos)
                line = line.substr(0, blank + 1) + Parser->Str2OPZ(line.substr(blank + 1));
            break;
        }
        }
    }
}

void TfrInterpretator::DoScript(const TfrStrings& code)
{
    const std::size_t n = code.size();
    std::size_t i = 0;
    long steps = 0;
    while (i < n) {
        if (++steps > kMaxSteps)
            throw zalb::Failure("script stopped after " + std::to_string(kMaxSteps) + " steps");
        const std::string& line = code[i];
        if (line.empty()) {
            ++i;
            continue;
        }
        switch (line[0]) {
        case opJumpIfFalse:
            if (Parser->CalcOPZ(std::string_view(line).substr(3)).toDouble() == 0)
                i = static_cast<std::size_t>(frscript::Target(line));
            else
                ++i;
            break;
        case opJump:
            i = static_cast<std::size_t>(frscript::Target(line));
            break;
        case opCall:
            Parser->CalcOPZ(std::string_view(line).substr(1));
            ++i;
            break;
        default: {
            const std::size_t blank = line.find(' ');
            const std::string name = line.substr(0, blank);
            const TfrVariant value =
                blank == std::string::npos ? TfrVariant() : Parser->CalcOPZ(std::string_view(line).substr(blank + 1));
            SetValue(name, value);
            ++i;
            break;
        }
        }
    }
}
