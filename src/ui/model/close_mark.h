// The close mark at the window's top-right corner. Alt+F4 and the minimise
// mark put the window away and the counting goes on; the close mark would end
// the program, and with it the counting, so it asks first, unless the person
// said not to ask again: then it does what they chose that time. "Exit" in a
// menu ends the program without asking.
#pragma once

namespace spintallies {

inline constexpr const char* kCloseQuestionTitle = "Exit SpinTallies?";
inline constexpr const char* kCloseQuestion = "Exit SpinTallies? Plays are not counted until it runs again.";
inline constexpr const char* kCloseExitButton = "Exit";
inline constexpr const char* kCloseKeepButton = "Keep counting in the tray";
inline constexpr const char* kCloseDontAsk = "Don't ask again";

// What the close mark does, as remembered; kept by each program in its own
// settings (the Linux program's spintallies.conf, the Windows program's key
// under HKEY_CURRENT_USER\Software\SpinTallies) as this number.
enum class CloseHabit : int { Ask = 0, Exit = 1, KeepInTray = 2 };

// A stored number as a habit; anything unknown asks.
CloseHabit CloseHabitOf(int stored);

// The person's answer to the question: whether the program ends, and the
// habit to keep from now on (Ask unless "Don't ask again" was ticked).
struct CloseAnswer {
    bool exit = false;
    CloseHabit habit = CloseHabit::Ask;
    bool operator==(const CloseAnswer&) const = default;
};
CloseAnswer AnswerCloseQuestion(bool chooseExit, bool dontAskAgain);

}  // namespace spintallies
