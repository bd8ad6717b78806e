#include "reportengine/FR_Pars.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "reportengine/Fr_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message)
{
    throw zalb::Failure(message);
}

bool isBlank(char c)
{
    return c == ' ';
}

bool isIdentDelimiter(char c)
{
    switch (c) {
    case ' ': case '(': case ')': case '*': case '+': case '-': case '/': case '<': case '=': case '>':
    case ';': // ends the expression, also right after an operand
        return true;
    default:
        return false;
    }
}

bool startsNumber(char c)
{
    return (c >= '0' && c <= '9') || c == ',' || c == '.';
}

bool isOperatorCode(char c)
{
    switch (c) {
    case frop::GE: case frop::LE: case frop::NE: case frop::Or: case frop::And: case frop::Int: case frop::Frac:
    case frop::UnMinus: case frop::UnPlus: case frop::Str: case frop::Not: case frop::Mod: case frop::Round:
    case '+': case '-': case '*': case '/': case '=': case '<': case '>':
        return true;
    default:
        return false;
    }
}

int priority(char op)
{
    switch (op) {
    case '(':
        return 5;
    case ')':
        return 4;
    case '=': case '<': case '>': case frop::NE: case frop::GE: case frop::LE:
        return 3;
    case '+': case '-': case frop::UnMinus: case frop::UnPlus:
        return 2;
    case '*': case '/': case frop::Mod: case frop::And: case frop::Not: case frop::Or:
        return 1;
    case frop::Int: case frop::Frac: case frop::Round: case frop::Str:
        return 0;
    default:
        return 0;
    }
}

char wordOperator(const std::string& upper)
{
    if (upper == "INT") return frop::Int;
    if (upper == "FRAC") return frop::Frac;
    if (upper == "ROUND") return frop::Round;
    if (upper == "OR") return frop::Or;
    if (upper == "AND") return frop::And;
    if (upper == "NOT") return frop::Not;
    if (upper == "STR") return frop::Str;
    if (upper == "MOD") return frop::Mod;
    return 0;
}

// Code-point substring, as the class library's Copy(s, index, count) on
// single-byte text: index below 1 counts from 1, counts past the end stop there.
std::string copyChars(const std::string& s, std::int64_t index, std::int64_t count)
{
    if (index < 1)
        index = 1;
    if (count <= 0)
        return {};
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    const auto n = static_cast<std::int64_t>(starts.size());
    if (index > n)
        return {};
    const std::int64_t last = std::min(n, index - 1 + count); // exclusive, in characters
    const std::size_t from = starts[static_cast<std::size_t>(index - 1)];
    const std::size_t to = last >= n ? s.size() : starts[static_cast<std::size_t>(last)];
    return s.substr(from, to - from);
}

std::string doubleQuotes(const std::string& s)
{
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// A result text put back into the expression: a text beginning with a quote
// and longer than two characters gets every quote strictly inside it doubled;
// its first and last characters stay as they are, quote or not.
std::string quoteResult(const std::string& text)
{
    if (text.size() > 2 && text.front() == '\'')
        return "'" + doubleQuotes(text.substr(1, text.size() - 2)) + text.back();
    return text;
}

std::string unquoteLiteral(std::string s)
{
    for (std::size_t p = s.find("''"); p != std::string::npos; p = s.find("''"))
        s.erase(p, 1);
    if (s.size() < 2)
        return {};
    return s.substr(1, s.size() - 2);
}

// Day, month and year separated by '/', '-' or '.'; a two-digit year is in
// this century.
double parseDate(const std::string& text)
{
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    while (count < 3) {
        const std::size_t b = i;
        int v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - b < 4)
            v = v * 10 + (text[i++] - '0');
        if (i == b)
            break;
        parts[count++] = v;
        if (i < text.size() && (text[i] == '/' || text[i] == '-' || text[i] == '.'))
            ++i;
        else
            break;
    }
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (count != 3 || i != text.size())
        fail("'" + text + "' is not a valid date");
    int year = parts[2];
    if (year < 100)
        year += 2000;
    return zalb::datetime::encodeDate(year, parts[1], parts[0]);
}

double parseTime(const std::string& text)
{
    try {
        return zalb::datetime::fromHourMinute(text);
    } catch (const zalb::Failure&) {
        fail("'" + text + "' is not a valid time");
    }
}

// ---- variant operations ----------------------------------------------------

using V = TfrVariant;

V addNumbers(const V& a, const V& b, bool subtract)
{
    if (a.kind() == V::Kind::Integer && b.kind() == V::Kind::Integer) {
        std::int64_t r = 0;
        const bool overflow = subtract ? __builtin_sub_overflow(a.toInt64(), b.toInt64(), &r)
                                       : __builtin_add_overflow(a.toInt64(), b.toInt64(), &r);
        if (!overflow)
            return V(r);
    }
    const double r = subtract ? a.toDouble() - b.toDouble() : a.toDouble() + b.toDouble();
    if (a.kind() == V::Kind::DateTime || b.kind() == V::Kind::DateTime)
        return V::DateTime(r);
    return V(r);
}

V opAdd(const V& a, const V& b)
{
    if ((a.isString() || a.isEmpty()) && (b.isString() || b.isEmpty()) && (a.isString() || b.isString()))
        return V(a.toString() + b.toString());
    if (a.isEmpty() && b.isEmpty())
        return V(0);
    return addNumbers(a, b, false);
}

V opMul(const V& a, const V& b)
{
    if (a.kind() == V::Kind::Integer && b.kind() == V::Kind::Integer) {
        std::int64_t r = 0;
        if (!__builtin_mul_overflow(a.toInt64(), b.toInt64(), &r))
            return V(r);
    }
    return V(a.toDouble() * b.toDouble());
}

V opDiv(const V& a, const V& b)
{
    const double d = b.toDouble();
    if (d == 0)
        return V(0.0);
    return V(a.toDouble() / d);
}

V opMod(const V& a, const V& b)
{
    const std::int64_t x = a.toInt64();
    const std::int64_t y = b.toInt64();
    if (y == 0)
        fail("division by zero in MOD");
    if (y == -1)
        return V(std::int64_t(0));
    return V(x % y);
}

int compare(const V& a, const V& b)
{
    if ((a.isString() || a.isEmpty()) && (b.isString() || b.isEmpty())) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

// ---- TfrVariant --------------------------------------------------------------

TfrVariant TfrVariant::DateTime(double v)
{
    TfrVariant r(v);
    r.kind_ = Kind::DateTime;
    return r;
}

double TfrVariant::toDouble() const
{
    switch (kind_) {
    case Kind::Empty: return 0;
    case Kind::Integer: return static_cast<double>(int_);
    case Kind::Double:
    case Kind::DateTime: return real_;
    case Kind::String: return frStrToFloat(text_);
    }
    return 0;
}

std::int64_t TfrVariant::toInt64() const
{
    switch (kind_) {
    case Kind::Empty: return 0;
    case Kind::Integer: return int_;
    case Kind::String: return frStrToInt(text_);
    case Kind::Double:
    case Kind::DateTime: break;
    }
    const double r = std::nearbyint(real_); // ties to even
    if (!std::isfinite(r) || r >= 9.2233720368547758e18 || r < -9.2233720368547758e18)
        fail("value " + frFloatToStr(real_) + " is out of the integer range");
    return static_cast<std::int64_t>(r);
}

std::string TfrVariant::toString() const
{
    switch (kind_) {
    case Kind::Empty: return {};
    case Kind::Integer: return std::to_string(int_);
    case Kind::Double: return frFloatToStr(real_);
    case Kind::DateTime: {
        std::string s = zalb::datetime::toDateText(real_);
        if (zalb::datetime::timeOf(real_) != 0)
            s += " " + zalb::datetime::toTimeText(real_);
        return s;
    }
    case Kind::String: return text_;
    }
    return {};
}

bool TfrVariant::operator==(const TfrVariant& o) const
{
    if (kind_ != o.kind_)
        return false;
    switch (kind_) {
    case Kind::Empty: return true;
    case Kind::Integer: return int_ == o.int_;
    case Kind::Double:
    case Kind::DateTime: return real_ == o.real_;
    case Kind::String: return text_ == o.text_;
    }
    return false;
}

double frStrToFloat(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::string s(text.substr(b, e - b));
    for (char& c : s)
        if (c == ',')
            c = '.';
    double v = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (!s.empty() && *first == '+')
        ++first;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (s.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        fail("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

std::int64_t frStrToInt(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::int64_t v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    if (first < last && *first == '+')
        ++first;
    const auto r = std::from_chars(first, last, v);
    if (b == e || r.ec != std::errc() || r.ptr != last)
        fail("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

std::string frFloatToStr(double v)
{
    if (v == 0)
        return "0";
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<std::int64_t>(v));
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// ---- scanning ----------------------------------------------------------------

bool GetBrackedVariable(std::string_view text, std::size_t& start, std::size_t& end, std::string& inside)
{
    bool sq = false, dq = false;
    int depth = 0;
    std::size_t open = std::string_view::npos;
    std::size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' && !dq)
            sq = !sq;
        else if (c == '"' && !sq)
            dq = !dq;
        if (sq || dq)
            continue;
        if (c == '[') {
            if (depth == 0 && open == std::string_view::npos)
                open = i;
            ++depth;
        } else if (c == ']' && depth > 0) {
            if (--depth == 0)
                break;
        }
    }
    if (open == std::string_view::npos)
        return false;
    // Unclosed: the scan stops on the last character, and the text runs up to it.
    start = open;
    end = std::min(i, text.size() - 1);
    inside = end > open ? std::string(text.substr(open + 1, end - open - 1)) : std::string();
    return true;
}

std::string TfrParser::GetIdentify(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    const std::size_t b = pos;
    bool inside = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"')
            inside = !inside;
        else if (!inside && isIdentDelimiter(c))
            break;
        ++pos;
    }
    return std::string(text.substr(b, pos - b));
}

std::string TfrParser::GetString(std::string_view text, std::size_t& pos)
{
    const std::size_t b = pos;
    std::size_t i = pos + 1;
    while (i < text.size()) {
        if (text[i] == '\'') {
            if (i + 1 < text.size() && text[i + 1] == '\'') {
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        ++i;
    }
    pos = std::min(i, text.size());
    return std::string(text.substr(b, pos - b));
}

void TfrParser::Get3Parameters(std::string_view text, std::size_t& pos, std::string& s1, std::string& s2,
                               std::string& s3)
{
    s1.clear();
    s2.clear();
    s3.clear();
    std::string* slots[3] = {&s1, &s2, &s3};
    int piece = 0;
    int depth = 0;
    bool quoted = false;
    std::size_t from = pos + 1;
    std::size_t i = pos;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'')
            quoted = !quoted;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                break;
        } else if (c == ',' && depth == 1 && !quoted) {
            if (piece < 3)
                *slots[piece] = std::string(text.substr(from, i - from));
            ++piece;
            from = i + 1;
        }
    }
    const std::size_t stop = std::min(i, text.size());
    if (piece < 3 && from <= stop)
        *slots[piece] = std::string(text.substr(from, stop - from));
    pos = std::min(stop + 1, text.size());
}

// ---- conversion --------------------------------------------------------------

std::string TfrParser::evalText(const std::string& expression)
{
    return Calc(expression).toString();
}

TfrVariant TfrParser::Calc(std::string_view expression)
{
    if (depth_ >= kMaxDepth)
        fail("expression nested too deeply");
    ++depth_;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};
    return CalcOPZ(Str2OPZ(expression));
}

std::string TfrParser::Str2OPZ(std::string_view expression)
{
    std::string src(expression);
    std::string out;
    std::vector<char> stack;
    bool operand = false;
    int replacements = 0;

    auto pushOperator = [&](char op) {
        const int p = priority(op);
        if (!stack.empty() && p >= priority(stack.back())) {
            while (!stack.empty() && p >= priority(stack.back())) {
                out += stack.back();
                stack.pop_back();
            }
        }
        stack.push_back(op);
        operand = false;
    };
    auto replaceCall = [&](std::size_t from, std::size_t to, const std::string& text) {
        if (++replacements > kMaxReplacements)
            fail("expression re-scanned more than " + std::to_string(kMaxReplacements) + " times");
        src.replace(from, to - from, "(" + text + ")");
        if (src.size() > kMaxExpression)
            fail("expression grew beyond " + std::to_string(kMaxExpression) + " characters");
    };

    std::size_t i = 0;
    while (i < src.size()) {
        const char c = src[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == ';')
            break;
        if (c == '(') {
            stack.push_back('(');
            operand = false;
            ++i;
            continue;
        }
        if (c == ')') {
            while (!stack.empty() && stack.back() != '(') {
                out += stack.back();
                stack.pop_back();
            }
            if (!stack.empty())
                stack.pop_back();
            ++i;
            continue;
        }
        if (c == '*' || c == '+' || c == '-' || c == '/' || c == '<' || c == '=' || c == '>') {
            char op = c;
            const char next = i + 1 < src.size() ? src[i + 1] : '\0';
            if (c == '<' && next == '>') {
                op = frop::NE;
                ++i;
            } else if (c == '>' && next == '=') {
                op = frop::GE;
                ++i;
            } else if (c == '<' && next == '=') {
                op = frop::LE;
                ++i;
            }
            ++i;
            if (!operand && op == '-')
                op = frop::UnMinus;
            else if (!operand && op == '+')
                op = frop::UnPlus;
            pushOperator(op);
            continue;
        }

        // An operand.
        std::string prefix;
        if (c == '%') {
            prefix = src.substr(i, 2);
            i = std::min(i + 2, src.size());
        }
        if (i < src.size() && src[i] == '\'') {
            out += prefix + GetString(src, i) + ' ';
            operand = true;
            continue;
        }
        if (i < src.size() && src[i] == '[') {
            std::size_t start = i, end = i;
            std::string inside;
            GetBrackedVariable(src, start, end, inside);
            out += prefix + "[" + inside + "] ";
            i = std::min(end + 1, src.size());
            operand = true;
            continue;
        }
        while (i < src.size() && isBlank(src[i]))
            ++i;
        const std::size_t tokenStart = i;
        const std::string token = GetIdentify(src, i);
        if (token.empty()) {
            if (i == tokenStart && i < src.size())
                ++i; // never stall on a character that makes no token
            continue;
        }
        if (startsNumber(token[0])) {
            out += prefix + token + ' ';
            operand = true;
            continue;
        }
        const std::string upper = frUpperCase(token);
        if (const char op = wordOperator(upper)) {
            pushOperator(op);
            continue;
        }
        const bool call = i < src.size() && src[i] == '(';
        if (call && upper == "COPY") {
            std::string s1, s2, s3;
            Get3Parameters(src, i, s1, s2, s3);
            const std::string text = evalText(s1);
            const std::int64_t from = frStrToInt(evalText(s2));
            const std::int64_t count = frStrToInt(evalText(s3));
            replaceCall(tokenStart, i, "'" + doubleQuotes(copyChars(text, from, count)) + "'");
            i = tokenStart;
            continue;
        }
        if (call && upper == "IF") {
            std::string s1, s2, s3;
            Get3Parameters(src, i, s1, s2, s3);
            const double condition = frStrToFloat(evalText(s1));
            const std::string& chosen = std::trunc(condition) > 0 ? s2 : s3;
            replaceCall(tokenStart, i, quoteResult(chosen));
            i = tokenStart;
            continue;
        }
        if (call) {
            std::string s1, s2, s3;
            Get3Parameters(src, i, s1, s2, s3);
            std::string result;
            if (OnFunction)
                OnFunction(upper, TfrVariant(s1), TfrVariant(s2), TfrVariant(s3), result);
            replaceCall(tokenStart, i, quoteResult(result));
            i = tokenStart;
            continue;
        }
        out += prefix + token + ' ';
        operand = true;
    }
    while (!stack.empty()) {
        if (stack.back() != '(')
            out += stack.back();
        stack.pop_back();
    }
    return out;
}

TfrVariant TfrParser::CalcOPZ(std::string_view opz)
{
    std::vector<TfrVariant> st;
    st.reserve(kStackSize);
    auto push = [&](TfrVariant v) {
        if (st.size() >= kStackSize)
            fail("expression needs more than " + std::to_string(kStackSize) + " pending values");
        st.push_back(std::move(v));
    };
    auto need = [&](std::size_t n) {
        if (st.size() < n)
            fail("expression lacks an operand");
    };

    std::size_t i = 0;
    while (i < opz.size()) {
        const char c = opz[i];
        if (isBlank(c) || c == frop::UnPlus) {
            ++i;
            continue;
        }
        if (isOperatorCode(c)) {
            ++i;
            switch (c) {
            case frop::Int: case frop::Frac: case frop::Round: case frop::Str: case frop::Not: case frop::UnMinus: {
                need(1);
                TfrVariant& top = st.back();
                switch (c) {
                case frop::Int: top = TfrVariant(std::trunc(top.toDouble())); break;
                case frop::Frac: {
                    const double v = top.toDouble();
                    top = TfrVariant(v - std::trunc(v));
                    break;
                }
                case frop::Round: top = TfrVariant(TfrVariant(top.toDouble()).toInt64()); break;
                case frop::Str: top = TfrVariant(top.toString()); break;
                case frop::Not: top = TfrVariant(top.toDouble() == 0 ? 1 : 0); break;
                default:
                    if (top.kind() == TfrVariant::Kind::Integer && top.toInt64() != std::numeric_limits<std::int64_t>::min())
                        top = TfrVariant(-top.toInt64());
                    else
                        top = TfrVariant(-top.toDouble());
                    break;
                }
                break;
            }
            default: {
                need(2);
                const TfrVariant b = st.back();
                st.pop_back();
                TfrVariant& a = st.back();
                switch (c) {
                case '+': case frop::Or: a = opAdd(a, b); break;
                case '-': a = addNumbers(a, b, true); break;
                case '*': case frop::And: a = opMul(a, b); break;
                case '/': a = opDiv(a, b); break;
                case frop::Mod: a = opMod(a, b); break;
                case '=': a = TfrVariant(compare(a, b) == 0 ? 1 : 0); break;
                case '<': a = TfrVariant(compare(a, b) < 0 ? 1 : 0); break;
                case '>': a = TfrVariant(compare(a, b) > 0 ? 1 : 0); break;
                case frop::GE: a = TfrVariant(compare(a, b) >= 0 ? 1 : 0); break;
                case frop::LE: a = TfrVariant(compare(a, b) <= 0 ? 1 : 0); break;
                case frop::NE: a = TfrVariant(compare(a, b) != 0 ? 1 : 0); break;
                default: break;
                }
                break;
            }
            }
            continue;
        }

        char prefix = 0;
        if (c == '%') {
            prefix = i + 1 < opz.size() ? opz[i + 1] : '\0';
            i = std::min(i + 2, opz.size());
            if (i >= opz.size())
                break;
        }
        if (opz[i] == '\'') {
            const std::string text = unquoteLiteral(GetString(opz, i));
            if (prefix == 'd' || prefix == 'D')
                push(TfrVariant::DateTime(parseDate(text)));
            else if (prefix == 't' || prefix == 'T')
                push(TfrVariant::DateTime(parseTime(text)));
            else
                push(TfrVariant(text));
            continue;
        }
        if (opz[i] == '[') {
            std::size_t start = i, end = i;
            std::string name;
            GetBrackedVariable(opz, start, end, name);
            i = std::min(end + 1, opz.size());
            TfrVariant v;
            if (OnGetValue)
                OnGetValue(name, v);
            push(std::move(v));
            continue;
        }
        const std::size_t before = i;
        const std::string token = GetIdentify(opz, i);
        if (token.empty()) {
            if (i == before)
                ++i;
            continue;
        }
        if (startsNumber(token[0])) {
            push(TfrVariant(frStrToFloat(token)));
            continue;
        }
        TfrVariant v;
        if (OnGetValue)
            OnGetValue(frUpperCase(token), v);
        push(std::move(v));
    }
    if (st.empty())
        return {};
    return st.front();
}
