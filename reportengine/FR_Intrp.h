#pragma once
#include "reportengine/FR_Pars.h"
#include "reportengine/Fr_utils.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Script variables: names (compared without regard to case) with their values;
// they live for the whole process and the report's value lookup sees them.
class TfrVariables {
public:
    void SetVariable(const std::string& name, const TfrVariant& value);
    // The value, or an empty value when there is no such variable.
    TfrVariant GetVariable(const std::string& name) const;
    int IndexOf(const std::string& name) const;
    int Count() const { return static_cast<int>(items_.size()); }
    std::string Name(int index) const;     // empty out of range
    TfrVariant Value(int index) const;     // the number 0 out of range
    void SetValue(int index, const TfrVariant& value); // ignored out of range
    void Delete(int index);                // ignored out of range
    void Clear() { items_.clear(); }

private:
    std::vector<std::pair<std::string, TfrVariant>> items_;
};

// Compiles script lines into op lines and runs them. An op line is one text:
//   "\x01" target(2 bytes, low first) condition   jump to target when the condition is 0
//   "\x02" target(2 bytes, low first)             jump to target
//   "\x03" expression                             evaluate, discard the value
//   name " " expression                           assign the value to the name
// Targets are 0-based op line indices; the number of op lines ends the script.
// Conditions and expressions are held in the parser's reverse Polish form.
// Op lines live in run-time objects only and are never written to a stream.
class TfrInterpretator {
public:
    TfrInterpretator();
    virtual ~TfrInterpretator();
    TfrInterpretator(const TfrInterpretator&) = delete;
    TfrInterpretator& operator=(const TfrInterpretator&) = delete;

    static constexpr char opJumpIfFalse = 1, opJump = 2, opCall = 3;
    // A run that takes more steps than this stops with a calculation error;
    // an endless loop of a hostile template so costs a fraction of a second.
    static constexpr long kMaxSteps = 100000;

    // Bound to GetValue and DoFunction below, so a subclass's versions serve it.
    std::unique_ptr<TfrParser> Parser;

    virtual void GetValue(const std::string& name, TfrVariant& value);
    virtual void SetValue(const std::string& name, const TfrVariant& value);
    virtual void DoFunction(const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                            const TfrVariant& p3, std::string& val);
    // Compiles `source` into `code` (the two may be the same list); compile
    // errors are appended to `errors` as "Строка L/C: message".
    virtual void PrepareScript(const TfrStrings& source, TfrStrings& code, TfrStrings& errors);
    // Runs compiled op lines; evaluation errors reach the caller.
    virtual void DoScript(const TfrStrings& code);
};

// The compile error messages.
namespace frscript {
inline constexpr const char* E1 = "Здесь требуется \";\" или \"end\"";
inline constexpr const char* E2 = "Здесь требуется \"then\"";
inline constexpr const char* E3 = "Здесь требуется \"do\"";
inline constexpr const char* E4 = "Здесь требуется \";\" или \"until\"";
inline constexpr const char* E5 = "Метка в goto должна быть числом";
inline constexpr const char* E6 = "Здесь требуется \":=\"";
inline constexpr const char* E7 = "Здесь требуется \")\"";
inline constexpr const char* E8 = "Здесь требуется \"]\"";
inline constexpr const char* E9 = "Здесь требуется \",\" или \")\"";
// A goto whose label no statement carries; the goto then ends the script.
inline constexpr const char* ELabel = "Метка не определена";
// More op lines than a 16-bit target reaches.
inline constexpr const char* ETooLong = "Слишком длинный скрипт";

// The target of an op 1 or op 2 line.
int Target(const std::string& opLine);
} // namespace frscript
