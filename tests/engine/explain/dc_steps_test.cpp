#include "explain/dc_steps.h"

#include "core/quantity.h"
#include "explain_fixture.h"

using fl::FormulaStep;
using fl::ValuesMap;

namespace {

struct Want {
    const char* key;
    const char* formula;
    std::string explanation;
    const char* pages;
};

void expectSteps(const std::vector<FormulaStep>& got, const std::vector<Want>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_EQ(got[k].key, want[k].key);
        EXPECT_EQ(got[k].formula, want[k].formula);
        EXPECT_EQ(got[k].explanation, want[k].explanation);
        EXPECT_EQ(got[k].pages, want[k].pages);
        EXPECT_FALSE(got[k].parsed);
    }
}

} // namespace

TEST_F(ExplainTest, DcStepsOfOneResistor) {
    use(circuitOf({leaf("R", "n1")}));
    const std::string r1 = fl::varSpan("R1");
    expectSteps(
        fl::dcSteps(),
        {{"R_tot", "R1", "Serieforbindelse (hele kredsen): modstandene lægges sammen", "3"},
         {"U", "I*R_tot", "Ohms lov for hele kredsen", "3"},
         {"I_R1", "I", "Serie: strømmen er den samme gennem " + r1 + " som gennem hele kredsen",
          "3"},
         {"U_R1", "I_R1*R1", "Ohms lov for " + r1, "3"},
         {"U", "U_R1", "Kirchhoffs 2. lov (hele kredsen): spændingerne lægges sammen", "3"},
         {"P_tot", "U*I", "Effektloven for hele kredsen", "3"},
         {"P_R1", "U_R1*I_R1", "Effektloven for " + r1, "3"},
         {"P_tot", "I**2*R_tot", "Effekt ud fra strøm og modstand for hele kredsen (P = I²·R)",
          "3"},
         {"P_tot", "U**2/R_tot", "Effekt ud fra spænding og modstand for hele kredsen (P = U²/R)",
          "3"},
         {"P_R1", "I_R1**2*R1", "Effekt ud fra strøm og modstand for " + r1 + " (P = I²·R)", "3"},
         {"P_R1", "U_R1**2/R1", "Effekt ud fra spænding og modstand for " + r1 + " (P = U²/R)",
          "3"},
         {"P_tot", "P_R1", "Effekterne lægges sammen (hele kredsen)", "3"}});
}

TEST_F(ExplainTest, DcStepsSolveOneResistor) {
    use(circuitOf({leaf("R", "n1")}));
    ValuesMap v{{"U", 10}, {"R1", 5}};
    const auto s = fl::solveSteps(fl::dcSteps(), v, noDegrees);
    EXPECT_FALSE(s.stopped);
    struct Found {
        const char* key;
        const char* inputs;
        double value;
    };
    const Found want[] = {{"R_tot", "R1", 5},      {"I", "R_tot,U", 2},  {"I_R1", "I", 2},
                          {"U_R1", "I_R1,R1", 10}, {"P_tot", "I,U", 20}, {"P_R1", "I_R1,U_R1", 20}};
    ASSERT_EQ(s.solved.size(), std::size(want));
    for (std::size_t k = 0; k < s.solved.size(); ++k) {
        SCOPED_TRACE(want[k].key);
        EXPECT_EQ(s.solved[k].solvedKey, want[k].key);
        EXPECT_EQ(s.solved[k].quantities, want[k].inputs);
        EXPECT_DOUBLE_EQ(v[want[k].key], want[k].value);
    }
    // I is found by turning U = I·R_tot round.
    EXPECT_NE(s.solved[1].body.find("Formlen"), std::string::npos);
    // The other power steps are checks, and they pass.
    EXPECT_TRUE(fl::checkSteps(s.steps, v).empty());
}

TEST_F(ExplainTest, DcStepsInnerGroupsFirst) {
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("R", "n3")})}));
    const auto steps = fl::dcSteps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0].key, "R_A");
    EXPECT_EQ(steps[0].formula, "1/(1/R1+1/R2)");
    EXPECT_EQ(steps[0].explanation,
              "Parallelforbindelse (parallelgruppe A): 1/R = 1/R₁ + 1/R₂ + …");
    EXPECT_EQ(steps[0].pages, "4");
    EXPECT_EQ(steps[1].key, "R_tot");
    EXPECT_EQ(steps[1].formula, "R_A");
    int kirchhoff = 0;
    for (const auto& s : steps)
        if (s.key == "I_A" && s.formula == "I_R1+I_R2") {
            ++kirchhoff;
            EXPECT_EQ(s.explanation,
                      "Kirchhoffs 1. lov (parallelgruppe A): strømmene lægges sammen");
            EXPECT_EQ(s.pages, "4");
        }
    EXPECT_EQ(kirchhoff, 1);
    // Both members take the group's voltage.
    int parallel = 0;
    for (const auto& s : steps)
        parallel += s.formula == "U_A" && s.pages == "4";
    EXPECT_EQ(parallel, 2);
}

TEST_F(ExplainTest, DcStepsFindACurrentAskedFor) {
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("R", "n3"), leaf("R", "n4")})}));
    ValuesMap v{{"U", 12}, {"R1", 2}, {"R2", 6}, {"R3", 3}};
    const auto s = fl::solveSteps(fl::dcSteps(), v, noDegrees);
    EXPECT_FALSE(s.stopped);
    EXPECT_DOUBLE_EQ(v["R_tot"], 4);
    EXPECT_DOUBLE_EQ(v["I"], 3);
    EXPECT_DOUBLE_EQ(v["U_A"], 6);
    EXPECT_DOUBLE_EQ(v["I_R2"], 1);
    EXPECT_DOUBLE_EQ(v["I_R3"], 2);
    EXPECT_DOUBLE_EQ(v["P_tot"], 36);
    EXPECT_TRUE(fl::checkSteps(s.steps, v).empty());
}

TEST_F(ExplainTest, EmptyGroupIsNamed) {
    // An empty group keeps its place in its parent's sum, as its keys say; the circuit cannot
    // be worked out, and the problem names the group.
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {}), group("S", "n3", {leaf("R", "n4")})}));
    const auto steps = fl::dcSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].key, "R_B");
    EXPECT_EQ(steps[1].key, "R_tot");
    EXPECT_EQ(steps[1].formula, "R1+R_A+R_B");
    for (const auto& s : steps)
        EXPECT_NE(s.key, "R_A") << s.formula;
    ValuesMap v{{"U", 10}, {"R1", 5}, {"R2", 5}};
    fl::solveSteps(steps, v, noDegrees);
    EXPECT_FALSE(v.count("I"));
    EXPECT_EQ(fl::emptyGroupProblems(),
              std::vector<std::string>{"Parallelgruppe A er tom, så dens modstand kan ikke findes, "
                                       "og kredsen kan ikke regnes igennem. Sæt komponenter ind i "
                                       "gruppen, eller slet den."});
    use(circuitOf({leaf("R", "n1")}));
    EXPECT_TRUE(fl::emptyGroupProblems().empty());
}
