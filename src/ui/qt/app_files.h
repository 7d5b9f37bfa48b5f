// Where the Linux program keeps its files: the statistics and preferences in
// the user's data folder, the outline beside the program (or in the installed
// share folder), and the lock that keeps one copy per user.
#pragma once

#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace spintallies {

// $XDG_DATA_HOME/spintallies, or ~/.local/share/spintallies when XDG_DATA_HOME
// is unset, empty or not absolute. Not created here.
std::string UserDataFolder();

// Creates the folder (and its parents); false, with the reason, when it cannot.
bool MakeFolder(const std::string& folder, std::string& reason);

// SpinTallies.dat beside the program, else in ../share/spintallies; the first
// place looked at when neither has it, so the message can name it.
std::string OutlineFilePath();

// The per-user lock in the data folder that keeps one copy running.
struct SingleCopyLock {
    std::unique_ptr<QLockFile> lock;  // held when it was taken
    bool otherCopyRuns = false;       // a live copy holds it
    std::string problem;              // otherwise: why it could not be taken
};

// Takes the lock. A lock left by a copy that died is taken over; only a live
// copy's lock counts as another copy running. Any other failure (a read-only
// or full folder, a folder of another owner) comes back as a problem.
SingleCopyLock TakeSingleCopyLock(const std::string& dataFolder);

// The running copy listens in the data folder for later starts, which ask it
// to show its window; `onShow` runs for each request. False when it cannot
// listen (later starts then do nothing).
bool ListenForShowRequests(const std::string& dataFolder, QObject* parent, std::function<void()> onShow);

// Asks the running copy to show its window; false when it cannot be reached.
bool AskRunningCopyToShow(const std::string& dataFolder);

}  // namespace spintallies
