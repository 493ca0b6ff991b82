// Which lines the preprocessor keeps, as far as the text tells: #if expressions worked out with
// the macros defined before them, and the groups whose outcome is left open.

#include "shaders/PreprocessorLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovrel;

namespace {

// One row of the table below. The name becomes the last part of the test's name, so it has to be
// unique in the suite and made of letters and digits.
struct ConditionCase {
    const char* name;
    const char* expression;
    // The answer has three values: unknown is a result of its own, expected wherever the text
    // alone can't settle the expression.
    Condition expected;
};

class Expression : public testing::TestWithParam<ConditionCase> {};

// Defined before the expression: A 2, B as A + 1, F(x) a function-like macro, U in code that may
// be skipped.
TEST_P(Expression, IsWorkedOutWhereTheTextSettlesIt)
{
    // B expands through A, so it is (2 + 1) = 3. U stands under GL_ES, which this text doesn't
    // define, so its definition may or may not take effect.
    const std::string code = "#define A 2\n#define B (A + 1)\n#define F(x) x\n#ifdef GL_ES\n#define U 1\n#endif\n";
    MacroTable macros;
    // The loop's hidden reference binds to a member of the returned object, which keeps the whole
    // result alive until the loop ends.
    for (const PreprocessorLine& line : analysePreprocessorLines(code).lines)
        macros.apply(line);
    EXPECT_EQ(macros.evaluate(GetParam().expression), GetParam().expected);
}

// OneSideSettlesIt shows unknowns dropping out: 0 && NOTHING is no whatever NOTHING is, and A == 2
// then makes the || yes. In CompilersName neither side is known, so nothing settles it.
INSTANTIATE_TEST_SUITE_P(
    PreprocessorLines, Expression,
    testing::Values(ConditionCase{"Arithmetic", "1 + 2 * 3 == 7 && (2 << 3) == 16 && -1 < 0 && 7 % 4 == 3", Condition::yes},
                    ConditionCase{"Macros", "B == 3 && A > 1", Condition::yes},
                    ConditionCase{"Defined", "defined(A) && !defined NOTHING", Condition::yes},
                    ConditionCase{"UndefinedName", "NOTHING", Condition::unknown},
                    ConditionCase{"CompilersName", "defined(GL_ES) || __VERSION__ >= 300", Condition::unknown},
                    ConditionCase{"MacroDefinedInCodeThatMayBeSkipped", "defined U", Condition::unknown},
                    ConditionCase{"OneSideSettlesIt", "0 && NOTHING || A == 2", Condition::yes},
                    ConditionCase{"FunctionLikeMacro", "F(1)", Condition::unknown},
                    ConditionCase{"DivisionByZero", "1 / 0", Condition::unknown},
                    ConditionCase{"Malformed", "(1 + ", Condition::unknown},
                    ConditionCase{"False", "A - 2", Condition::no}),
    [](const testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// What each line is: kept, skipped or uncertain; the segment changes at each directive of an open
// group, and the group's parts are known.
TEST(PreprocessorLines, FollowMacrosInTheOrderOfTheSource)
{
    const std::string code = "#ifdef LATER\n"   // 0: LATER is defined only below
                             "a\n"              // 1
                             "#endif\n"         // 2
                             "#define LATER\n"  // 3
                             "#ifdef LATER\n"   // 4
                             "b\n"              // 5
                             "#elif 1\n"        // 6
                             "c\n"              // 7
                             "#endif\n"         // 8
                             "#if GL_ES\n"      // 9
                             "d\n"              // 10
                             "#elif 0\n"        // 11
                             "e\n"              // 12
                             "#else\n"          // 13
                             "f\n"              // 14
                             "#endif\n"         // 15
                             "g\n";             // 16
    const PreprocessorLines analysis = analysePreprocessorLines(code);
    const std::vector<PreprocessorLine>& lines = analysis.lines;
    ASSERT_EQ(lines.size(), 17u);
    const Presence expected[] = {Presence::kept,    Presence::skipped,   Presence::kept,      Presence::kept,
                                 Presence::kept,    Presence::kept,      Presence::kept,      Presence::skipped,
                                 Presence::kept,    Presence::kept,      Presence::uncertain, Presence::kept,
                                 Presence::skipped, Presence::kept,      Presence::uncertain, Presence::kept,
                                 Presence::kept};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].presence, expected[i]) << "line " << i;
    EXPECT_EQ(lines[5].segment, lines[0].segment);
    EXPECT_NE(lines[10].segment, lines[5].segment);
    EXPECT_NE(lines[14].segment, lines[10].segment);
    EXPECT_NE(lines[16].segment, lines[14].segment);
    // Groups whose outcome is known are not recorded.
    ASSERT_EQ(analysis.groups.size(), 1u);
    // The #else holds only if GL_ES does not, so it is as unknown as the #if.
    EXPECT_EQ(analysis.groups[0].parts, (std::vector<Condition>{Condition::unknown, Condition::no, Condition::unknown}));
    EXPECT_TRUE(analysis.groups[0].exhaustive);
    EXPECT_EQ(lines[14].group, 0);
    // Branches count from 0: #if, #elif, #else.
    EXPECT_EQ(lines[14].branch, 2);
    EXPECT_EQ(lines[16].group, -1);
}

} // namespace
