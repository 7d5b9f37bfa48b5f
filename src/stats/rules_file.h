// The rules file (rules.txt in the data folder): the rules of
// stats/name_rules.h as text a person can read and write, one rule a line in
// UTF-8. A line is blank, a comment ("#" first), or a rule:
//
//   artist "Beatles" = "The Beatles"
//   album "Abbey Road (Remastered)" = "Abbey Road"
//   album "Greatest Hits" by "Queen" = "Greatest Hits I"
//   song "Beatles" "Let It Be" "" = "The Beatles" "Let It Be" "Let It Be"
//   strip title " - Live*"
//   strip album " (*Anniversary*)"
//   preset remastered        (also: preset explicit, preset deluxe)
//   exclude artist "Baby Shark*"
//   exclude album "Lullabies*" by "*"
//   exclude title "*lullaby*"
//
// Names stand in double quotes; inside them \" is a quote and \\ a backslash
// (any other backslash is itself). In the patterns of strip and exclude, "*"
// stands for any run of characters (stats/name_pattern.h). Keywords may be in
// any letter case. Reading never throws: a line that is no rule is reported
// with its number and why, and the other lines still count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "core/file_stamp.h"
#include "stats/name_rules.h"

namespace spintallies {

// A line of the rules file that is no rule.
struct RuleProblem {
    int32_t line = 0;  // from 1
    std::string text;  // why ("a quote is not closed")
};

struct RulesFile {
    NameRules rules;                    // each with its line
    std::vector<RuleProblem> problems;  // in line order
};

// The rules of the file's bytes (a UTF-8 mark at the start and CR LF line
// ends allowed).
RulesFile ParseRules(std::string_view bytes);

// One line as a rule; none (and `problem` set) when it is no rule, none (and
// `problem` empty) when it is blank or a comment.
std::optional<NameRule> ParseRuleLine(std::string_view line, std::string& problem);

// The rule as the file writes it (UTF-8, ParseRuleLine reads it back the same).
std::string FormatRule(const NameRule& rule);

// A name (UTF-8) in double quotes, with \" and \\ inside.
std::string QuotedName(std::string_view utf8);

// The rules file at `path`: none when there is none. Throws SpinTalliesError
// (Io) naming it when it cannot be read.
RulesFile LoadRules(const std::string& path, FileSystem& files);

// A change of the rules file: what AddRuleToFile and RemoveRuleFromFile did
// (or, on a dry run, would do).
struct RulesFileChange {
    bool changed = false;  // false: the same rule stood in the file already (an addition)
    int32_t number = 0;    // the rule's number among the file's rules, from 1
    std::string text;      // the rule as the file writes it (FormatRule)
};

// Adds `rule` as the last line of the rules file at `path` (a new file begins
// with a comment saying what it is), unless the same rule is in it already;
// the other lines stay as they are. With `dryRun`, writes nothing. The caller
// holds the lock of local.dat: the rules file is changed only under it.
// Throws SpinTalliesError (Io) naming the file when it cannot be read or
// replaced.
RulesFileChange AddRuleToFile(const std::string& path, const NameRule& rule, bool dryRun, FileSystem& files);

// Removes the rule numbered `number` (from 1, in the file's order), leaving
// every other line as it is; on the same terms. Throws SpinTalliesError (Io)
// naming the file when it has no rule of that number.
RulesFileChange RemoveRuleFromFile(const std::string& path, int32_t number, bool dryRun, FileSystem& files);

// The rules as a program last read them, with the file's stamp, so that a
// change by another program is taken in cheaply.
struct RulesOnDisk {
    RulesFile file;
    FileStamp stamp;
    bool read = false;  // the file has been looked at
};

// Reads the rules file again when it is not the one last read (its stamp,
// FileUnchanged, core/file_io.h); true when it was read. A file that cannot be
// read leaves the rules as they were, to be tried again at the next call.
bool KeepRulesCurrent(RulesOnDisk& rules, const std::string& path, FileSystem& files);

}  // namespace spintallies
