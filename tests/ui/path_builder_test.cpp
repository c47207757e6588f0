/*
 * Checks how PathBuilder turns the stack of open boxes and a control's label into a path. The
 * parameterised cases cover the text of the path, and the two tests at the end cover the stack as
 * boxes close.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/path_builder.h"

namespace {

struct PathCase {
    std::vector<std::string> boxes;  // outermost first
    std::string label;
    std::string path;
};

class PathBuilderPaths : public testing::TestWithParam<PathCase> {};

TEST_P(PathBuilderPaths, BuildsTheFullPathFromTheOpenBoxes)
{
    const PathCase& c = GetParam();
    PathBuilder builder;
    // Boxes are entered from the outermost inwards, which is the order in which they appear in the
    // path.
    for (const std::string& box : c.boxes) builder.enterBox(box);
    EXPECT_EQ(builder.buildPath(c.label), c.path);
    // Building a path reads the stack and never rewrites the stored labels.
    EXPECT_EQ(builder.boxLabels, c.boxes);
}

// Each space becomes one underscore, with no merging or trimming: "a  b" gives a__b and " x "
// gives _x_. Tabs, slashes, punctuation and UTF-8 bytes pass unchanged. Empty names keep their
// separator, hence //freq and /Oscillator/.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathBuilderPaths,
    testing::Values(PathCase{{}, "freq", "/freq"}, PathCase{{"Oscillator"}, "freq", "/Oscillator/freq"},
                    PathCase{{"Polyphonic", "Voices"}, "Panic", "/Polyphonic/Voices/Panic"},
                    PathCase{{"My Box"}, "my gain", "/My_Box/my_gain"},
                    PathCase{{}, "three word label", "/three_word_label"},
                    PathCase{{"a  b"}, " x ", "/a__b/_x_"},
                    PathCase{{}, "tab\there", "/tab\there"},
                    PathCase{{"sl/ash"}, "p.u,n!", "/sl/ash/p.u,n!"},
                    PathCase{{"caf\xc3\xa9"}, "\xe2\x82\xac", "/caf\xc3\xa9/\xe2\x82\xac"},
                    PathCase{{""}, "freq", "//freq"}, PathCase{{"Oscillator"}, "", "/Oscillator/"}));

TEST(PathBuilder, LeavingABoxDropsOnlyTheInnermostLabel)
{
    PathBuilder builder;
    builder.enterBox("Polyphonic");
    builder.enterBox("Voices");
    builder.leaveBox();
    EXPECT_EQ(builder.buildPath("Panic"), "/Polyphonic/Panic");
    builder.leaveBox();
    EXPECT_EQ(builder.buildPath("Panic"), "/Panic");
}

TEST(PathBuilder, AnUnbalancedCloseLeavesTheStackEmpty)
{
    PathBuilder builder;
    // Closing with no box open must do nothing, and the stack must still work for the box entered
    // next.
    builder.leaveBox();
    EXPECT_TRUE(builder.boxLabels.empty());
    builder.enterBox("Oscillator");
    EXPECT_EQ(builder.buildPath("freq"), "/Oscillator/freq");
}

}  // namespace
