// Shared pieces of the companion command line.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "core/clock.h"
#include "core/data_files.h"
#include "stats/rules_file.h"
#include "stats/song_table.h"

namespace spintallies::cli {

// Options every command takes.
struct CommonOptions {
    std::string folder = ".";  // the folder holding local.dat and prefs.dat
    std::string today;         // YYYY-MM-DD; empty: the system's local date
};

// Adds --folder and --today to a command.
void AddCommonOptions(CLI::App& command, CommonOptions& options);

// The date the run takes as today. A malformed --today is a usage error
// (CLI::ValidationError, exit 2).
SerialDay ResolveToday(const CommonOptions& options);

// The files of --folder.
DataFiles DataFilesOf(const CommonOptions& options);

// Throws SpinTalliesError ("no such folder") when --folder is none: a command
// says so before it looks for files in it.
void RequireFolder(const CommonOptions& options);

// The statistics of --folder as the tray program would start with them
// (LoadOrStartStatistics): local.dat brought up to `today`, or a fresh start
// when there is none. Writes nothing. A folder that does not exist is an error
// (SpinTalliesError, "no such folder"): a mistyped folder would otherwise show
// fresh, empty statistics.
void LoadFolderStatistics(const CommonOptions& options, SerialDay today, SongTable& table, Periods& periods);

// Tells on standard error of each line of rules.txt that is no rule (the
// others still apply).
void PrintRuleProblems(const std::vector<RuleProblem>& problems);

// Terminal columns of a character: two for the wide letters of East Asian
// scripts and for emoji, none for combining marks, one for the others.
size_t ColumnsOfCharacter(char32_t cp);

// The width in columns of the terminal standard output writes to; 0 when it
// writes to no terminal (a file, a pipe).
size_t TerminalColumns();

// Each file registers its commands; the callback of a command throws
// SpinTalliesError for a failure (exit 1) or CLI::Error for misuse (exit 2).
void RegisterStatsCommands(CLI::App& app);
void RegisterImportCommands(CLI::App& app);
void RegisterChartsCommand(CLI::App& app);
void RegisterIdentifyCommand(CLI::App& app);
void RegisterHistoryCommand(CLI::App& app);
void RegisterReportCommand(CLI::App& app);
void RegisterPlaysCommand(CLI::App& app);
void RegisterRulesCommands(CLI::App& app);
void RegisterSendCommand(CLI::App& app);

}  // namespace spintallies::cli
