// Shared pieces of the companion command line.
#include "cli_common.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "core/errors.h"
#include "core/file_io.h"
#include "stats/statistics_file.h"

namespace spintallies::cli {

// CLI11 keeps references to the fields of `options` and fills them while parsing, so `options`
// must outlive the parse; the charts command holds it in a shared_ptr that its callback captures.
void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command.add_option("--folder", options.folder,
                       "Folder holding local.dat and prefs.dat (default: the current folder)");
    command.add_option("--today", options.today,
                       "Local date the run takes as today, YYYY-MM-DD (default: the system's)");
}

SerialDay ResolveToday(const CommonOptions& options) {
    // An empty --today counts as not given, so the clock decides.
    if (options.today.empty()) return SystemClock().Today();
    SerialDay day = 0;
    if (!ParseIsoDate(options.today, day)) {
        throw CLI::ValidationError("--today", "'" + options.today + "' " + IsoDateProblem(options.today));
    }
    return day;
}

DataFiles DataFilesOf(const CommonOptions& options) { return DataFilesIn(options.folder); }

void RequireFolder(const CommonOptions& options) {
    std::error_code error;
    // With the error_code overload a path that can't be examined gives false instead of a
    // filesystem_error, so it ends in the same SpinTalliesError as a missing folder.
    if (!std::filesystem::is_directory(options.folder, error)) {
        throw SpinTalliesError(ErrorKind::Io, options.folder, "no such folder");
    }
}

void PrintRuleProblems(const std::vector<RuleProblem>& problems) {
    for (const RuleProblem& problem : problems) {
        std::fprintf(stderr, "spintallies-cli: %s: line %d: %s; the line is left out, the other rules apply\n",
                     kRulesFileName, problem.line, problem.text.c_str());
    }
}

void LoadFolderStatistics(const CommonOptions& options, SerialDay today, SongTable& table, Periods& periods) {
    RequireFolder(options);
    DiskFileSystem files;
    LoadOrStartStatistics(table, periods, DataFilesOf(options).statistics, today, files);
}

size_t ColumnsOfCharacter(char32_t cp) {
    // Besides combining marks, zero-width spaces, joiners, direction marks and variation selectors
    // take no column: "e" followed by U+0301 counts 1 + 0 = 1.
    if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0xFE00 && cp <= 0xFE0F)) {
        return 0;
    }
    // Both ends of each range count as wide. Fullwidth U+FF21 takes two columns, while halfwidth
    // katakana such as U+FF71 lies past U+FF60 and takes one.
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
                      (cp >= 0x3041 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
                      (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
                      (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) ||
                      (cp >= 0x1F300 && cp <= 0x1F64F) || (cp >= 0x1F900 && cp <= 0x1F9FF) ||
                      (cp >= 0x20000 && cp <= 0x3FFFD);
    return wide ? 2 : 1;
}

size_t TerminalColumns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // The call fails when the output handle is no console, as with a file or pipe.
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    // Right is the last visible column, not one past it: Left 0 and Right 119 make 120.
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
    // Tested before COLUMNS, which would otherwise give a file or pipe a width and have PrintText
    // cut its names.
    if (isatty(STDOUT_FILENO) == 0) return 0;
    winsize size{};
    // A terminal may report 0 columns when its size is unknown; COLUMNS is tried then.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    const long n = columns != nullptr ? std::strtol(columns, nullptr, 10) : 0;
    // strtol yields 0 for text without a leading number, so COLUMNS=abc gives 80. Returning 0 here
    // would mean "no terminal".
    return n > 0 ? static_cast<size_t>(n) : 80;
#endif
}

}  // namespace spintallies::cli
