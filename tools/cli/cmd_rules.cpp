// rules and exclude: the rules of rules.txt for the names of new plays,
// listed, added and removed. The file is changed under the lock of local.dat
// and replaced whole; its comments and other lines stay as they are.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "stats/name_rules.h"
#include "stats/rules_file.h"

namespace spintallies::cli {

namespace {

struct RulesOptions {
    CommonOptions common;
    std::vector<std::string> words;  // add: the rule's text, in one or more words
    int32_t number = 0;              // remove: the rule's number as listed
    bool dryRun = false;
};

struct ExcludeOptions {
    CommonOptions common;
    std::string artist;
    std::string album;
    std::string title;
    bool dryRun = false;
};

FileLock LockForWriting(const std::string& path, const std::string& outcome) {
    try {
        return LockDataFile(path, kCommandLockWait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; " + outcome);
    }
}

void RunList(const RulesOptions& options) {
    RequireFolder(options.common);
    DiskFileSystem files;
    const RulesFile rules = LoadRules(DataFilesOf(options.common).rules, files);
    if (rules.rules.rules.empty()) std::printf("No rules in %s.\n", kRulesFileName);
    int32_t number = 0;
    for (const NameRule& rule : rules.rules.rules) {
        std::printf("%3d  %s\n", ++number, FormatRule(rule).c_str());
    }
    for (const RuleProblem& problem : rules.problems) {
        std::printf("Line %d of %s is no rule (%s); it is left out.\n", problem.line, kRulesFileName,
                    problem.text.c_str());
    }
}

// Adds the rule at the end of the file, unless the same rule is there.
void AddRule(const CommonOptions& common, const NameRule& rule, bool dryRun, const char* afterwards) {
    RequireFolder(common);
    DiskFileSystem files;
    const DataFiles data = DataFilesOf(common);
    const FileLock lock = LockForWriting(data.statistics, "no rule was added");
    const RulesFileChange change = AddRuleToFile(data.rules, rule, dryRun, files);
    if (!change.changed) {
        std::printf("Rule %d is already %s; nothing was changed.\n", change.number, change.text.c_str());
    } else if (dryRun) {
        std::printf("Would add rule %d: %s; nothing was written.\n%s", change.number, change.text.c_str(), afterwards);
    } else {
        std::printf("Added rule %d: %s\n%s", change.number, change.text.c_str(), afterwards);
    }
}

void RunAdd(const RulesOptions& options) {
    std::string line;
    for (const std::string& word : options.words) line += (line.empty() ? "" : " ") + word;
    std::string problem;
    const std::optional<NameRule> rule = ParseRuleLine(line, problem);
    if (!rule) {
        throw CLI::ValidationError("RULE", problem.empty() ? std::string("a rule is needed") : problem);
    }
    AddRule(options.common, *rule, options.dryRun,
            "It applies to plays counted from now on; the plays counted so far keep their names.\n");
}

void RunRemove(const RulesOptions& options) {
    RequireFolder(options.common);
    DiskFileSystem files;
    const DataFiles data = DataFilesOf(options.common);
    const FileLock lock = LockForWriting(data.statistics, "no rule was removed");
    const RulesFileChange change = RemoveRuleFromFile(data.rules, options.number, options.dryRun, files);
    if (options.dryRun) {
        std::printf("Would remove rule %d: %s; nothing was written.\n", change.number, change.text.c_str());
    } else {
        std::printf("Removed rule %d: %s\n", change.number, change.text.c_str());
    }
}

void RunExclude(const ExcludeOptions& options) {
    NameRule rule;
    const int given = !options.artist.empty() + !options.album.empty() + !options.title.empty();
    if (given == 0) throw CLI::ValidationError("exclude", "give --artist, --album or --title");
    if (!options.title.empty() && given > 1) {
        throw CLI::ValidationError("exclude", "--title goes alone (--artist goes with --album only)");
    }
    if (!options.title.empty()) {
        rule.kind = RuleKind::ExcludeTitle;
        rule.title = NameFromUtf8(options.title);
    } else if (!options.album.empty()) {
        rule.kind = RuleKind::ExcludeAlbum;
        rule.album = NameFromUtf8(options.album);
        rule.byArtist = !options.artist.empty();
        rule.artist = NameFromUtf8(options.artist);
    } else {
        rule.kind = RuleKind::ExcludeArtist;
        rule.artist = NameFromUtf8(options.artist);
    }
    // The rule as the file will read it back (the same checks as a typed rule).
    std::string problem;
    if (!ParseRuleLine(FormatRule(rule), problem)) throw CLI::ValidationError("exclude", problem);
    AddRule(options.common, rule, options.dryRun,
            "Such plays are not counted from now on; the plays counted so far stay in the statistics.\n");
}

}  // namespace

void RegisterRulesCommands(CLI::App& app) {
    auto options = std::make_shared<RulesOptions>();
    CLI::App* rules = app.add_subcommand(
        "rules",
        "List the rules of rules.txt for the names of new plays (renames, endings cut off, presets, plays "
        "never counted), add one or remove one. Rules apply to plays counted from then on: by the tray "
        "programs, record and import. One rule a line, e.g. artist \"Beatles\" = \"The Beatles\", "
        "preset remastered|explicit|deluxe, exclude title \"*lullaby*\"; the whole syntax is in the manual "
        "page (RULES)");
    AddCommonOptions(*rules, options->common);
    rules->require_subcommand(0, 1);
    CLI::App* list = rules->add_subcommand("list", "List the rules, numbered (the default)");
    AddCommonOptions(*list, options->common);
    list->callback([options] { RunList(*options); });
    CLI::App* add = rules->add_subcommand(
        "add", "Add a rule at the end, e.g. 'artist \"Beatles\" = \"The Beatles\"' or 'preset remastered'");
    AddCommonOptions(*add, options->common);
    add->add_flag("--dry-run", options->dryRun, "Say what would change and write nothing");
    add->add_option("RULE", options->words, "The rule, as a line of rules.txt")->required();
    add->callback([options] { RunAdd(*options); });
    CLI::App* remove = rules->add_subcommand("remove", "Remove the rule of that number (as `rules list` numbers them)");
    AddCommonOptions(*remove, options->common);
    remove->add_flag("--dry-run", options->dryRun, "Say what would change and write nothing");
    remove->add_option("N", options->number, "The rule's number")->required();
    remove->callback([options] { RunRemove(*options); });
    rules->callback([options, rules] {
        if (rules->get_subcommands().empty()) RunList(*options);
    });

    auto exclude = std::make_shared<ExcludeOptions>();
    CLI::App* excludeCommand = app.add_subcommand(
        "exclude",
        "Never count plays of an artist, an album or titles matching a pattern (* for any run of characters): "
        "adds an exclude rule to rules.txt. From now on only: the plays counted so far stay in the statistics");
    AddCommonOptions(*excludeCommand, exclude->common);
    excludeCommand->add_option("--artist", exclude->artist, "The artist (with --album: the album's artist)");
    excludeCommand->add_option("--album", exclude->album, "The album");
    excludeCommand->add_option("--title", exclude->title, "The title, e.g. '*lullaby*'");
    excludeCommand->add_flag("--dry-run", exclude->dryRun, "Say what would change and write nothing");
    excludeCommand->callback([exclude] { RunExclude(*exclude); });
}

}  // namespace spintallies::cli
