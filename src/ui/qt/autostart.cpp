/*
 * Turns starting at login on and off through a desktop entry in the user's autostart folder. The
 * file itself is the setting: switching on writes it whole, switching off removes it, and
 * AutostartEnabled reads it back. An entry under the earlier name can be moved to the present one.
 */
#include "ui/qt/autostart.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "core/errors.h"
#include "core/file_io.h"

namespace spintallies {

namespace {

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

std::string AutostartFolder() {
    std::string base = ConfigHome();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/autostart/";
}

}  // namespace

std::string AutostartEntryPath() { return AutostartFolder() + kDesktopId + ".desktop"; }

std::string EarlierAutostartEntryPath() { return AutostartFolder() + "org.example.spintallies.desktop"; }

// true only when the entry was moved. An entry already at entryPath wins and the earlier one is
// deleted, as two entries would start the program twice.
bool MoveEarlierAutostartEntry(const std::string& earlierPath, const std::string& entryPath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(earlierPath, error)) return false;
    if (std::filesystem::exists(entryPath, error)) {
        std::filesystem::remove(earlierPath, error);
        return false;
    }
    std::filesystem::rename(earlierPath, entryPath, error);
    return !error;
}

std::string DesktopExecArgument(const std::string& argument) {
    // Inside double quotes, ", `, $ and \ take a backslash; a % is doubled
    // anywhere. The value as a whole is then a string of the file format,
    // in which a backslash is written twice.
    bool quote = argument.empty();
    std::string inner;
    for (char c : argument) {
        // An argument with one of these is put in quotes as a whole; % is not among them, as
        // doubling it is enough.
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') inner += '\\';
        if (c == '%') inner += '%';
        inner += c;
    }
    std::string text = quote ? "\"" + inner + "\"" : inner;
    // a$b becomes "a\$b" with its quotes, and this second pass makes that "a\\$b"; a reader of the
    // file undoes the two steps in the reverse order.
    std::string escaped;
    for (char c : text) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// program is a single path, not a command line: an option added after a space would be quoted as
// part of the file name.
std::string AutostartEntry(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=SpinTallies\n"
           "Comment=Counts the songs you play; starts hidden in the tray\n"
           "Exec=" + DesktopExecArgument(program) + "\n"
           "Icon=spintallies\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled(const std::string& entryPath) {
    std::ifstream in(entryPath);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // A desktop entry marked this way counts as deleted. The whole line must match.
        if (line == "Hidden=true") return false;
    }
    return true;
}

void SetAutostart(const std::string& entryPath, const std::string& program, bool on) {
    std::error_code error;
    if (!on) {
        // remove reports no error for a file that is not there, so switching off twice is fine.
        std::filesystem::remove(entryPath, error);
        if (error) throw SpinTalliesError(ErrorKind::Io, entryPath, "cannot remove the autostart entry: " + error.message());
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(entryPath).parent_path(), error);
    if (error) throw SpinTalliesError(ErrorKind::Io, entryPath, "cannot make its folder: " + error.message());
    // Replacing the whole file also drops a Hidden=true line, so the entry counts as on again.
    DiskFileSystem().ReplaceWhole(entryPath, AutostartEntry(program));
}

}  // namespace spintallies
