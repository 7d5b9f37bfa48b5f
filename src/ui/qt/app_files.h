// Where the Linux program keeps its files: the statistics and preferences in
// the user's data folder, the outline beside the program (or in the installed
// share folder), and the lock that keeps one copy per user.
#pragma once

#include <QLockFile>
#include <memory>
#include <string>

namespace spintallies {

// $XDG_DATA_HOME/spintallies, or ~/.local/share/spintallies when XDG_DATA_HOME
// is unset, empty or not absolute. Not created here.
std::string UserDataFolder();

// Creates the folder (and its parents); false when it cannot.
bool MakeFolder(const std::string& folder);

// SpinTallies.dat beside the program, else in ../share/spintallies; the first
// place looked at when neither has it, so the message can name it.
std::string OutlineFilePath();

// Takes the per-user lock in the data folder; nullptr when another copy holds
// it. A lock left by a copy that died is taken over.
std::unique_ptr<QLockFile> TakeSingleCopyLock(const std::string& dataFolder);

}  // namespace spintallies
