#include "app/save_failure.h"

#include "core/file_io.h"

namespace spintallies {

namespace {

// Why, in words a person knows; "" when the fault is of no known kind.
const char* WhyOf(FileFault fault) {
    switch (fault) {
    case FileFault::NoPermission: return "it may not make or change files in that folder";
    case FileFault::DiskFull: return "the disk is full";
    case FileFault::ReadOnlyDisk: return "the disk can only be read";
    case FileFault::Missing: return "that folder is not there";
    case FileFault::Folder: return "a folder of that name stands in the file's place";
    case FileFault::InUse: return "another program has the file open";
    case FileFault::Unknown: break;
    }
    return "";
}

}  // namespace

std::string SaveFailureMessage(const std::string& dataPath, const SpinTalliesError& e) {
    std::string why = WhyOf(e.fault);
    if (e.fault == FileFault::Folder && !e.file.empty() && e.file != FileNameOf(dataPath)) {
        // Another file of the folder (the journal of plays beside local.dat).
        why = "a folder named " + e.file + " stands in the place of a file";
    }
    if (why.empty()) {
        if (e.kind == ErrorKind::Format) {
            why = "the file is damaged (" + e.problem + ")";
        } else {
            // The failure's own words, naming its file when that is another one (the lock).
            why = e.file.empty() || e.file == FileNameOf(dataPath) ? e.problem : e.file + " " + e.problem;
        }
    } else if (!e.reason.empty() && e.fault != FileFault::Folder) {
        // (A folder in the way is refused in misleading words by some systems.)
        why += " (" + e.reason + ")";
    }
    return "SpinTallies cannot save your plays in " + dataPath + ": " + why +
           ". The plays counted are kept and saved as soon as it can.";
}

}  // namespace spintallies
