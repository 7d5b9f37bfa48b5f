/*
 * Turns lines of text into name rules and back, and edits the rules file one line at a time. A
 * line is cut into tokens, a Reader takes them in order, and the finished rule goes through
 * PrepareRule. A line that fails is noted as a problem while the rules around it still load.
 * FormatRule writes the one standard form of a rule, by which adding finds duplicates. Names are
 * UTF-8 in the file and in tokens, and are converted to their stored form when they enter a rule.
 */
#include "stats/rules_file.h"

#include <array>

#include "core/errors.h"
#include "core/name_storage.h"
#include "core/text.h"

namespace spintallies {

namespace {

// A piece of a rule line.
struct Token {
    // A quoted text is a Name even when it spells a keyword, so an album called "by" is not taken
    // for the word by.
    enum Kind { Word, Name, Equals } kind = Word;
    std::string text;  // a keyword (lower case), or a name (UTF-8, unquoted)
};

// The carriage return counts as a space, so lines ending in CR LF read like the others.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line's tokens; false (and `problem` set) when it cannot be cut into them.
bool Tokenise(std::string_view line, std::vector<Token>& tokens, std::string& problem) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (IsSpace(c)) {
            ++i;
        } else if (c == '#') {
            break;  // a comment to the end of the line
        } else if (c == '=') {
            tokens.push_back(Token{Token::Equals, "="});
            ++i;
        } else if (c == '"') {
            // Inside quotes the signs = and # are plain characters of the name.
            std::string name;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash; before anything else it
                // stands for itself, so "a\b" keeps all three characters. A name ending in a
                // backslash must have it doubled, or the closing quote is taken into the name.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    name += line[i++];
                } else {
                    name += d;
                }
            }
            if (!closed) {
                problem = "a quote is not closed";
                return false;
            }
            tokens.push_back(Token{Token::Name, std::move(name)});
        } else {
            // The first character is none of those that stop the loop, so at least one is taken
            // and the outer loop moves on. Spaces are needed only between bare words: artist
            // "A"="B" gives four tokens.
            const size_t start = i;
            while (i < line.size() && !IsSpace(line[i]) && line[i] != '"' && line[i] != '=' && line[i] != '#') ++i;
            // Keywords may be written in any case; quoted names keep theirs.
            tokens.push_back(Token{Token::Word, LowerCase8(line.substr(start, i - start))});
        }
    }
    return true;
}

// Reads tokens in turn, saying what was wanted where the line goes wrong.
struct Reader {
    // A reference, so the token list must outlive the reader.
    const std::vector<Token>& tokens;
    size_t at = 0;
    std::string problem;

    // The first problem is kept, and the false result lets a reading method return the call
    // directly.
    bool Fail(const std::string& why) {
        if (problem.empty()) problem = why;
        return false;
    }
    // The position moves on only when the token fits; after a failure it still points at the one
    // that did not.
    bool Name(std::string& out, const char* what) {
        if (at >= tokens.size() || tokens[at].kind != Token::Name) {
            return Fail(std::string("expected ") + what + " in double quotes");
        }
        out = tokens[at++].text;
        return true;
    }
    bool Equals() {
        if (at >= tokens.size() || tokens[at].kind != Token::Equals) return Fail("expected \"=\"");
        ++at;
        return true;
    }
    // Only looks ahead: a caller that accepts the word must step past it itself.
    bool NextIsWord(const char* word) const {
        return at < tokens.size() && tokens[at].kind == Token::Word && tokens[at].text == word;
    }
    bool Word(std::string& out, const char* what) {
        if (at >= tokens.size() || tokens[at].kind != Token::Word) return Fail(std::string("expected ") + what);
        out = tokens[at++].text;
        return true;
    }
    // Tokens left over make the line fail, so a mistyped ending is reported and not silently
    // dropped.
    bool End() {
        if (at < tokens.size()) {
            return Fail("unexpected " + (tokens[at].kind == Token::Name ? "\"" + tokens[at].text + "\""
                                                                         : tokens[at].text) +
                        " at the end");
        }
        return true;
    }
};

// For names a rule looks for; these do not pass through RecordableText as the new names do.
std::string Stored(const std::string& utf8) { return NameFromUtf8(utf8); }
// A name a play is counted under: as the song table records it.
std::string NewName(const std::string& utf8) { return RecordableText(NameFromUtf8(utf8)); }

// Used for the test alone: a name with spaces around it is stored with them.
bool Blank(const std::string& utf8) { return TrimSpaces(utf8).empty(); }

// The first word picks the form of the line. Fields that a form does not use keep their defaults,
// and a rule is returned only after its last token has been read.
std::optional<NameRule> ParseTokens(const std::vector<Token>& tokens, std::string& problem) {
    Reader r{tokens, 0, {}};
    NameRule rule;
    std::string keyword;
    // Copies the reader's problem out, so it must be called after the step that failed.
    const auto failed = [&]() -> std::optional<NameRule> {
        problem = r.problem;
        return std::nullopt;
    };
    if (!r.Word(keyword, "a rule: artist, album, song, strip, preset or exclude")) return failed();
    std::string a, b, c, x, y, z;
    if (keyword == "artist") {
        rule.kind = RuleKind::RenameArtist;
        // The chain stops at the first piece that does not fit, so the calls must stand in the
        // order of the pieces on the line.
        if (!r.Name(a, "the artist to rename") || !r.Equals() || !r.Name(x, "the new artist") || !r.End()) {
            return failed();
        }
        // The comma makes Fail run first, so that failed finds the problem already set.
        if (Blank(a) || Blank(x)) return r.Fail("an artist must name something"), failed();
        rule.artist = Stored(a);
        rule.newArtist = NewName(x);
    } else if (keyword == "album") {
        rule.kind = RuleKind::RenameAlbum;
        if (!r.Name(a, "the album to rename")) return failed();
        if (r.NextIsWord("by")) {
            ++r.at;
            if (!r.Name(b, "the album's artist")) return failed();
            // Records that an artist was given; without it the rule's artist is left empty and
            // FormatRule writes no "by".
            rule.byArtist = true;
            rule.artist = Stored(b);
        }
        if (!r.Equals() || !r.Name(x, "the new album") || !r.End()) return failed();
        // The new album may be blank, unlike a new artist.
        if (Blank(a)) return r.Fail("the album to rename must name something"), failed();
        rule.album = Stored(a);
        rule.newAlbum = NewName(x);
    } else if (keyword == "song") {
        rule.kind = RuleKind::RenameSong;
        if (!r.Name(a, "the song's artist") || !r.Name(b, "the song's title") ||
            !r.Name(c, "the song's album (\"\" for none)") || !r.Equals() || !r.Name(x, "the new artist") ||
            !r.Name(y, "the new title") || !r.Name(z, "the new album (\"\" for none)") || !r.End()) {
            return failed();
        }
        // Both albums are left out of this test, because "" is how a song without an album is
        // written.
        if (Blank(a) || Blank(b) || Blank(x) || Blank(y)) {
            return r.Fail("a song's artist and title must name something"), failed();
        }
        rule.artist = Stored(a);
        rule.title = Stored(b);
        rule.album = Stored(c);
        rule.newArtist = NewName(x);
        rule.newTitle = NewName(y);
        rule.newAlbum = NewName(z);
    } else if (keyword == "strip") {
        std::string what;
        if (!r.Word(what, "title or album after strip")) return failed();
        if (what != "title" && what != "album") return r.Fail("expected title or album after strip"), failed();
        if (!r.Name(a, "the ending to cut off") || !r.End()) return failed();
        // Spaces are trimmed for the test, so " * " is refused too, while "* live" is accepted.
        if (Blank(a) || TrimSpaces(a) == "*") return r.Fail("the ending must name something besides \"*\""), failed();
        rule.kind = what == "title" ? RuleKind::StripTitle : RuleKind::StripAlbum;
        (what == "title" ? rule.title : rule.album) = Stored(a);
    } else if (keyword == "preset") {
        std::string name;
        if (!r.Word(name, "a preset's name: remastered, explicit or deluxe")) return failed();
        bool known = false;
        // Each number below the count is cast to a preset, so the presets must be numbered from 0
        // without gaps. The words come from PresetWord, which FormatRule uses as well.
        for (size_t p = 0; p < kNamePresetCount; ++p) {
            if (name == PresetWord(static_cast<NamePreset>(p))) {
                rule.preset = static_cast<NamePreset>(p);
                known = true;
            }
        }
        if (!known) return r.Fail("no preset \"" + name + "\": remastered, explicit or deluxe"), failed();
        if (!r.End()) return failed();
        rule.kind = RuleKind::Preset;
    } else if (keyword == "exclude") {
        std::string what;
        if (!r.Word(what, "artist, album or title after exclude")) return failed();
        // The pattern is read before the word is checked, so exclude genre with nothing after it
        // complains of the missing pattern first.
        if (!r.Name(a, "the pattern of names not to count")) return failed();
        if (Blank(a)) return r.Fail("the pattern must name something"), failed();
        if (what == "artist") {
            rule.kind = RuleKind::ExcludeArtist;
            rule.artist = Stored(a);
        } else if (what == "title") {
            rule.kind = RuleKind::ExcludeTitle;
            rule.title = Stored(a);
        } else if (what == "album") {
            rule.kind = RuleKind::ExcludeAlbum;
            rule.album = Stored(a);
            // Only an album takes "by" here; after an artist or title it is left over and End
            // reports it.
            if (r.NextIsWord("by")) {
                ++r.at;
                if (!r.Name(b, "the album's artist")) return failed();
                rule.byArtist = true;
                rule.artist = Stored(b);
            }
        } else {
            return r.Fail("expected artist, album or title after exclude"), failed();
        }
        if (!r.End()) return failed();
    } else {
        return r.Fail("no rule \"" + keyword + "\": artist, album, song, strip, preset or exclude"), failed();
    }
    // Comes last, when the rule's fields are all filled in.
    PrepareRule(rule);
    return rule;
}

std::string Q(const std::string& stored) { return QuotedName(NameToUtf8(stored)); }

}  // namespace

// Escapes the two characters that Tokenise unescapes, so a quoted name reads back as it was: say
// "hi" is written "say \"hi\"".
std::string QuotedName(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::optional<NameRule> ParseRuleLine(std::string_view line, std::string& problem) {
    // Cleared first because an empty result has two meanings: with no problem the line was blank
    // or a comment, with one it was wrong. ParseRules tells them apart by this.
    problem.clear();
    std::vector<Token> tokens;
    if (!Tokenise(line, tokens, problem)) return std::nullopt;
    if (tokens.empty()) return std::nullopt;
    return ParseTokens(tokens, problem);
}

// The result must be a line that ParseRuleLine accepts, since AddRuleToFile writes it to the file.
// Spacing, keyword case and comments of the original line are not in it.
std::string FormatRule(const NameRule& rule) {
    switch (rule.kind) {
    case RuleKind::RenameArtist: return "artist " + Q(rule.artist) + " = " + Q(rule.newArtist);
    case RuleKind::RenameAlbum:
        return "album " + Q(rule.album) + (rule.byArtist ? " by " + Q(rule.artist) : "") + " = " + Q(rule.newAlbum);
    case RuleKind::RenameSong:
        return "song " + Q(rule.artist) + " " + Q(rule.title) + " " + Q(rule.album) + " = " + Q(rule.newArtist) + " " +
               Q(rule.newTitle) + " " + Q(rule.newAlbum);
    case RuleKind::StripTitle: return "strip title " + Q(rule.title);
    case RuleKind::StripAlbum: return "strip album " + Q(rule.album);
    case RuleKind::Preset: return std::string("preset ") + PresetWord(rule.preset);
    case RuleKind::ExcludeArtist: return "exclude artist " + Q(rule.artist);
    case RuleKind::ExcludeAlbum:
        return "exclude album " + Q(rule.album) + (rule.byArtist ? " by " + Q(rule.artist) : "");
    case RuleKind::ExcludeTitle: return "exclude title " + Q(rule.title);
    }
    return "";
}

RulesFile ParseRules(std::string_view bytes) {
    RulesFile out;
    // A byte order mark left in place would be read as part of the first word and spoil the first
    // line.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    int32_t number = 0;
    std::string problem;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        // A last line without a line feed is still read, and a closing line feed does not add an
        // empty line.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Blank, comment and faulty lines count too, so the number fits the file as an editor
        // shows it.
        ++number;
        std::optional<NameRule> rule = ParseRuleLine(line, problem);
        if (rule) {
            rule->line = number;
            out.rules.rules.push_back(std::move(*rule));
        } else if (!problem.empty()) {
            out.problems.push_back(RuleProblem{number, problem});
        }
    }
    return out;
}

RulesFile LoadRules(const std::string& path, FileSystem& files) {
    // A missing file means no rules and is not an error.
    if (!files.Exists(path)) return {};
    return ParseRules(files.ReadAll(path));
}

namespace {

// What a new rules file starts with.
constexpr const char* kRulesFileHead =
    "# SpinTallies rules for the names of plays, one rule a line.\n"
    "# See the manual page (man spintallies-cli, RULES) or the README.\n";

std::string ReadRulesBytes(const std::string& path, FileSystem& files) {
    return files.Exists(path) ? files.ReadAll(path) : std::string();
}

}  // namespace

RulesFileChange AddRuleToFile(const std::string& path, const NameRule& rule, bool dryRun, FileSystem& files) {
    RulesFileChange change;
    change.text = FormatRule(rule);
    std::string bytes = ReadRulesBytes(path, files);
    const RulesFile rules = ParseRules(bytes);
    int32_t number = 0;
    for (const NameRule& there : rules.rules.rules) {
        // Counts rules and not lines: with two comment lines above it, the first rule is still
        // number 1.
        ++number;
        // Comparing the standard text finds a rule again even when its line is spaced differently
        // or carries a comment.
        if (FormatRule(there) == change.text) {
            change.number = number;
            return change;
        }
    }
    change.changed = true;
    change.number = static_cast<int32_t>(rules.rules.rules.size()) + 1;
    // Placed after the text and number are worked out, so a dry run reports what a real one would.
    if (dryRun) return change;
    if (bytes.empty()) bytes = kRulesFileHead;
    // Without this the new rule would be joined to an unfinished last line. The head put into an
    // empty text above makes sure there is a last byte to look at.
    if (bytes.back() != '\n') bytes += '\n';
    bytes += change.text + "\n";
    files.ReplaceWhole(path, bytes);
    return change;
}

RulesFileChange RemoveRuleFromFile(const std::string& path, int32_t number, bool dryRun, FileSystem& files) {
    const std::string bytes = ReadRulesBytes(path, files);
    const RulesFile rules = ParseRules(bytes);
    const auto count = static_cast<int32_t>(rules.rules.rules.size());
    if (number < 1 || number > count) {
        throw SpinTalliesError(ErrorKind::Io, kRulesFileName,
                               "has no rule " + std::to_string(number) +
                                   (count == 0 ? " (it has none)" : " (it has " + std::to_string(count) + ")") +
                                   "; nothing was removed");
    }
    // Refers into the parsed rules, whose line number is needed again below.
    const NameRule& rule = rules.rules.rules[static_cast<size_t>(number - 1)];
    RulesFileChange change{true, number, FormatRule(rule)};
    if (dryRun) return change;
    // Every line but the rule's, as it was.
    std::string kept;
    int32_t line = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (++line != rule.line) kept.append(bytes, at, next - at);
        at = next;
    }
    files.ReplaceWhole(path, kept);
    return change;
}

bool KeepRulesCurrent(RulesOnDisk& rules, const std::string& path, FileSystem& files) {
    if (rules.read && FileUnchanged(rules.stamp, path, files)) return false;
    try {
        // The stamp is taken before the bytes. The other way round, a write in between would pair
        // the old bytes with the stamp of the new file.
        FileStamp stamp = files.Stamp(path);
        std::string bytes;
        if (stamp.exists) bytes = files.ReadAll(path);
        stamp.content = ContentCheck(bytes);
        // Reached only after the reading has succeeded, so a failed read leaves the earlier rules
        // in force. A file that has been deleted gives an empty text and so clears them.
        rules.file = ParseRules(bytes);
        rules.stamp = stamp;
        rules.read = true;
        return true;
    } catch (const SpinTalliesError&) {
        // The caller gets the same answer as for an unchanged file. The old stamp is kept, so the
        // next call compares again and can retry.
        return false;
    }
}

}  // namespace spintallies
