// plays: the plays of the journal (plays.jsonl), newest first: the last ones,
// those of a range of days, of an artist, a title or an album; as a table, as
// JSON or as CSV. plays --remove takes one back, as the tray program does.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/play_text.h"
#include "app/plays_list.h"
#include "cli_common.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/text.h"
#include "import/csv.h"
#include "stats/statistics_store.h"

namespace spintallies::cli {

namespace {

// Lists the journal's plays or takes one of them back. The callback in RegisterPlaysCommand picks
// the path: with no id to remove, RunPlays builds a PlaysRequest, has ListPlays answer it and
// hands the list to the table, JSON or CSV printer; otherwise RunRemove opens the statistics and
// removes the play through RemovePlayAndSave. Warnings about journal lines go to the error stream,
// which leaves standard output to the listing. The table measures text in terminal columns and not
// in bytes, so that names in any script line up.
struct PlaysOptions {
    CommonOptions common;
    size_t last = 20;
    // Tells a typed --last 20 from the default of 20, which the number alone cannot; RunPlays
    // needs to know when a range of days is given.
    CLI::Option* lastOption = nullptr;
    std::string from, to;
    std::string artist, title, album;
    std::string format = "text";
    std::string remove;  // a play id: take that play back instead of listing
};

void Print(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); }

// The words used in JSON and CSV; the table takes its wording from PlaySourceText instead.
const char* SourceWord(PlaySource source) {
    switch (source) {
        case PlaySource::Player: return "player";
        case PlaySource::Record: return "record";
        case PlaySource::Import: return "import";
    }
    return "";
}

size_t ColumnsOfText(const std::string& utf8) {
    size_t columns = 0;
    // NextUtf8 moves i past the character it reads, hence the loop without a step of its own.
    for (size_t i = 0; i < utf8.size();) columns += ColumnsOfCharacter(NextUtf8(utf8, i));
    return columns;
}

// The text cut with "…" to at most `columns` terminal columns.
std::string CutText(const std::string& utf8, size_t columns) {
    if (ColumnsOfText(utf8) <= columns) return utf8;
    std::string out;
    size_t used = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextUtf8(utf8, i);
        // Cut to 5 columns, "abcdefg" keeps "abcd": at "e", 4 + 1 + 1 is more than 5. If the next
        // character is two columns wide, the result can end one column short, which printRow fills
        // with a space.
        if (used + ColumnsOfCharacter(cp) + 1 > columns) break;  // one column stays for the "…"
        used += ColumnsOfCharacter(cp);
        AppendUtf8(out, cp);
    }
    return out + "\xE2\x80\xA6";
}

// An aligned table; written to a terminal, the widest of the names is narrowed
// until a line fits.
void PrintTable(const std::vector<JournalPlay>& plays, size_t terminalColumns) {
    const std::vector<std::string> captions = {"Time", "Artist", "Title", "Album", "Listened", "Source", "Id"};
    // Runs parallel to the captions and to the cells of each row, so a new column has to be added
    // in all three. True marks a column that may be narrowed; the time, the listened time and the
    // id stay whole, and the id has to, since --remove wants all of it.
    const std::vector<bool> names = {false, true, true, true, false, true, false};
    std::vector<std::vector<std::string>> rows;
    for (const JournalPlay& play : plays) {
        rows.push_back({PlayTimeText(play), play.artist, play.title, play.album, ListenedText(play),
                        PlaySourceText(play), play.id});
    }
    std::vector<size_t> widths;
    // Bytes equal columns here because the captions are plain ASCII; the cells below are measured
    // properly.
    for (const std::string& caption : captions) widths.push_back(caption.size());
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], ColumnsOfText(row[c]));
    }
    // With 0 columns nothing is narrowed, and names are written in full.
    if (terminalColumns > 0) {
        size_t line = 0;
        for (size_t w : widths) line += w + 2;
        // Each column was counted with two spaces after it, but the last has none. Seven columns
        // whose widths add up to 100 make a line of 112.
        line -= 2;
        while (line > terminalColumns) {
            // One past the last index stands for "none found yet".
            size_t widest = widths.size();
            for (size_t c = 0; c < widths.size(); ++c) {
                // A name column stops shrinking at 8 columns, or at its caption's width if that is
                // larger. The strict comparison lets the leftmost win a tie.
                if (names[c] && widths[c] > std::max<size_t>(captions[c].size(), 8) &&
                    (widest == widths.size() || widths[c] > widths[widest])) {
                    widest = c;
                }
            }
            // No name can shrink further, so the table stays wider than the terminal. Without this
            // the loop would go on to index past the end of widths.
            if (widest == widths.size()) break;
            --widths[widest];
            --line;
        }
    }
    auto printRow = [&](const std::vector<std::string>& cells) {
        std::string out;
        for (size_t c = 0; c < cells.size(); ++c) {
            const std::string text = CutText(cells[c], widths[c]);
            if (c > 0) out += "  ";
            out += text;
            // The min keeps the unsigned subtraction from wrapping round if a text were wider than
            // its column.
            out.append(widths[c] - std::min(widths[c], ColumnsOfText(text)), ' ');
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        Print(out + "\n");
    };
    printRow(captions);
    for (const auto& row : rows) printRow(row);
}

// An absent number becomes null, so it stays distinct from a real 0.
nlohmann::ordered_json OptionalNumber(const std::optional<int64_t>& n) {
    return n ? nlohmann::ordered_json(*n) : nlohmann::ordered_json(nullptr);
}

void PrintJson(const PlaysList& list) {
    nlohmann::ordered_json out;
    out["began"] = list.began ? nlohmann::ordered_json(FormatIsoDate(*list.began)) : nlohmann::ordered_json(nullptr);
    // Set before the loop, so that an empty list prints [] and the key is there in any case.
    out["plays"] = nlohmann::ordered_json::array();
    for (const JournalPlay& play : list.plays) {
        nlohmann::ordered_json p;
        p["id"] = play.id;
        p["listened_at"] = OptionalNumber(play.listenedAt);
        p["day"] = FormatIsoDate(play.day);
        p["artist"] = play.artist;
        p["title"] = play.title;
        p["album"] = play.album;
        p["listened_ms"] = OptionalNumber(play.listenedMs);
        p["duration_ms"] = OptionalNumber(play.durationMs);
        p["player"] = play.player;
        p["source"] = SourceWord(play.source);
        p["file"] = play.file;
        p["format"] = play.format;
        out["plays"].push_back(std::move(p));
    }
    // Invalid UTF-8 in a name is written as the replacement character, where the default handler
    // would throw and lose the whole listing. The false leaves non-ASCII letters as they are
    // instead of escaping them.
    Print(out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void PrintCsv(const PlaysList& list) {
    // The order of these names has to match the fields vector below; nothing else ties the two
    // together.
    std::string out = "id,listened_at,day,artist,title,album,listened_ms,duration_ms,player,source,file,format\r\n";
    // An absent number gives an empty field and not 0.
    auto number = [](const std::optional<int64_t>& n) { return n ? ToDecimal(*n) : std::string(); };
    for (const JournalPlay& play : list.plays) {
        const std::vector<std::string> fields = {play.id,
                                                 number(play.listenedAt),
                                                 FormatIsoDate(play.day),
                                                 play.artist,
                                                 play.title,
                                                 play.album,
                                                 number(play.listenedMs),
                                                 number(play.durationMs),
                                                 play.player,
                                                 SourceWord(play.source),
                                                 play.file,
                                                 play.format};
        for (size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ',';
            out += CsvField(fields[f]);
        }
        out += "\r\n";
    }
    Print(out);
}

// The option's name is passed in only so that the error can say which of the two days was wrong.
SerialDay DayOption(const std::string& name, const std::string& text) {
    SerialDay day = 0;
    if (!ParseIsoDate(text, day)) throw CLI::ValidationError(name, "'" + text + "' " + IsoDateProblem(text));
    return day;
}

void RunPlays(const PlaysOptions& options) {
    RequireFolder(options.common);
    PlaysRequest request;
    request.folder = options.common.folder;
    if (!options.from.empty()) request.from = DayOption("--from", options.from);
    if (!options.to.empty()) request.to = DayOption("--to", options.to);
    // Equal days pass: they make a range of one day.
    if (request.from && request.to && *request.from > *request.to) {
        throw CLI::ValidationError("--from", "the range ends (" + options.to + ") before it begins (" +
                                                 options.from + ")");
    }
    // A range of days lists all its plays unless --last says otherwise.
    const bool range = request.from || request.to;
    // 0 means no limit. --from alone gives 0, --from with --last 5 gives 5, and neither gives 20.
    request.last = options.lastOption->count() > 0 ? options.last : range ? 0 : 20;
    request.artist = options.artist;
    request.title = options.title;
    request.album = options.album;

    DiskFileSystem files;
    const PlaysList list = ListPlays(request, files);
    for (const JournalProblem& problem : list.problems) {
        std::fprintf(stderr, "spintallies-cli: %s: line %lld %s; skipped\n", kJournalFileName,
                     static_cast<long long>(problem.line), problem.text.c_str());
    }
    // JSON and CSV return before the remarks further down, so their output stays readable by
    // programs; an empty list still gives a whole document or the header line.
    if (options.format == "json") {
        PrintJson(list);
        return;
    }
    if (options.format == "csv") {
        PrintCsv(list);
        return;
    }
    if (!list.journal) {
        Print("No plays yet: the journal of plays (plays.jsonl) begins when the first play is counted.\n");
        return;
    }
    // Tells an empty result caused by the filters from a journal without any plays that count.
    const bool filtered = range || !request.artist.empty() || !request.title.empty() || !request.album.empty();
    if (list.plays.empty()) {
        Print(filtered ? "No plays match.\n" : "The journal holds no plays that count yet.\n");
    } else {
        PrintTable(list.plays, TerminalColumns());
    }
    // Plays counted before the journal began are in the counts alone.
    const bool fewer = request.last > 0 && list.plays.size() < request.last;
    // The remark appears only if older plays could be missed: the list ran out before its limit
    // (12 found of 20), or the range starts before the journal does. An unlimited list whose range
    // starts later gets no remark.
    if (list.began && list.countedBefore && (fewer || (request.from && *request.from < *list.began))) {
        Print("The journal began on " + FormatIsoDate(*list.began) + "; plays counted before then are not listed.\n");
    }
}

// "Artist - Title on 2026-12-14 15:36 (id 5f1c0e9a7b2d4c83)"
std::string PlayWords(const JournalPlay& play) {
    return play.artist + " - " + play.title + " on " + PlayTimeText(play) + " (id " + play.id + ")";
}

// Takes back one play, in local.dat and the journal, holding the lock as
// every writer does.
void RunRemove(const PlaysOptions& options) {
    const SerialDay today = ResolveToday(options.common);
    RequireFolder(options.common);
    DiskFileSystem files;
    std::string id = options.remove;
    // The option accepts capitals, while the search is made with small letters: "5F1C" becomes
    // "5f1c". Digits pass unchanged.
    for (char& c : id) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    StatisticsStore store;
    OpenStatistics(store, DataFilesOf(options.common).statistics, today, files);
    // The result carries the play as well as the outcome, and the messages for a removed and an
    // already removed play are built from it.
    const PlayRemoval removal = RemovePlayAndSave(store, id, today, files, kCommandLockWait, "spintallies-cli");
    switch (removal.result) {
        case RemovalResult::Removed:
            Print("Removed the play of " + PlayWords(removal.play) + ".\n");
            return;
        case RemovalResult::AlreadyRemoved:
            throw std::runtime_error("the play of " + PlayWords(removal.play) +
                                     " was removed before; nothing was changed");
        // Leaves the switch for the throw below it. Only a removal that took place returns
        // normally; the other outcomes end in an exception.
        case RemovalResult::NoSuchPlay: break;
    }
    throw std::runtime_error(std::string(kJournalFileName) + " holds no play with the id " + id +
                             " that counts; nothing was changed");
}

}  // namespace

void RegisterPlaysCommand(CLI::App& app) {
    auto options = std::make_shared<PlaysOptions>();
    CLI::App* command = app.add_subcommand(
        "plays", "List the plays of the journal (plays.jsonl), newest first: when, what, how long, from where, "
                 "and each play's id; writes nothing, but --remove ID takes one play back");
    AddCommonOptions(*command, options->common);
    // PositiveNumber keeps out 0, which RunPlays uses for "no limit"; the pointer is kept so that
    // it can ask whether the option was given.
    options->lastOption =
        command->add_option("--last", options->last, "At most this many, the newest (default: 20; with --from "
                                                     "or --to, every play of the range)")
            ->check(CLI::PositiveNumber);
    command->add_option("--from", options->from, "The first day, YYYY-MM-DD (the local day a play was counted on)");
    command->add_option("--to", options->to, "The last day, YYYY-MM-DD");
    command->add_option("--artist", options->artist, "Only this artist's plays (any case)");
    command->add_option("--title", options->title, "Only plays of this title (any case)");
    command->add_option("--album", options->album, "Only plays of this album (any case)");
    CLI::Option* format =
        command->add_option("--format", options->format, "text (an aligned table), json or csv (default: text)")
            ->check(CLI::IsMember({"text", "json", "csv"}));
    // CLI11 takes an empty string as "valid" and any other as the error message. The value is left
    // as typed; RunRemove changes its case.
    const CLI::Validator playId(
        [](std::string& value) -> std::string {
            const bool hex = value.size() == 16 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            return hex ? "" : "must be a play's id, 16 hex digits as plays lists it";
        },
        "ID");
    // Added last because excludes looks an option up by name among those already registered and
    // throws if it is not there. A new filter for the listing should be added above and excluded
    // here, or it would be ignored silently when combined with --remove.
    command
        ->add_option("--remove", options->remove,
                     "Take back the play with this id (from the list): one fewer in its week, month and total, "
                     "in local.dat and the journal")
        ->check(playId)
        ->excludes(options->lastOption)
        ->excludes("--from")
        ->excludes("--to")
        ->excludes("--artist")
        ->excludes("--title")
        ->excludes("--album")
        ->excludes(format);
    command->callback([options] {
        // An empty string means that no id was given, as the validator asks for 16 digits.
        if (options->remove.empty()) {
            RunPlays(*options);
        } else {
            RunRemove(*options);
        }
    });
}

}  // namespace spintallies::cli
