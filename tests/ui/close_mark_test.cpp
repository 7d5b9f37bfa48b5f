// The close mark's question: what each answer does and what it keeps.
#include <gtest/gtest.h>

#include "ui/model/close_mark.h"

namespace spintallies {
namespace {

// The first member of the answer follows chooseExit alone. The habit leaves Ask only when dontAsk
// is set, and then chooseExit picks between Exit and KeepInTray.
TEST(CloseMark, TheAnswerEndsOrKeepsAndIsRememberedOnlyWhenAskedTo) {
    const struct {
        bool chooseExit, dontAsk;
        CloseAnswer answer;
    } cases[] = {
        {true, false, {true, CloseHabit::Ask}},
        {false, false, {false, CloseHabit::Ask}},
        {true, true, {true, CloseHabit::Exit}},
        {false, true, {false, CloseHabit::KeepInTray}},
    };
    for (const auto& c : cases) {
        // Both flags go into the message, so a failing row can be told by text such as
        // "truefalse".
        EXPECT_EQ(AnswerCloseQuestion(c.chooseExit, c.dontAsk), c.answer) << c.chooseExit << c.dontAsk;
    }
}

TEST(CloseMark, AStoredHabitOutsideTheKnownOnesAsks) {
    EXPECT_EQ(CloseHabitOf(0), CloseHabit::Ask);
    EXPECT_EQ(CloseHabitOf(1), CloseHabit::Exit);
    EXPECT_EQ(CloseHabitOf(2), CloseHabit::KeepInTray);
    // Numbers on both sides of the known range 0 to 2 must fall back to the question.
    for (int odd : {-1, 3, 255, 1 << 30}) EXPECT_EQ(CloseHabitOf(odd), CloseHabit::Ask) << odd;
}

}  // namespace
}  // namespace spintallies
