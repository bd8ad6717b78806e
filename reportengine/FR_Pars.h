#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The engine's variant value: empty, integer, real, date-time (days since
// 1899-12-30) or text (UTF-8). Conversions are locale-independent; a number
// text may use ',' or '.' as its decimal separator.
class TfrVariant {
public:
    enum class Kind { Empty, Integer, Double, DateTime, String };

    TfrVariant() = default;
    TfrVariant(int v) : kind_(Kind::Integer), int_(v) {}
    TfrVariant(std::int64_t v) : kind_(Kind::Integer), int_(v) {}
    TfrVariant(double v) : kind_(Kind::Double), real_(v) {}
    TfrVariant(const char* v) : kind_(Kind::String), text_(v) {}
    TfrVariant(std::string v) : kind_(Kind::String), text_(std::move(v)) {}
    static TfrVariant DateTime(double v);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNumeric() const { return kind_ == Kind::Integer || kind_ == Kind::Double || kind_ == Kind::DateTime; }
    bool isString() const { return kind_ == Kind::String; }

    // Raise zalb::Failure when a text is not a number.
    double toDouble() const;
    std::int64_t toInt64() const; // reals rounded to nearest, ties to even
    std::string toString() const;

    bool operator==(const TfrVariant& other) const; // same kind and value

private:
    Kind kind_ = Kind::Empty;
    std::int64_t int_ = 0;
    double real_ = 0;
    std::string text_;
};

// Number texts: blanks around, one ',' or '.' as decimal point. Raise
// zalb::Failure naming the text when it is not a number.
double frStrToFloat(std::string_view text);
std::int64_t frStrToInt(std::string_view text);
// Shortest locale-independent text of a real ("14", "2.5", "1e+20").
std::string frFloatToStr(double v);

// The text strictly inside the square brackets that open at or after `start`
// (nesting counts, brackets inside quotes do not). `start` becomes the
// position of the opening bracket, `end` the position of the matching closing
// bracket; when none closes it, `end` is the last character, which is left
// out of the text like a closing bracket. Positions are 0-based.
// Returns false, and leaves both untouched, when no '[' is found.
bool GetBrackedVariable(std::string_view text, std::size_t& start, std::size_t& end, std::string& inside);

// Expression parser: converts an expression to reverse Polish text and
// evaluates it, asking its owner for variables and unknown functions.
class TfrParser {
public:
    using TGetPValueEvent = std::function<void(const std::string& name, TfrVariant& value)>;
    using TFunctionEvent = std::function<void(const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                                              const TfrVariant& p3, std::string& result)>;

    TGetPValueEvent OnGetValue;
    TFunctionEvent OnFunction;

    // Limits that end in an error instead of running away.
    static constexpr std::size_t kStackSize = 8;          // pending values
    static constexpr int kMaxReplacements = 1000;         // IF/COPY/function results re-scanned per expression
    static constexpr std::size_t kMaxExpression = 65536;  // characters after replacements
    static constexpr int kMaxDepth = 32;                  // nested evaluation of parameters

    TfrVariant Calc(std::string_view expression);
    std::string Str2OPZ(std::string_view expression);
    TfrVariant CalcOPZ(std::string_view opz);

    // Scanning helpers; positions are 0-based.
    static std::string GetIdentify(std::string_view text, std::size_t& pos);
    static std::string GetString(std::string_view text, std::size_t& pos);
    // `pos` on the "(" after a function name; ends after the closing ")".
    static void Get3Parameters(std::string_view text, std::size_t& pos, std::string& s1, std::string& s2,
                               std::string& s3);

private:
    std::string evalText(const std::string& expression);
    int depth_ = 0;
};

// Operator codes of the reverse Polish text.
namespace frop {
constexpr char GE = 1, LE = 2, NE = 3, Or = 4, And = 5, Int = 6, Frac = 7, UnMinus = 9, UnPlus = 10, Str = 11,
               Not = 12, Mod = 13, Round = 14;
}
