// Script compiler and runner over a plain variable store.
#include "platform/Errors.h"
#include "reportengine/FR_Intrp.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TVariablesInterpreter : public TfrInterpretator {
public:
    TfrVariables Vars;
    std::vector<std::string> Calls;
    void GetValue(const std::string& name, TfrVariant& value) override
    {
        if (Vars.IndexOf(name) >= 0)
            value = Vars.GetVariable(name);
        else if (frSameText(name, "clRed"))
            value = TfrVariant(0xFF);
        else if (frSameText(name, "clBlack"))
            value = TfrVariant(0);
    }
    void SetValue(const std::string& name, const TfrVariant& value) override { Vars.SetVariable(name, value); }
    void DoFunction(const std::string& name, const TfrVariant& p1, const TfrVariant&, const TfrVariant&,
                    std::string& val) override
    {
        Calls.push_back(name + "(" + p1.toString() + ")");
        val = "7";
    }
};

// "1->3" for op 1 with target 3, "2->0", "3", or "=name" for an assignment.
std::string shape(const TfrStrings& code)
{
    std::string out;
    for (const std::string& line : code) {
        if (!out.empty())
            out += ' ';
        if (line.empty())
            out += "?";
        else if (line[0] == 1 || line[0] == 2)
            out += std::to_string(int(line[0])) + "->" + std::to_string(frscript::Target(line));
        else if (line[0] == 3)
            out += "3";
        else
            out += "=" + line.substr(0, line.find(' '));
    }
    return out;
}

TEST(Interpreter, CompilesTheStatementForms)
{
    const std::pair<TfrStrings, const char*> rows[] = {
        {{"begin x := 1; y := x + 1 end"}, "=x =y"},
        {{"if x > 0 then FontColor := clRed else FontColor := clBlack"}, "1->3 =FontColor 2->4 =FontColor"},
        {{"if x > 0 then FontColor := clRed"}, "1->2 =FontColor"},
        {{"while i < 3 do i := i + 1"}, "1->3 =i 2->0"},
        {{"repeat i := i + 1 until i >= 3"}, "=i 1->0"},
        {{"begin i := 0; 10: i := i + 1; if i < 5 then goto 10 end"}, "=i =i 1->4 2->1"},
        {{"x := 1; y := 2"}, "=x"},
        {{"begin", "  a := 1;", "end"}, "=a"},
        {{"begin NEWPAGE; a := 2 end"}, "3 =a"},
        {{"NEWPAGE(0)"}, "3"},
        {{"Memo1.FontColor := clRed // note", "{ note"}, "=Memo1.FontColor"},
        {{"a[2] := 5"}, "3"},
        {{"begin", "end"}, ""},
        {{"   "}, ""},
        {{}, ""},
    };
    for (const auto& [source, expected] : rows) {
        TVariablesInterpreter in;
        TfrStrings code, errors;
        in.PrepareScript(source, code, errors);
        EXPECT_EQ(shape(code), expected) << "script: " << (source.empty() ? "" : source[0]);
        EXPECT_TRUE(errors.empty()) << "script: " << source.front() << " first error: " << errors.front();
    }
}

TEST(Interpreter, ProcedureCallsAndIndexedAssignmentsKeepTheirTexts)
{
    TVariablesInterpreter in;
    TfrStrings code{"begin a[2] := 5; PROC; end"}, errors;
    in.PrepareScript(code, code, errors); // source and code the same list
    ASSERT_EQ(code.size(), 2u);
    EXPECT_EQ(in.Calls, (std::vector<std::string>{"SETARRAY(a)", "PROC(0)"}))
        << "function calls are expanded while the script compiles";
}

TEST(Interpreter, ErrorsNameLineAndColumn)
{
    const std::tuple<TfrStrings, const char*, const char*> rows[] = {
        {{"if x then"}, "3->", ""},
        {{"begin", "  x := 1", "  y := 2", "end"}, "Строка 3/3: ", frscript::E1},
        {{"if x > 0 FontColor := 1"}, "Строка 1/10: ", frscript::E2},
        {{"while x < 1 x := 1"}, "Строка 1/13: ", frscript::E3},
        {{"repeat x := 1 y := 2 until x"}, "Строка 1/15: ", frscript::E4},
        {{"goto a"}, "Строка 1/6: ", frscript::E5},
        {{"begin x 1 end"}, "Строка 1/9: ", frscript::E6},
        {{"x := (1 + 2"}, "Строка 1/11: ", frscript::E7},
        {{"x := [abc"}, "Строка 1/9: ", frscript::E8},
        {{"x := f(1;2)"}, "Строка 1/9: ", frscript::E9},
        {{"begin", "  goto 20", "end"}, "Строка 2/8: ", frscript::ELabel},
        {{"// comment", "  { another", "begin x 1 end"}, "Строка 3/9: ", frscript::E6},
    };
    for (const auto& [source, prefix, message] : rows) {
        TVariablesInterpreter in;
        TfrStrings code, errors;
        in.PrepareScript(source, code, errors);
        const std::string row = source.back();
        if (std::string(prefix) == "3->") {
            ASSERT_EQ(errors.size(), 1u) << row;
            EXPECT_EQ(shape(code), "1->1") << "the op 1 line stays: " << row;
            continue;
        }
        ASSERT_FALSE(errors.empty()) << row;
        EXPECT_EQ(errors[0].rfind(std::string(prefix) + message, 0), 0u) << row << " gave " << errors[0];
    }
}

TEST(Interpreter, RunsAssignmentsLoopsAndLabels)
{
    const std::tuple<TfrStrings, const char*, double> rows[] = {
        {{"begin x := 1; y := x + 1 end"}, "Y", 2},
        {{"begin i := 0; while i < 3 do i := i + 1 end"}, "i", 3},
        {{"begin i := 0; repeat i := i + 1 until i >= 3 end"}, "i", 3},
        {{"begin i := 0; 10: i := i + 1; if i < 5 then goto 10 end"}, "i", 5},
        {{"begin x := 2; if x > 1 then y := 10 else y := 20 end"}, "y", 10},
        {{"begin x := 0; if x > 1 then y := 10 else y := 20 end"}, "y", 20},
        {{"begin goto 99; x := 1 end"}, "x", -1},
    };
    for (const auto& [source, name, expected] : rows) {
        TVariablesInterpreter in;
        TfrStrings code, errors;
        in.PrepareScript(source, code, errors);
        in.DoScript(code);
        if (expected < 0) {
            EXPECT_EQ(in.Vars.IndexOf(name), -1) << "an undefined label ends the script: " << source[0];
            continue;
        }
        EXPECT_EQ(in.Vars.GetVariable(name).toDouble(), expected) << source[0];
    }
}

TEST(Interpreter, EndlessLoopsStopWithAnError)
{
    TVariablesInterpreter in;
    TfrStrings code, errors;
    in.PrepareScript({"begin 10: goto 10 end"}, code, errors);
    EXPECT_TRUE(errors.empty());
    try {
        in.DoScript(code);
        FAIL() << "an endless script must stop";
    } catch (const zalb::Failure& e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(TfrInterpretator::kMaxSteps) + " steps"), std::string::npos)
            << e.what();
    }
}

TEST(Interpreter, TargetsAreTwoBytesLowFirstEvenPastTwoHundredFiftyFive)
{
    TfrStrings source{"begin"};
    for (int i = 0; i < 300; ++i)
        source.push_back("x := " + std::to_string(i) + ";");
    source.push_back("10: x := x + 1; if x < 305 then goto 10 end");
    TVariablesInterpreter in;
    TfrStrings code, errors;
    in.PrepareScript(source, code, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(code.size(), 303u);
    EXPECT_EQ(frscript::Target(code[302]), 300);
    EXPECT_EQ(static_cast<unsigned char>(code[302][1]), 300 & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(code[302][2]), 1);
    in.DoScript(code);
    EXPECT_EQ(in.Vars.GetVariable("x").toDouble(), 305);
}

TEST(Interpreter, VariablesCompareWithoutCaseAndGuardTheirRange)
{
    TfrVariables v;
    v.SetVariable("Total", TfrVariant(1));
    v.SetVariable("TOTAL", TfrVariant(2));
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.GetVariable("total").toInt64(), 2);
    EXPECT_TRUE(v.GetVariable("none").isEmpty());
    EXPECT_EQ(v.Name(5), "");
    EXPECT_EQ(v.Value(5).toInt64(), 0);
    v.SetValue(5, TfrVariant(9));
    v.Delete(5);
    EXPECT_EQ(v.Count(), 1);
    v.Delete(0);
    EXPECT_EQ(v.Count(), 0);
}

} // namespace
