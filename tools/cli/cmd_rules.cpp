// rules, exclude and rename: the rules of rules.txt for the names of new
// plays, listed, added and removed, and the names of the history counted so
// far changed. The rules file is changed under the lock of local.dat and
// replaced whole; its comments and other lines stay as they are.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/file_lock.h"
#include "core/name_storage.h"
#include "app/name_edit.h"
#include "stats/history_edit.h"
#include "stats/name_rules.h"
#include "stats/statistics_store.h"
#include "stats/rules_file.h"

namespace spintallies::cli {

namespace {

// Turns command-line options into name rules and applies them in two places: the rules file, for
// plays still to come, and the history already counted. Listing only reads; adding and removing go
// through the rules file under the statistics file's lock. Exclude and rename build a rule from
// separate options, check it by formatting and parsing it, and then share the same two helpers,
// one for the history and one for the rules file. Where both are asked for, the history comes
// first, so a failed edit stops the command before a rule is added. Dry runs follow the same path
// but only report.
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
    bool history = false;  // also take the plays counted so far out
    bool dryRun = false;
};

struct RenameOptions {
    CommonOptions common;
    std::optional<std::string> artist, album, title;  // what is renamed
    std::optional<std::string> to, toArtist, toAlbum;  // what it becomes
    bool keep = false;  // also keep it as a rule for new plays
    bool dryRun = false;
};

// Waits up to kCommandLockWait. On failure the error keeps its kind and file and gains the
// outcome, so the user reads both why it failed and that nothing was done. Keep the result in a
// named variable for as long as the file work lasts.
FileLock LockForWriting(const std::string& path, const std::string& outcome) {
    try {
        return LockDataFile(path, kCommandLockWait);
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; " + outcome);
    }
}

// Renames or takes out songs across the history counted so far, in local.dat
// and the journal, and says what it did (or, on a dry run, would do).
void EditHistory(const CommonOptions& common, const NameRule& rule, bool dryRun) {
    const SerialDay today = ResolveToday(common);
    RequireFolder(common);
    DiskFileSystem files;
    StatisticsStore store;
    // The dry run plans against a loaded table and leaves before the saving call, yet prints the
    // same summary as a real run.
    if (dryRun) {
        OpenStatistics(store, DataFilesOf(common).statistics, today, files);
        const HistoryEditPlan plan = PlanHistoryEdit(store.table, rule);
        std::printf("%s Nothing was written.\n", NameEditSummary(rule, plan).c_str());
        return;
    }
    // Read under the lock, once: a store that knows nothing of the file yet.
    store.disk.path = DataFilesOf(common).statistics;
    try {
        // The lock wait is passed along because no lock is held here. AddRule takes its own later,
        // so the history edit and the rule are two separate steps under two separate locks.
        const HistoryEditPlan plan = EditHistoryAndSave(store, rule, today, files, kCommandLockWait, "spintallies-cli");
        std::printf("%s\n", NameEditSummary(rule, plan).c_str());
    } catch (const SpinTalliesError& e) {
        throw SpinTalliesError(e.kind, e.file, e.problem + "; the history was not changed");
    }
}

void RunList(const RulesOptions& options) {
    RequireFolder(options.common);
    DiskFileSystem files;
    const RulesFile rules = LoadRules(DataFilesOf(options.common).rules, files);
    if (rules.rules.rules.empty()) std::printf("No rules in %s.\n", kRulesFileName);
    int32_t number = 0;
    for (const NameRule& rule : rules.rules.rules) {
        // Numbers start at 1 and count the rules that could be read, not the lines of the file: a
        // bad line between two rules leaves them as 1 and 2. This is the number that `rules
        // remove` expects.
        std::printf("%3d  %s\n", ++number, FormatRule(rule).c_str());
    }
    // Bad lines are reported even when no rule was found, so a file of nothing but mistakes does
    // not look merely empty.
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
    // Taken on a dry run too. The search for an equal rule and the write happen under one hold, so
    // two commands adding at once cannot both miss the other's rule.
    const FileLock lock = LockForWriting(data.statistics, "no rule was added");
    const RulesFileChange change = AddRuleToFile(data.rules, rule, dryRun, files);
    // Tested before dryRun, so a dry run also tells of a rule that is already there, with its
    // existing number, instead of promising to add it.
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
    // The shell may have split the rule, so the words are joined again with single spaces: artist,
    // "A", = and "B" become artist "A" = "B". While the line is still empty no space is put in
    // front.
    for (const std::string& word : options.words) line += (line.empty() ? "" : " ") + word;
    std::string problem;
    const std::optional<NameRule> rule = ParseRuleLine(line, problem);
    // Text can fail to be a rule without any problem being named; the general message stands in
    // then, so the error is not blank.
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
    // Held from the lookup to the rewrite, so another command under the same lock cannot shift the
    // numbers in between. Later rules move up after a removal: with rule 2 of 3 gone, the old 3 is
    // listed as 2. To remove several by number, start with the highest.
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
    // Each test counts as 0 or 1. Artist with album gives 2 and is allowed; title with either of
    // them also gives 2 and is refused below.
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
        // Tells an album by one artist from an album of that name by anyone; without --artist the
        // artist name stays empty and this is false.
        rule.byArtist = !options.artist.empty();
        rule.artist = NameFromUtf8(options.artist);
    } else {
        rule.kind = RuleKind::ExcludeArtist;
        rule.artist = NameFromUtf8(options.artist);
    }
    // The rule as the file will read it back (the same checks as a typed rule).
    std::string problem;
    // A name that the rule syntax cannot carry is refused here, before the history or the rules
    // file is touched.
    if (!ParseRuleLine(FormatRule(rule), problem)) throw CLI::ValidationError("exclude", problem);
    // Comes before the rule is added: if the edit throws, no rule is written either.
    if (options.history) EditHistory(options.common, rule, options.dryRun);
    AddRule(options.common, rule, options.dryRun,
            options.history ? "Such plays are not counted from now on.\n"
                            : "Such plays are not counted from now on; the plays counted so far stay in the "
                              "statistics.\n");
}

// The rule a rename's options ask for: a song (--title, with --artist and
// --album), an album (--album, with --artist for one artist's) or an artist.
NameRule RenameRule(const RenameOptions& options) {
    NameRule rule;
    // An option that was not given becomes an empty name, the same as one given as "". Where the
    // difference matters, the optional itself has to be tested.
    const auto name = [](const std::optional<std::string>& text) { return NameFromUtf8(text.value_or("")); };
    // The parser only demands that --to is present; --to "" gets past it and is caught here.
    if (!options.to || options.to->empty()) throw CLI::ValidationError("rename", "--to gives the new name");
    // The title is tested first because a song rename may carry --artist and --album as well, and
    // the later branches would take those for an album or artist rename.
    if (options.title) {
        if (!options.artist) throw CLI::ValidationError("rename", "--title goes with --artist (and --album, if any)");
        rule.kind = RuleKind::RenameSong;
        rule.artist = name(options.artist);
        rule.title = name(options.title);
        rule.album = name(options.album);
        rule.newTitle = name(options.to);
        // What is not renamed keeps its old value: artist A, title X and --to Y give artist A,
        // title Y and the album as it was. Presence decides, not content, so --to-album "" sets an
        // empty album.
        rule.newArtist = options.toArtist ? name(options.toArtist) : rule.artist;
        rule.newAlbum = options.toAlbum ? name(options.toAlbum) : rule.album;
    } else if (options.toArtist || options.toAlbum) {
        // Refused rather than ignored: without a title these two options would have no effect on
        // the rule built below.
        throw CLI::ValidationError("rename", "--to-artist and --to-album rename a song (--title)");
    } else if (options.album) {
        rule.kind = RuleKind::RenameAlbum;
        rule.album = name(options.album);
        rule.byArtist = options.artist.has_value();
        rule.artist = name(options.artist);
        rule.newAlbum = name(options.to);
    } else if (options.artist) {
        rule.kind = RuleKind::RenameArtist;
        rule.artist = name(options.artist);
        rule.newArtist = name(options.to);
    } else {
        throw CLI::ValidationError("rename", "give --artist, --album or --title with --artist");
    }
    std::string problem;
    // Checked before the rule is returned, so RunRename changes no history with a rule that the
    // file could not hold.
    if (!ParseRuleLine(FormatRule(rule), problem)) throw CLI::ValidationError("rename", problem);
    return rule;
}

void RunRename(const RenameOptions& options) {
    const NameRule rule = RenameRule(options);
    // A rename always works on the history; the rules file is touched only with --keep, and only
    // once this call has returned without an error.
    EditHistory(options.common, rule, options.dryRun);
    if (options.keep) {
        AddRule(options.common, rule, options.dryRun, "New plays are counted under the new names.\n");
    }
}

}  // namespace

void RegisterRulesCommands(CLI::App& app) {
    // One object serves `rules` and its three subcommands, so a common option lands in the same
    // place whether it stands before or after the subcommand's name.
    auto options = std::make_shared<RulesOptions>();
    CLI::App* rules = app.add_subcommand(
        "rules",
        "List the rules of rules.txt for the names of new plays (renames, endings cut off, presets, plays "
        "never counted), add one or remove one. Rules apply to plays counted from then on: by the tray "
        "programs, record and import. One rule a line, e.g. artist \"Beatles\" = \"The Beatles\", "
        "preset remastered|explicit|deluxe, exclude title \"*lullaby*\"; the whole syntax is in the manual "
        "page (RULES)");
    AddCommonOptions(*rules, options->common);
    // None is allowed, for the plain listing; two in one call are not.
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
    // The parent's callback runs as well when a subcommand was given. Without this test `rules
    // list` would print twice, and add and remove would be followed by a listing.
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
    excludeCommand->add_flag("--history", exclude->history,
                             "Also take the plays counted so far out of local.dat and the journal");
    excludeCommand->add_flag("--dry-run", exclude->dryRun, "Say what would change and write nothing");
    excludeCommand->callback([exclude] { RunExclude(*exclude); });

    // The name options here are std::optional, unlike those of exclude, so that --album "" (a song
    // without an album) can be told from no --album at all.
    auto rename = std::make_shared<RenameOptions>();
    CLI::App* renameCommand = app.add_subcommand(
        "rename",
        "Rename an artist, an album (of one artist with --artist) or a song (--title with --artist and --album) "
        "across the whole history: every week, month and total of local.dat and the journal's plays. Songs the "
        "new names make one song are merged. Names are compared without regard to letter case");
    AddCommonOptions(*renameCommand, rename->common);
    renameCommand->add_option("--artist", rename->artist, "The artist (with --album or --title: whose)");
    renameCommand->add_option("--album", rename->album, "The album (\"\" for none, with --title)");
    renameCommand->add_option("--title", rename->title, "The song's title");
    renameCommand->add_option("--to", rename->to, "The new name (of the artist, the album or the title)")->required();
    renameCommand->add_option("--to-artist", rename->toArtist, "A song's new artist");
    renameCommand->add_option("--to-album", rename->toAlbum, "A song's new album");
    renameCommand->add_flag("--keep", rename->keep, "Also add the rename to rules.txt, for plays counted from now on");
    renameCommand->add_flag("--dry-run", rename->dryRun, "Say what would change and write nothing");
    renameCommand->callback([rename] { RunRename(*rename); });
}

}  // namespace spintallies::cli
