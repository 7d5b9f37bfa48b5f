// spintallies-cli: the companion command line. It works on the same local.dat
// and prefs.dat as the tray program, with the same rules.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli_common.h"
#include "core/errors.h"
#include "core/version.h"

namespace {

// Letters to change, add or take away to make `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool IsSharedOption(const std::string& word) {
    return word == "--folder" || word == "--today" || word.rfind("--folder=", 0) == 0 ||
           word.rfind("--today=", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace spintallies;
    CLI::App app{"SpinTallies companion command line: record plays, list them, import and export histories, show charts "
                 "of any period, follow a song over time, write a year in review, identify a song."};
    app.set_version_flag("--version", std::string("spintallies-cli ") + kVersion, "Print the version and exit");
    app.require_subcommand(1);
    cli::RegisterStatsCommands(app);
    cli::RegisterImportCommands(app);
    cli::RegisterChartsCommand(app);
    cli::RegisterIdentifyCommand(app);
    cli::RegisterHistoryCommand(app);
    cli::RegisterReportCommand(app);
    cli::RegisterPlaysCommand(app);
    cli::RegisterRulesCommands(app);
    cli::RegisterSendCommand(app);
    std::vector<std::string> commands;
    for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());
    // The options every command shares (--folder, --today) may come before the
    // command too: they are moved after it. A word that names no command is
    // answered with the commands, and the nearest one.
    std::vector<std::string> words(argv + 1, argv + argc);
    size_t first = 0;
    while (first < words.size() && IsSharedOption(words[first])) {
        first += words[first].find('=') == std::string::npos ? 2 : 1;
    }
    auto commandList = [&commands] {
        std::string list;
        for (const std::string& command : commands) list += (list.empty() ? "" : ", ") + command;
        return list;
    };
    if (first >= words.size()) {
        std::fprintf(stderr, "spintallies-cli: a command is needed: %s (spintallies-cli --help tells more)\n",
                     commandList().c_str());
        return 2;
    }
    if (words[first].rfind("-", 0) != 0) {
        const std::string& word = words[first];
        if (std::find(commands.begin(), commands.end(), word) == commands.end()) {
            std::string nearest;
            size_t best = 3;  // at most two letters away
            for (const std::string& command : commands) {
                const size_t distance = EditDistance(word, command);
                if (distance < best) best = distance, nearest = command;
            }
            std::fprintf(stderr, "spintallies-cli: there is no command \"%s\"%s; the commands are %s "
                                 "(spintallies-cli --help tells more)\n",
                         word.c_str(), nearest.empty() ? "" : (" (did you mean \"" + nearest + "\"?)").c_str(),
                         commandList().c_str());
            return 2;
        }
        std::rotate(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(first),
                    words.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    }
    app.name(argv[0]);
    std::reverse(words.begin(), words.end());  // CLI11 takes the arguments last first
    try {
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    } catch (const SpinTalliesError& e) {
        std::fprintf(stderr, "spintallies-cli: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spintallies-cli: %s\n", e.what());
        return 1;
    }
    return 0;
}
