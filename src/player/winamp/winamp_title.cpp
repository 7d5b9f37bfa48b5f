#include "player/winamp/winamp_title.h"

namespace spintallies {

namespace {

// Every non-overlapping occurrence of `what`, found left to right, taken out.
// Text that comes together after a removal is not looked at again.
std::string RemoveAll(std::string_view text, std::string_view what) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text.substr(from, at - from));
        from = at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

PlayState PlayStateOfWinampAnswer(int32_t answer) {
    if (answer == 1) return PlayState::Playing;
    if (answer == 0) return PlayState::Stopped;
    return PlayState::Paused;
}

std::string CleanWinampTitle(std::string_view windowText) {
    return RemoveAll(RemoveAll(windowText, "- Winamp"), " [Paused]");
}

std::string ProgramPathFromCommand(std::string_view command) {
    if (command.size() < 8) return {};
    return std::string(command.substr(1, command.size() - 7));
}

}  // namespace spintallies
