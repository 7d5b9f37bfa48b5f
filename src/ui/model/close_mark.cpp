/*
 * Translates between the stored number, the answer to the question and the habit to keep.
 */
#include "ui/model/close_mark.h"

namespace spintallies {

CloseHabit CloseHabitOf(int stored) {
    // Matched value by value because a plain cast would let through a number such as 7, which
    // names no habit.
    switch (stored) {
        case static_cast<int>(CloseHabit::Exit): return CloseHabit::Exit;
        case static_cast<int>(CloseHabit::KeepInTray): return CloseHabit::KeepInTray;
        default: return CloseHabit::Ask;
    }
}

CloseAnswer AnswerCloseQuestion(bool chooseExit, bool dontAskAgain) {
    CloseAnswer answer;
    answer.exit = chooseExit;
    if (dontAskAgain) answer.habit = chooseExit ? CloseHabit::Exit : CloseHabit::KeepInTray;
    return answer;
}

}  // namespace spintallies
